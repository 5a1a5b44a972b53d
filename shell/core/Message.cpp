/*
 * Composes the frame's message boxes as plain values: text, caption, icon, buttons and size, with
 * nothing shown here. Most builders put the prefix and a space before wording from the language
 * table, then either call notice or fill the fields themselves. Damaged tables take their reason
 * from tableDamageText; open and save failures pass through withCause, which enlarges the box for
 * the extra line. No state is kept between calls.
 */
#include "shell/core/Message.h"

#include <QDir>

#include <algorithm>

#include "shell/core/Mlb2.h"
#include "shell/core/ProgramCaption.h"
#include "shell/core/TranslatedTexts.h"

namespace shell {

int lineUnits(QStringView line)
{
    int units = 0;
    // The count goes by UTF-16 unit: "ab保存" gives 1 + 1 + 2 + 2 = 6.
    for (QChar c : line)
        units += c.unicode() >= 0x2E80 ? 2 : 1;
    return units;
}

Message withCause(Message m, const QString &cause)
{
    if (cause.isEmpty())
        return m;
    m.text += QLatin1Char('\n') + cause;
    // Multiplying before dividing keeps the integer fifth: 40 units ask for 48, while 6 / 5 alone
    // would be 1. The maximum means a short cause never narrows the box.
    m.widthChars = std::max(m.widthChars, lineUnits(cause) * 6 / 5);
    m.extraHeight += 17;
    return m;
}

Message unsavedFileQuestion(const QString &messagePrefix, const QString &file, const QString &question,
                            const QString &caption)
{
    const QString head = messagePrefix + QLatin1Char(' ') + file;
    // The question's own length does not count towards the width.
    return {head + QStringLiteral(".\n") + question, caption, MessageIcon::Question, MessageButtons::YesNoCancel,
            DefaultButton::First, longerLength(head, caption), 100};
}

namespace {

// A tab shows as its name: the character itself would show nothing.
QString separatorName(char separator)
{
    return separator == '\t' ? QStringLiteral("Tab") : QString(QLatin1Char(separator));
}

} // namespace

QString tableDamageText(const TMlb2Flaw &damage, const TranslatedTexts &texts)
{
    using Kind = TMlb2Flaw::Kind;
    switch (damage.kind) {
    // None leaves the switch and gives the empty text at the end. Without a default label, a
    // compiler that checks enum switches can report a kind added later.
    case Kind::None: break;
    case Kind::NotColumns: return texts.text(txt::damageNotColumns);
    // The separator found in the line goes in first, the table's own second, so the translated
    // text must number its placeholders in that order.
    case Kind::OtherSeparator:
        // A tab shows as its name: the character itself would show nothing.
        return substitutePlaceholders(texts.text(txt::damageOtherSeparator),
                                      {separatorName(damage.separator), separatorName(damage.tableSeparator)});
    case Kind::MissingCells: return texts.text(txt::damageMissingCells);
    case Kind::ExtraCells: return texts.text(txt::damageExtraCells);
    case Kind::NulByte: return texts.text(txt::damageNulByte);
    case Kind::LongText: return texts.text(txt::damageLongText);
    case Kind::NotEntry: return texts.text(txt::damageNotEntry);
    }
    return QString();
}

Message damagedTableMessage(const QString &messagePrefix, const QString &path, const TMlb2Flaw &damage,
                            const TranslatedTexts &texts, const QString &after)
{
    QString text = substitutePlaceholders(texts.text(txt::damagedTableUntouched),
                                          {QDir::toNativeSeparators(path), QString::number(damage.line),
                                           tableDamageText(damage, texts)});
    if (!after.isEmpty())
        text += QLatin1Char(' ') + after;
    // Room for the three lines the file's path, the line and what follows take.
    return notice(messagePrefix + QLatin1Char(' ') + text, texts.text(txt::error), MessageIcon::Error, 60);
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

// The path is shown as passed in; unlike the table messages, nothing here converts it to native
// separators.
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
    // Head and path are measured separately, so the longer one sets the width before withCause may
    // widen it.
    return withCause({head + path, kProgramCaption, MessageIcon::Error, MessageButtons::Ok, DefaultButton::First,
                      longerLength(head, path), 50},
                     cause);
}

} // namespace shell
