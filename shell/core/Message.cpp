#include "shell/core/Message.h"

#include <QDir>

#include <algorithm>

#include "shell/core/ProgramCaption.h"
#include "shell/core/TranslatedTexts.h"

namespace shell {

int lineUnits(QStringView line)
{
    int units = 0;
    for (QChar c : line)
        units += c.unicode() >= 0x2E80 ? 2 : 1;
    return units;
}

Message withCause(Message m, const QString &cause)
{
    if (cause.isEmpty())
        return m;
    m.text += QLatin1Char('\n') + cause;
    m.widthChars = std::max(m.widthChars, lineUnits(cause) * 6 / 5);
    m.extraHeight += 17;
    return m;
}

Message unsavedFileQuestion(const QString &messagePrefix, const QString &file, const QString &question,
                            const QString &caption)
{
    const QString head = messagePrefix + QLatin1Char(' ') + file;
    return {head + QStringLiteral(".\n") + question, caption, MessageIcon::Question, MessageButtons::YesNoCancel,
            DefaultButton::First, longerLength(head, caption), 100};
}

Message damagedTableMessage(const QString &messagePrefix, const QString &path, qint64 line, const QString &keptCopy,
                            const TranslatedTexts &texts)
{
    QString text = texts.text(keptCopy.isEmpty() ? txt::damagedTableLeft : txt::damagedTableKept);
    for (const QString &part : {QDir::toNativeSeparators(path), QString::number(line), QDir::toNativeSeparators(keptCopy)}) {
        const qsizetype at = text.indexOf(QLatin1String("%s"));
        if (at < 0)
            break;
        text.replace(at, 2, part);
    }
    return notice(messagePrefix + QLatin1Char(' ') + text, texts.text(txt::error), MessageIcon::Error, 40);
}

Message convertedFileMessage(const QString &messagePrefix, const QString &path, const QString &copy,
                             const TranslatedTexts &texts)
{
    const QString text = substitutePlaceholders(texts.text(txt::olderFileConverted),
                                                {QDir::toNativeSeparators(path), QDir::toNativeSeparators(copy)});
    return notice(messagePrefix + QLatin1Char(' ') + text, kProgramCaption, MessageIcon::Information, 60);
}

Message memoryEmptyMessage(const QString &messagePrefix, const TranslatedTexts &texts)
{
    return notice(messagePrefix + QLatin1Char(' ') + texts.memoryEmptyText,
                  kProgramCaption + QStringLiteral(": ") + texts.text(txt::memory), MessageIcon::Information, 30);
}

Message openFailedMessage(const QString &messagePrefix, const QString &path, const TranslatedTexts &texts,
                          const QString &cause)
{
    const QString head = messagePrefix + QLatin1Char(' ') + texts.text(txt::couldNotOpenFile) + QStringLiteral(": \n");
    return withCause({head + path, kProgramCaption, MessageIcon::Error, MessageButtons::Ok, DefaultButton::First,
                      longerLength(head + path, path), 50},
                     cause);
}

Message saveFailedMessage(const QString &messagePrefix, const QString &path, const TranslatedTexts &texts,
                          const QString &cause)
{
    const QString head = messagePrefix + QLatin1Char(' ') + texts.saveFailedPrefixText;
    return withCause({head + path, kProgramCaption, MessageIcon::Error, MessageButtons::Ok, DefaultButton::First,
                      longerLength(head, path), 50},
                     cause);
}

} // namespace shell
