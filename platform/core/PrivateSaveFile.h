#pragma once
#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

namespace platform {

// The save of a file that holds patient data: written whole or not at all (QSaveFile); a new
// file is owner-only (0600) before its first byte, an existing one keeps its mode.
class PrivateSaveFile : public QSaveFile {
public:
    explicit PrivateSaveFile(const QString &path) : QSaveFile(path) {}
    bool open(OpenMode mode) override;
};

// The bytes written whole through the file road, a new file owner-only: true only once the file
// was written and renamed into place.
bool writePrivateFile(const QString &path, QByteArrayView bytes);

} // namespace platform
