#pragma once
// The messages the program's frame composes from the language table.
#include "platform/core/Message.h"

struct TMlb2Flaw;
struct TranslatedTexts;

namespace shell {

// The value lives in the platform core, where every area's core can compose one.
using platform::colonJoined;
using platform::DefaultButton;
using platform::longerLength;
using platform::Message;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using platform::notice;
using platform::question;

// Whether to save the changed `file` first: Yes, No or Cancel, as wide as the prefix and file
// name or the caption.
Message unsavedFileQuestion(const QString &messagePrefix, const QString &file, const QString &question,
                            const QString &caption);

// What is wrong on the damaged line of a table file, worded to follow "line N".
QString tableDamageText(const TMlb2Flaw &damage, const TranslatedTexts &texts);
// A table file that cannot be read whole: which file, which line and what is wrong there, and that
// the file is left untouched where it is; then `after`, what the program does instead.
Message damagedTableMessage(const QString &messagePrefix, const QString &path, const TMlb2Flaw &damage,
                            const TranslatedTexts &texts, const QString &after = QString());

// A file of the older program converted for this one, and the copy that keeps it as it was.
Message convertedFileMessage(const QString &messagePrefix, const QString &path, const QString &copy,
                             const TranslatedTexts &texts);

// A device or data set without recorded use: "<prefix> Memory Empty", captioned with the
// program's caption and "Memory".
Message memoryEmptyMessage(const QString &messagePrefix, const TranslatedTexts &texts);

// The width of a line in the box's characters: those of the wide scripts (Japanese) take about
// two Latin ones.
int lineUnits(QStringView line);

// The message with the cause of its failure on a line of its own below it, the box as wide and
// high as the cause takes (its font runs a fifth wider than its letters); the message as it is
// without a cause.
Message withCause(Message message, const QString &cause);

// A file that could not be read: the open-failed text of the interface language, the path and, on
// a line of its own, the cause when it is known.
Message openFailedMessage(const QString &messagePrefix, const QString &path, const TranslatedTexts &texts,
                          const QString &cause);

// A file that could not be written: the save-failed text of the interface language, the path and,
// on a line of its own, the cause when it is known.
Message saveFailedMessage(const QString &messagePrefix, const QString &path, const TranslatedTexts &texts,
                          const QString &cause = QString());

} // namespace shell
