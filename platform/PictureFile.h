#pragma once
// A picture read from a file the user chose or the program made, through the one road that opens
// only regular files: a pipe named like a logo holds nothing up.
#include <QImage>
#include <QString>

namespace platform {

// Far beyond any logo or clip; a larger file is no picture of ours.
inline constexpr qint64 kMaxPictureFileBytes = 64LL * 1024 * 1024;

// The picture; a null image when the file cannot be read (its cause noted on the path) or holds
// no picture of the format (any format the reader knows when none is given).
QImage readPicture(const QString &path, const char *format = nullptr);

} // namespace platform
