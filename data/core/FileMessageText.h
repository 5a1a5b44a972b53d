#pragma once
// The one way a message names the file it is about.
#include <QString>

namespace data {

// The message prefix and the file ("PeloraK3: /data/Smith.tdf"), then on its own line what is
// wrong with the file.
QString fileMessageText(const QString &messagePrefix, const QString &path, const QString &text);

// The prefix and the file alone: a colon-ended prefix is followed by a blank, never a second colon.
QString prefixedFile(const QString &messagePrefix, const QString &path);

} // namespace data
