/*
 * Turns a judged card's findings into message boxes: an error box for a card that is refused, a
 * warning box for one that is imported. Each finding's fault picks a text record, the file's path
 * and the system's cause are filled in, and an imported card's finding may get a second line on
 * what was kept. That line reads the decoded sessions and alarms of the data set, not the card's
 * bytes, so the logs must be decoded before the findings are put into words.
 */
#include "data/core/CardMessages.h"

#include "data/core/ComplianceDecoder.h"
#include "data/core/LoadedDataSet.h"
#include "shell/core/FileFailureText.h"

#include <algorithm>

namespace data {

namespace {

constexpr int kCardMessageHeight = 50;
// The widest box in characters; longer lines wrap inside it.
constexpr int kWidestLine = 110;
constexpr int kPixelsPerRow = 17;

// A box as wide as its longest line, at most kWidestLine characters, and as high as its lines
// take once they wrap (the box's font runs a fifth wider than its character count).
shell::Message cardBox(const QString &text, const QString &caption, shell::MessageIcon icon, int leastHeight)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    int widest = int(caption.size());
    for (const QString &line : lines)
        widest = std::max(widest, shell::lineUnits(line));
    // Also the divisor below, so text and caption must not both be empty. A longest line of 40
    // gives 48; one of 200 would give 240 and is held at 110.
    const int width = std::min(widest * 6 / 5, kWidestLine);
    int rows = 0;
    // Rounded up, and an empty line still takes a row: 200 units in a width of 110 make (240 +
    // 109) / 110 = 3 rows.
    for (const QString &line : lines)
        rows += std::max(1, (shell::lineUnits(line) * 6 / 5 + width - 1) / width);
    // Half a row is added as a margin: 3 rows give 51 + 8 = 59, while 2 rows give 42 and are
    // raised to a least height of 50.
    return shell::notice(text, caption, icon, width, std::max(leastHeight, rows * kPixelsPerRow + kPixelsPerRow / 2));
}

QString withPath(const QString &text, const QString &path)
{
    QString out = text;
    // A plain replacement, not a format call, so percent signs in a path stay as they are.
    // keptLine puts a date-time in the same way.
    out.replace(QStringLiteral("%s"), path);
    return out;
}

txt::Id faultText(CardFault fault)
{
    switch (fault) {
    case CardFault::Unreadable:
    case CardFault::Oversized: return txt::cardFileUnreadable;
    case CardFault::HeaderCut: return txt::cardFileCut;
    case CardFault::NoModel: return txt::cardFileNoModel;
    case CardFault::OtherDevice: return txt::cardFileOtherDevice;
    case CardFault::DatesOutsideClock: return txt::cardFileDatesOutsideClock;
    case CardFault::DataCut: return txt::cardFileDataCut;
    case CardFault::WritePositionOutside: return txt::cardFileWritePositionOutside;
    case CardFault::OtherNights: return txt::cardFileOtherNights;
    }
    return txt::non_valid_info;
}

// What is wrong with the file, and the cause the system gave on a line of its own.
QString findingText(const CardFinding &finding, const CardMessageTexts &t)
{
    return shell::withFileFailure(withPath(t.text(faultText(finding.fault)), finding.path), finding.failure, t.text,
                                  t.languageId);
}

// What became of a file the import went on without, or with part of.
QString keptLine(const CardFinding &finding, const LoadedDataSet &set, const CardMessageTexts &t)
{
    switch (finding.fault) {
    case CardFault::Unreadable:
    case CardFault::HeaderCut:
    case CardFault::NoModel:
    case CardFault::OtherDevice: return t.text(txt::cardImportedWithoutFile);
    case CardFault::DataCut:
    case CardFault::WritePositionOutside:
        // The moment comes from the decoded log; a cut log that yielded no session or alarm falls
        // to the general text below.
        if (const std::optional<double> moment = lastMomentKept(finding.log, set))
            return withPath(t.text(txt::cardKeptUpTo), eventTimeText(*moment, t.dateFormat, t.timeFormat));
        return t.text(txt::cardKeptWhatItHolds);
    case CardFault::OtherNights:
    case CardFault::Oversized:
    // Oversized and DatesOutsideClock refuse the card, so nothing was kept; OtherNights gets no
    // second line.
    case CardFault::DatesOutsideClock: break;
    }
    return QString();
}

template <typename Session>
std::optional<double> latestEnd(const QList<Session> &sessions)
{
    if (sessions.isEmpty())
        return std::nullopt;
    // Seeded from the first session and compared through the whole list, so the sessions need not
    // be in order of their ends.
    double latest = sessions.first().endTime;
    for (const Session &s : sessions)
        latest = std::max(latest, s.endTime);
    return latest;
}

} // namespace

std::optional<double> lastMomentKept(CardLog log, const LoadedDataSet &set)
{
    switch (log) {
    case CardLog::Detail: return latestEnd(set.detailSessions);
    case CardLog::Breath: return latestEnd(set.breathSessions);
    case CardLog::Event: break;
    }
    std::optional<double> latest;
    auto take = [&latest](double t) { latest = latest ? std::max(*latest, t) : t; };
    // Usage sessions give a start and a duration in seconds, so the end is worked out in days:
    // 43200 s adds 0.5.
    for (const SessionRecord &s : set.sessionRecords)
        take(s.startTime + s.durationSeconds / 86400.0);
    for (double t : set.alarmTimes)
        take(t);
    return latest;
}

shell::Message cardRefusalMessage(const CardVerdict &verdict, const CardMessageTexts &t)
{
    const QString head = t.messagePrefix + QLatin1Char(' ');
    // Tested first because this outcome carries a folder and no finding.
    if (verdict.outcome == CardOutcome::ForeignFolder) {
        const QString folder = verdict.folder.endsWith(QLatin1Char('/')) ? verdict.folder : verdict.folder + QLatin1Char('/');
        return cardBox(head + withPath(t.text(txt::cardFolderForeign), folder) + QLatin1Char('\n') + t.text(txt::DataCopied),
                       t.caption, shell::MessageIcon::Error, kCardMessageHeight);
    }
    // value(0) gives a default finding for an empty list, where indexing would be out of range.
    const CardFinding finding = verdict.findings.value(0);
    // A file larger than any card log is not the card's at all: its name and why, nothing more.
    if (finding.fault == CardFault::Oversized)
        return cardBox(head + findingText(finding, t), t.caption, shell::MessageIcon::Error, kCardMessageHeight);
    return cardBox(head + findingText(finding, t) + QLatin1Char('\n') + t.text(txt::DataCopied), t.caption,
                   shell::MessageIcon::Error, kCardMessageHeight);
}

shell::Message cardFindingsMessage(const QList<CardFinding> &findings, const LoadedDataSet &set, const CardMessageTexts &t)
{
    QStringList lines;
    for (const CardFinding &finding : findings) {
        lines << findingText(finding, t);
        const QString kept = keptLine(finding, set, t);
        if (!kept.isEmpty())
            lines << kept;
    }
    if (lines.isEmpty())
        return {};
    return cardBox(t.messagePrefix + QLatin1Char(' ') + lines.join(QLatin1Char('\n')), t.caption, shell::MessageIcon::Warning,
                   kCardMessageHeight);
}

} // namespace data
