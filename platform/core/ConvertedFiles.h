#pragma once
// Files of the older system that the program turned into this system's form (UTF-8), each
// with the copy of its former bytes: noted where a file is converted, told by the window once.
#include <QList>
#include <QString>

#include <functional>

namespace platform {

struct ConvertedFile {
    QString path;
    QString copy; // the file as the older system left it
    bool operator==(const ConvertedFile &) const = default;
};

// Notes a conversion (on any thread) and calls the listener, when one is set.
void noteConvertedFile(const ConvertedFile &file);
// The conversions noted and not yet taken, oldest first; each is handed out once.
QList<ConvertedFile> takeConvertedFiles();
// Called after each note, on the thread that noted it; an empty function removes it.
void setConvertedFileListener(std::function<void()> listener);

} // namespace platform
