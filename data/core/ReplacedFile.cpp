/*
 * Compares a data file on disk with the data set about to replace it and builds the yes/no
 * question put to the user. replaceLosses reads the old file and compares log sizes and session
 * counts, and replaceQuestion turns the result into text, icon and default button. Both session
 * counts go through countUsageSessions, so old and new data are counted by the same rules.
 */
#include "data/core/ReplacedFile.h"

#include "data/core/ComplianceEventType.h"
#include "data/core/LoadedDataSet.h"
#include "data/core/TdfCodec.h"
#include "shell/core/TranslatedTexts.h"

#include <QDir>

namespace data {

int countUsageSessions(const QList<qint32> &complianceWords)
{
    using T = ComplianceEventType;
    int sessions = 0;
    bool started = false, open = false;
    for (const qint32 word : complianceWords) {
        // The event type sits in the top five bits; the unsigned cast keeps a word with its high
        // bit set from shifting in sign bits.
        const auto type = T(quint32(word) >> 27);
        if (!started) {
            started = type == T::NEWYEAR_INFO;
            continue;
        }
        // A start while a session is open adds nothing, so start, start, stop, start counts 2.
        if (type == T::SESSTART && !open) {
            open = true;
            ++sessions;
        } else if (type == T::SESSSTOP || type == T::STOP || type == T::FIRM_UP) {
            open = false;
        }
    }
    return sessions;
}

ReplaceLosses replaceLosses(const QString &path, const LoadedDataSet &set)
{
    ReplaceLosses losses;
    const TdfReadResult existing = readTdfFile(path, false);
    // After a failed read the defaults stay, so any() is false and the question names no losses.
    if (existing.status != TdfStatus::Ok)
        return losses;
    losses.readable = true;
    losses.detail = existing.detailByteCount > 0 && set.detailByteCount <= 0;
    losses.breath = existing.breathByteCount > 0 && set.breathByteCount <= 0;
    losses.existingSessions = countUsageSessions(existing.complianceWords);
    losses.newSessions = countUsageSessions(set.complianceWordsAsRead);
    return losses;
}

shell::Message replaceQuestion(const QString &messagePrefix, const QString &path, const ReplaceLosses &losses,
                               const QString &caption, const TranslatedTexts &texts)
{
    QString text = messagePrefix + QLatin1Char(' ') + QDir::toNativeSeparators(path) + QLatin1Char(' ') + texts.text(txt::file_exists);
    if (losses.any()) {
        text += QLatin1Char('\n') + texts.text(txt::existingFileHoldsMore);
        if (losses.detail)
            text += QStringLiteral("\n\t") + texts.text(txt::Main_detail_307);
        if (losses.breath)
            text += QStringLiteral("\n\t") + texts.text(txt::breath);
        if (losses.fewerSessions())
            text += QStringLiteral("\n\t") + texts.text(txt::nbOfSessions) + QStringLiteral(": ")
                + QString::number(losses.existingSessions) + QStringLiteral(" / ") + QString::number(losses.newSessions);
    }
    return {text, caption, losses.any() ? shell::MessageIcon::Warning : shell::MessageIcon::Question, shell::MessageButtons::YesNo,
            shell::DefaultButton::Second,
            shell::longerLength(messagePrefix + QLatin1Char(' ') + path, texts.text(txt::existingFileHoldsMore)),
            losses.any() ? 100 : 40};
}

} // namespace data
