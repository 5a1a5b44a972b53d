#pragma once
// What a message says of why a file could not be read or written: the cause the system gave, in
// the interface language.
#include <QString>

#include <functional>

#include "TextRecords.h"
#include "platform/core/FileAccess.h"

namespace shell {

// One sentence of the cause; empty for no failure. `text` gives a record in the interface language,
// whose locale's own words name a failure the table has no record for, where the system has them.
QString fileFailureText(const platform::FileFailure &failure, const std::function<QString(txt::Id)> &text,
                        int languageId);

// A message's text with the cause on a line of its own after it; the text alone without one.
QString withFileFailure(const QString &text, const platform::FileFailure &failure,
                        const std::function<QString(txt::Id)> &recordText, int languageId);

} // namespace shell
