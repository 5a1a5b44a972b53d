/*
 * Turns the outcome of reading or writing a TDF file into what a message box shows: text, caption,
 * icon and size hints. The status picks the wording, and the translated pieces and the cause come
 * in through one TdfMessageTexts. That cause has to be worked out first, by the read or write
 * cause function below, because the message builders only insert it and never look it up. A
 * misplaced header end word has its own builder, since such a read can still end with status Ok.
 */
#include "data/core/TdfMessage.h"

#include <algorithm>

#include "data/core/FileMessageText.h"
#include "data/core/TdfCodec.h"
#include "shell/core/FileFailureText.h"
#include "shell/core/TranslatedTexts.h"

namespace data {

namespace {

constexpr shell::MessageIcon kIconError = shell::MessageIcon::Error;
constexpr shell::MessageIcon kIconInformation = shell::MessageIcon::Information;
using shell::longerLength;

// The reason is joined straight onto the translated sentence, so it must bring its own leading
// space and brackets.
shell::Message bodyMessage(const QString &path, const TdfMessageTexts &t, const QString &reason)
{
    shell::Message m;
    m.text = fileMessageText(t.messagePrefix, path, t.non_valid_info + reason);
    m.caption = t.programCaption + QStringLiteral(": TDF");
    m.icon = kIconError;
    m.widthChars = int(path.size());
    m.extraHeight = 50;
    return m;
}

} // namespace

shell::Message tdfMessage(TdfStatus status, bool write, const QString &path, const TdfMessageTexts &t)
{
    shell::Message m;
    const QString saveCaption = t.programCaption + QStringLiteral(": ") + t.save1Caption;
    switch (status) {
    case TdfStatus::Ok:
        if (write) {
            // Works on a copy because the texts are const. In a menu the "&" marks the access key;
            // in a message it would show, so "Save &As" becomes "Save As".
            QString saveAs = t.saveAs1Caption;
            saveAs.remove(QLatin1Char('&'));
            m.text = t.messagePrefix + QLatin1Char(' ') + saveAs + QLatin1Char('\n') + path;
            m.caption = saveCaption;
            m.icon = kIconInformation;
            m.widthChars = longerLength(saveAs, t.messagePrefix + QLatin1Char(' ') + path);
            m.extraHeight = 50;
        }
        return m;
    case TdfStatus::WriteFailed: {
        const QString head = t.messagePrefix + QLatin1Char(' ') + t.saveFailedPrefixText;
        m.text = head + path;
        m.caption = saveCaption;
        m.icon = kIconError;
        m.widthChars = longerLength(head, path);
        m.extraHeight = 50;
        return shell::withCause(m, t.cause);
    }
    case TdfStatus::CannotOpen:
        m.text = prefixedFile(t.messagePrefix, t.failed_open_file) + QLatin1Char(' ') + path;
        m.caption = t.programCaption;
        m.icon = kIconError;
        m.widthChars = longerLength(t.messagePrefix + QLatin1Char(' ') + t.failed_open_file, QLatin1Char(' ') + path);
        m.extraHeight = 40;
        return shell::withCause(m, t.cause);
    case TdfStatus::BadMagic:
    case TdfStatus::UnknownVersion: {
        // A file that cannot be read is named, as the faults of its data part are.
        const QString head = prefixedFile(t.messagePrefix, path);
        m.text = fileMessageText(t.messagePrefix, path, t.tdfReadErrorText);
        m.caption = status == TdfStatus::BadMagic ? t.programCaption + QStringLiteral(": TDF") : t.programCaption;
        m.icon = kIconError;
        // The caption counts too, so a short path and text cannot make the box narrower than its
        // title. The cast gives std::max two arguments of one type.
        m.widthChars = std::max(longerLength(head, t.tdfReadErrorText), int(m.caption.size()));
        m.extraHeight = 50;
        return m;
    }
    case TdfStatus::OlderVersion:
        // Versions 0 to 2 end here, while 4 gives UnknownVersion. The file is not treated as
        // damaged, hence the information icon.
        m.text = t.NOTopenZentoFiles;
        m.caption = t.programCaption;
        m.icon = kIconInformation;
        m.widthChars = longerLength(m.text, m.caption);
        m.extraHeight = 40;
        return m;
    case TdfStatus::DetailLengthBad:
        // For example, a length of 100 with only 60 bytes left; a negative or missing length ends
        // here too.
        return bodyMessage(path, t, QStringLiteral(" (Length of Detail Data is not OK)"));
    case TdfStatus::BreathLengthBad:
        return bodyMessage(path, t, QStringLiteral(" (Length of Breath Data is not OK)"));
    case TdfStatus::NoEndOfData:
        return bodyMessage(path, t, QStringLiteral(" (File does not end with END_OF_DATA)"));
    case TdfStatus::CountPastEnd:
        // Here the cause is the claimed count and belongs inside the brackets, so it is not added
        // through withCause as for the file failures.
        return bodyMessage(path, t, QStringLiteral(" (") + t.cause + QLatin1Char(')'));
    }
    // Reached only by a status value that no case names.
    return m;
}

shell::Message deviceDataKeptMessage(const QString &path, const QString &commandCaption, const TdfMessageTexts &t)
{
    QString saveAs = t.saveAs1Caption;
    saveAs.remove(QLatin1Char('&'));
    const QString text = t.messagePrefix + QLatin1Char(' ') + substitutePlaceholders(t.deviceDataNotSaved, {path, saveAs});
    // The width is replaced below, once the lines of the finished text can be measured.
    shell::Message m = shell::notice(text, t.programCaption + QStringLiteral(": ") + commandCaption, kIconInformation, 60);
    // As wide as its longest line: the path stands on a line of its own.
    m.widthChars = int(m.caption.size());
    for (const QString &line : text.split(QLatin1Char('\n')))
        m.widthChars = std::max(m.widthChars, int(line.size()));
    return m;
}

// Information only: the body is located by the header's length word, not by its end word. With a
// length of 10, a walk that stops at word 7 instead of 9 leads here.
shell::Message tdfEndWordMessage(const QString &path, const TdfMessageTexts &t)
{
    shell::Message m;
    const QString head = prefixedFile(t.messagePrefix, path);
    m.text = fileMessageText(t.messagePrefix, path, t.non_valid_info + QStringLiteral(" (Unicode Header in Pelora PCSW 2.2)"));
    m.caption = t.programCaption + QStringLiteral(": TDF");
    m.icon = kIconInformation;
    m.widthChars = longerLength(head, t.non_valid_info);
    m.extraHeight = 40;
    return m;
}

QString tdfReadCause(const TdfReadResult &read, const QString &path, const std::function<QString(txt::Id)> &text,
                     int languageId)
{
    // The count is shown unsigned, so a stored -1 reads as 4294967295.
    if (read.status == TdfStatus::CountPastEnd)
        return substitutePlaceholders(text(txt::tdfCountPastEnd), {QString::number(read.claimedCount)});
    if (read.status == TdfStatus::CannotOpen)
        return shell::fileFailureText(platform::takeFileFailure(path), text, languageId);
    return QString();
}

// Takes no status, so it is meant for use after a write has failed.
QString tdfWriteCause(const QString &path, const std::function<QString(txt::Id)> &text, int languageId)
{
    return shell::fileFailureText(platform::takeFileFailure(path), text, languageId);
}

QString tdfLoadingText(const TdfMessageTexts &t)
{
    return t.messagePrefix + QLatin1Char(' ') + t.loading;
}

} // namespace data
