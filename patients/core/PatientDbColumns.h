#pragma once
#include <QByteArray>
#include <QtGlobal>

#include <array>

// The 24 columns of "PeloraPatDB.csv" in their fixed order; other code reads them by position.
struct PatientDbColumns {
    static constexpr int kCount = 24;
    static constexpr int kFileNamePosition = 2; // column "1"
    static constexpr int kFolderPosition = 24;  // column "FOLDER"
    static const std::array<const char *, kCount> kNames;

    // The name of column 1..24; empty outside.
    static QByteArray name(int position);
    // The column a patient-header tag is stored in (its position), 0 for tags that are not stored.
    static int positionOfTag(quint16 tag);
    static QByteArray fileNameColumn() { return name(kFileNamePosition); }
    static QByteArray folderColumn() { return name(kFolderPosition); }
};
