/*
 * Builds the session trees as flat lists of lines and maps a selected range of lines back to
 * sessions, days and a time span. treeLines drives a TreeWriter over the days, and
 * addDetailSession or addBreathSession writes the lines of one session part. Parent and child are
 * expressed by level and order alone, so lines must be appended top down. The indexes stored in
 * the lines point into the set's session and day lists, and the selection functions rely on them.
 * A set regrouped after its tree was built therefore needs new lines.
 */
#include "data/core/SessionTree.h"
#include "TextRecords.h"

#include "data/core/AhiText.h"
#include "data/core/ComplianceDecoder.h"
#include "data/core/LoadedDataSet.h"
#include "platform/core/DateTime.h"
#include "platform/core/InterfaceNumbers.h"

#include <cstdlib>

namespace data {

namespace {

using platform::DateTime;
namespace I = TreeImage;

// Compared in seconds of the part shown under a day, not of the whole session.
constexpr qint32 kShortSeconds = 1800; // AHI and the short marks need more than half an hour
constexpr qint32 kSecondsPerHour = 3600;

// A shown figure: printf's form with the interface language's decimal sign.
QString fixedText(const char *format, double value)
{
    return platform::InterfaceNumbers::shown(QString::asprintf(format, value));
}

QString pressureText(qint32 tenths) { return fixedText("%2.1f", tenths * 0.1); }

// Up to 15 significant digits, no trailing zeros.
QString decimalText(double value) { return platform::InterfaceNumbers::shown(QString::number(value, 'g', 15)); }

// Collects the lines in order: root first, then a day, its sessions, and the lines of each
// session. session() depends on the last day() call, and line() on the line appended just before
// it.
class TreeWriter {
public:
    TreeWriter(const TreeTexts &texts)
        : m_texts(texts), m_times(texts.dateFormat, texts.timeFormat)
    {
    }

    // Without a record function the texts are empty instead of the call throwing on an empty
    // std::function.
    QString rec(txt::Id record) const { return m_texts.record ? m_texts.record(record) : QString(); }
    QString unit() const { return QLatin1Char(' ') + rec(txt::unit); }
    // The language's own units of time after a number.
    QString minutes() const { return QLatin1Char(' ') + rec(txt::Main_hour_326); }
    QString seconds() const { return QLatin1Char(' ') + rec(txt::sec); }
    QString duration(qint64 seconds) const { return durationText(seconds, rec(txt::Main_hour_325)); }
    QString date(double t) const { return DateTime::toDate(t).toString(m_texts.dateFormat); }
    QString timeOfDay(double t) const { return DateTime::toQDateTime(t).time().toString(m_texts.timeFormat); }
    QString dateTime(double t) { return m_times.text(t); }

    void root(int sessionCount, int firstSession, int lastSession)
    {
        TreeLine l;
        l.text = m_texts.patientName;
        // With no sessions the root keeps -1 for both indexes, so selecting it yields no time
        // span.
        if (sessionCount > 0) {
            l.firstSession = firstSession;
            l.lastSession = lastSession;
        }
        m_lines.append(l);
    }

    // A day line; the sessions under it are filled in by session().
    void day(int index, double dayStart, qint32 seconds)
    {
        TreeLine l;
        l.text = date(dayStart) + QStringLiteral("<< ") + duration(seconds) + QStringLiteral(" >>");
        l.level = 1;
        // The comparison is strict: with 4 hours as the minimum, 14400 s is still a short day and
        // 14401 s is not. The cast makes the product 64-bit.
        const bool enough = seconds > qint64(m_texts.minTreatmentHours) * kSecondsPerHour;
        l.image = enough ? I::Day : I::ShortDay;
        l.selectedImage = enough ? I::DaySelected : I::ShortDay;
        l.data = index;
        l.day = index;
        // The day line is remembered by index, since a reference or pointer could dangle once
        // further lines are appended.
        m_dayLine = int(m_lines.size());
        m_lines.append(l);
    }

    void session(const QString &text, int image, int selectedImage, int overlay, int session)
    {
        TreeLine l;
        l.text = text;
        l.level = 2;
        l.image = image;
        l.selectedImage = selectedImage;
        l.overlay = overlay;
        // The day number is copied down, so a selected session line can name its day without a
        // search for its parent.
        l.day = m_lines[m_dayLine].day;
        l.firstSession = l.lastSession = session;
        m_lines.append(l);
        // This reference is taken after the append, which may move the list's storage. The day's
        // range then grows with its listed sessions: 5, 6 and 7 leave it at 5 to 7.
        TreeLine &day = m_lines[m_dayLine];
        if (day.firstSession < 0)
            day.firstSession = session;
        day.lastSession = session;
    }

    // A line of the session above; the start line and the last line carry its index.
    void line(const QString &text, int image, bool carriesSession = false)
    {
        // The line above may be the session's node or another of its lines; both hold the same day
        // and session index, so the values pass down the chain. The reference is not used after
        // the append below, which may invalidate it.
        const TreeLine &above = m_lines.last();
        TreeLine l;
        l.text = text;
        l.level = 3;
        l.image = l.selectedImage = image;
        l.day = above.day;
        l.firstSession = l.lastSession = above.firstSession;
        if (carriesSession)
            l.data = above.firstSession;
        m_lines.append(l);
    }

    void markLastLineData() { m_lines.last().data = m_lines.last().firstSession; }

    // Moves the list out, so this is the writer's last call.
    QList<TreeLine> take() { return std::move(m_lines); }

    const TreeTexts &texts() const { return m_texts; }

private:
    // Held by reference: the texts must outlive the writer.
    const TreeTexts &m_texts;
    EventTimeTexts m_times; // every start and end line has one
    QList<TreeLine> m_lines;
    int m_dayLine = 0;
};

// The writer's records for the texts shared with the other views.
std::function<QString(txt::Id)> recordsOf(const TreeWriter &w)
{
    // The lambda refers to the writer, so it may be used only while that writer exists.
    return [&w](txt::Id record) { return w.rec(record); };
}

// The lines of one detail session (or its part) under a day.
void addDetailSession(TreeWriter &w, const LoadedDataSet &set, const DetailDay &day, const DaySessionPart &part)
{
    const DetailSession &s = set.detailSessions[part.session];
    const device::ModelDescriptor &m = set.model();
    // A session that runs past the day boundary appears again under the next day; that part is
    // shown as starting when the day starts.
    const double shownStart = part.ownDay ? s.startTime : day.dayStart;
    const QString nodeText = w.timeOfDay(shownStart) + QStringLiteral("<< ") + w.duration(part.seconds) + QStringLiteral(" >>");
    if (part.ownDay) {
        // A part of exactly the minimum length counts as a full session. With a minimum of 10
        // minutes, 600 s gets the normal image and 599 s the short one.
        const int image = part.seconds >= qint64(w.texts().minSessionMinutes) * 60 ? I::Session : I::ShortSession;
        w.session(nodeText, image, image, -1, part.session);
    } else {
        w.session(nodeText, I::Session, I::SessionSelected, -1, part.session);
    }
    w.line(w.dateTime(shownStart), I::StartLine, true);

    const QString colon = QStringLiteral(": ");
    // A mode outside 1 to 3 gets no settings line.
    switch (s.mode) {
    case 2: w.line(w.rec(txt::CPAP) + colon + pressureText(s.cpapPressure) + w.unit(), I::SettingsLine); break;
    case 1:
        w.line(w.rec(txt::IPAP) + colon + pressureText(s.ipapPressure) + QLatin1Char('/') + w.rec(txt::EPAP) + colon
                   + pressureText(s.epapPressure) + w.unit(),
               I::SettingsLine);
        break;
    case 3:
        w.line(kMeanPressureSymbol + QLatin1Char(' ') + pressureText(s.qmodeMinPressure) + QLatin1Char('/')
                   + pressureText(s.qmodeMaxPressure) + w.unit(),
               I::SettingsLine);
        break;
    default: break;
    }
    if (s.rampCount > 0) {
        // Each mode keeps its ramp start pressure in a field of its own. For an unknown mode the
        // line is still added, but with empty text.
        const qint32 rampStart = s.mode == 2 ? s.rampStartCpap : s.mode == 1 ? s.rampStartBilevel : s.rampStartQmode;
        const bool known = s.mode >= 1 && s.mode <= 3;
        w.line(known ? QStringLiteral("Pi: ") + pressureText(rampStart) + w.unit() + QStringLiteral("/Ti: ")
                           + fixedText("%2.1f", double(s.rampMinutes)) + w.minutes()
                     : QString(),
               I::SettingsLine);
    }
    if (m.hasBackupRate && s.mode == 1) {
        // A trigger value of 0 is written as "auto", other values as the number itself.
        const auto trigger = [&](txt::Id record, qint32 value) {
            return w.rec(record) + (value == 0 ? QStringLiteral(": auto") : colon + QString::number(value));
        };
        w.line(w.rec(txt::backupRate) + colon + QString::number(s.backupRate), I::SettingsLine);
        w.line(w.rec(txt::abbrRiseTime) + colon + QString::number(s.riseTime), I::SettingsLine);
        w.line(trigger(txt::TriggerInsp, s.inspTrigger), I::SettingsLine);
        w.line(trigger(txt::TriggerExp, s.expTrigger), I::SettingsLine);
    }
    if (m.hasVelvi) {
        // Models with Velvi get both lines in every mode; outside CPAP their text is empty, so the
        // number of lines does not depend on the mode.
        const bool cpap = s.mode == 2;
        w.line(cpap ? w.rec(txt::Velvi) + colon + velviSettingText(s.velviSetting, recordsOf(w)) : QString(), I::SettingsLine);
        w.line(cpap ? w.rec(txt::VelviLevel) + colon + velviLevelText(s.velviLevel, recordsOf(w)) : QString(), I::SettingsLine);
    }
    // A session that goes on into the next day ends here at the day's end. If start and end then
    // coincide, there is no duration to show and the end line carries the error text instead.
    const double shownEnd = std::min(s.endTime, day.dayEnd);
    w.line(DateTime::equal(shownEnd, shownStart) ? w.rec(txt::error) : w.dateTime(shownEnd), I::EndLine);
    // The last record stands in for an end the device never wrote: a line of its own says so.
    if (s.incomplete && !DateTime::equal(shownEnd, day.dayEnd))
        w.line(w.rec(txt::sessionEndMissing), I::EndLine);
    // Fifteen digits hide the rounding error of the multiplication: 3 * 0.1 is stored as slightly
    // more than 0.3 but prints as 0.3.
    const QString meanPressure = decimalText(s.meanPressure * 0.1) + w.unit();
    if (s.mode == 2)
        w.line(w.rec(txt::CPAP) + QLatin1Char(' ') + w.rec(txt::mean) + colon + meanPressure, I::ValueLine);
    else if (s.mode == 3)
        w.line(w.rec(txt::QMode) + QLatin1Char(' ') + w.rec(txt::mean) + QLatin1Char(':') + meanPressure, I::ValueLine);
    // In bilevel mode on these models the mean pressure field is read as a volume in steps of 10
    // ml, so 52 is shown as 520.
    if (m.hasTidalVolume && s.mode == 1)
        w.line(w.rec(txt::tidalVolume) + colon + QString::number(qint64(s.meanPressure) * 10) + QLatin1Char(' ') + w.rec(txt::millilitres),
               I::ValueLine);
    w.line(w.rec(txt::meanleakage) + colon + QString::number(s.meanLeak) + QLatin1Char(' ') + w.rec(txt::litresPerMinute), I::ValueLine);
    // Models that record no AHI lose the line in bilevel mode only. Elsewhere the line stays, and
    // a part of 1800 s or less passes kNoAhi to ahiText in place of the session's value.
    if (!(m.recordsNoAhi() && s.mode == 1)) {
        // A short session's AHI is not shown.
        const QString ahi = ahiText(part.seconds > kShortSeconds ? s.ahi : kNoAhi, [](float v) { return decimalText(v); });
        w.line(w.rec(txt::index) + colon + ahi, I::ValueLine);
    }
    if (m.hasTidalVolume && set.detailDataVersion > 32)
        w.line(w.rec(txt::DSDP_CALC_PAT_TRIG) + colon + QString::number(s.patientBreathsPercent), I::ValueLine);
    if (set.hasOximetryData() && s.hasSpO2) {
        // Zero or negative figures count as not measured and are shown as "--" after the label.
        const auto value = [&](const QString &label, bool present, const QString &text) {
            w.line(label + (present ? colon + text : QStringLiteral(": --")), I::ValueLine);
        };
        value(QStringLiteral("ODI"), s.odi > 0, fixedText("%2.2f", double(s.odi)));
        value(w.rec(txt::DesatDurMeanString), s.meanDesaturationSeconds > 0,
              fixedText("%2.1f", double(s.meanDesaturationSeconds)) + w.seconds());
        value(w.rec(txt::SpO2MinString), s.spo2Min > 0, QString::number(s.spo2Min) + QStringLiteral(" %"));
        value(w.rec(txt::SpO2MeanString), s.spo2Mean > 0, fixedText("%3.1f", double(s.spo2Mean)) + QStringLiteral(" %"));
        value(w.rec(txt::HRMeanString), s.meanHeartRate > 0,
              QString::number(s.meanHeartRate) + QStringLiteral(" / ") + w.rec(txt::Main_hour_326));
    }
    // Must follow the last line() call: which line comes last depends on the model and on whether
    // there is oximetry.
    w.markLastLineData();
}

// The lines of one breath session (or its part) under a day.
void addBreathSession(TreeWriter &w, const LoadedDataSet &set, const BreathDay &day, const DaySessionPart &part)
{
    const BreathSession &s = set.breathSessions[part.session];
    const double shownStart = part.ownDay ? s.startTime : day.dayStart;
    QString nodeText = w.timeOfDay(shownStart) + QStringLiteral("<< ") + w.duration(part.seconds) + QStringLiteral(" >> ");
    if (!part.ownDay && s.hasDetailData)
        nodeText += QStringLiteral(" +") + w.rec(txt::Flow);
    const bool shortSession = part.seconds < qint64(w.texts().minSessionMinutes) * 60;
    // The overlay combines two facts, detail data and a length under 30 minutes. A 20 minute part
    // with detail data gets ShortDetailMark and without it ShortMark; a longer part gets
    // DetailMark or none.
    int overlay = s.hasDetailData ? I::DetailMark : -1;
    if (part.seconds < kShortSeconds)
        overlay = overlay == I::DetailMark ? I::ShortDetailMark : I::ShortMark;
    w.session(nodeText, shortSession ? I::ShortSession : I::Session, shortSession ? I::ShortSession : I::SessionSelected,
              overlay, part.session);
    w.line(w.dateTime(shownStart), I::StartLine, true);
    if (s.mode == 3)
        w.line(kMeanPressureSymbol + QLatin1Char(' ') + pressureText(s.qmodeMinPressure) + QLatin1Char('/')
                   + pressureText(s.qmodeMaxPressure) + w.unit(),
               I::SettingsLine);
    else
        w.line(w.rec(txt::CPAP) + QStringLiteral(": ") + pressureText(s.cpapPressure) + w.unit(), I::SettingsLine);
    if (s.rampCount > 0) {
        const bool qmode = s.mode == 3;
        const QString pi = qmode && !part.ownDay ? QStringLiteral("Pi :") : QStringLiteral("Pi: ");
        w.line(pi + pressureText(qmode ? s.rampStartQmode : s.rampStartCpap) + w.unit() + QStringLiteral("/Ti: ")
                   + fixedText("%2.1f", double(s.rampMinutes)) + w.minutes(),
               I::SettingsLine);
    }
    w.line(w.dateTime(std::min(s.endTime, day.dayEnd)), I::EndLine, true);
    if (s.incomplete && s.endTime < day.dayEnd)
        w.line(w.rec(txt::sessionEndMissing), I::EndLine);
}

// The day parameter is unused and serves only to select the overload, so that treeLines looks up
// the session in the list belonging to its kind of day.
qint32 durationOf(const LoadedDataSet &set, const DetailDay &, const DaySessionPart &p)
{
    return set.detailSessions[p.session].durationSeconds;
}

qint32 durationOf(const LoadedDataSet &set, const BreathDay &, const DaySessionPart &p)
{
    return set.breathSessions[p.session].durationSeconds;
}

// Shared by both trees. The member pointer names the field holding the day's seconds, and
// addSession writes the lines of one part.
template <typename Day, typename AddSession>
QList<TreeLine> treeLines(const LoadedDataSet &set, const TreeTexts &texts, const QList<Day> &days, int sessionCount,
                          int firstSession, int lastSession, qint32 Day::*seconds, AddSession addSession)
{
    TreeWriter w(texts);
    w.root(sessionCount, firstSession, lastSession);
    for (qsizetype d = 0; d < days.size(); ++d) {
        const Day &day = days[d];
        if (texts.dayShown && !texts.dayShown(day.dayStart))
            continue;
        // The index is the position in the full day list, not among the days shown. If the first
        // two days are filtered out, the first day line carries 2 and still finds its day.
        w.day(int(d), day.dayStart, day.*seconds);
        for (const DaySessionPart &part : day.parts) {
            // Sessions of no length are counted in the day but not listed.
            const bool listed = part.ownDay ? durationOf(set, day, part) != 0 : part.seconds != 0;
            if (listed)
                addSession(w, set, day, part);
        }
    }
    return w.take();
}

template <typename Session, typename Day>
TreeSelection selection(const QList<Session> &sessions, const QList<Day> &days, const QList<TreeLine> &lines,
                        int firstLine, int lastLine)
{
    TreeSelection sel;
    // An empty, reversed or out-of-range choice gives the default selection, whose level is -1.
    if (firstLine < 0 || lastLine < firstLine || lastLine >= lines.size())
        return sel;
    const TreeLine &a = lines[firstLine];
    const TreeLine &b = lines[lastLine];
    sel.level = a.level;
    sel.firstLine = firstLine;
    sel.lastLine = lastLine;
    // The level of the first line decides how the range is read. The last line extends it only
    // when both are days or both are sessions; otherwise the first line alone counts.
    switch (a.level) {
    case 0:
        sel.firstSession = a.firstSession;
        sel.lastSession = a.lastSession;
        if (!days.isEmpty()) {
            sel.firstDay = 0;
            sel.lastDay = int(days.size() - 1);
        }
        break;
    case 1:
        sel.firstSession = a.firstSession;
        sel.firstDay = a.day;
        // A day with no listed session holds -1 here, which leaves the selection without a span
        // even though its days are set.
        sel.lastSession = b.level == 1 ? b.lastSession : a.lastSession;
        sel.lastDay = b.level == 1 ? b.day : a.day;
        break;
    case 2:
        sel.firstSession = a.lastSession;
        sel.lastSession = b.level == 2 ? b.lastSession : a.lastSession;
        sel.firstDay = sel.lastDay = a.day;
        break;
    default:
        sel.firstSession = a.firstSession;
        sel.lastSession = a.lastSession;
        sel.firstDay = sel.lastDay = a.day;
        break;
    }
    // Guards the indexing below when the lines refer to more sessions than the list holds; both
    // ends are reset, so hasSpan() is false.
    if (sel.firstSession >= sessions.size() || sel.lastSession >= sessions.size())
        sel.firstSession = sel.lastSession = -1;
    if (!sel.hasSpan())
        return sel;
    sel.start = sessions[sel.firstSession].startTime;
    sel.end = sessions[sel.lastSession].endTime;
    // The span is cut to the chosen days. A session from 10.4 to 10.6 selected under a day that
    // starts at 10.5 gives 10.5 to 10.6.
    if (sel.firstDay >= 0 && sel.firstDay < days.size())
        sel.start = std::max(sel.start, days[sel.firstDay].dayStart);
    if (sel.lastDay >= 0 && sel.lastDay < days.size())
        sel.end = std::min(sel.end, days[sel.lastDay].dayEnd);
    return sel;
}

} // namespace

QString durationText(qint64 seconds, const QString &hourUnit)
{
    seconds = std::llabs(seconds);
    qint64 hours = seconds / kSecondsPerHour;
    // Adding 30 before the division rounds to the nearest minute: 29 s gives 0 and 30 s gives 1.
    qint64 minutes = (seconds % kSecondsPerHour + 30) / 60;
    // Rounding can reach a full hour: 7170 s is 1 hour and 3570 s, which rounds to 60 minutes and
    // is carried to 2 hours and 0 minutes.
    if (minutes == 60) {
        ++hours;
        minutes = 0;
    }
    // Two digits at least, as printf's "%02lld" writes them (the trees write one per line).
    const auto twoDigits = [](qint64 v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    return twoDigits(hours) + QLatin1Char(' ') + hourUnit + QLatin1Char(':') + twoDigits(minutes);
}

QString velviSettingText(int value, const std::function<QString(txt::Id)> &record)
{
    switch (value) {
    case 0: return record(txt::VelviDisabled);
    case 1: return record(txt::VelviRampOnly);
    case 2: return record(txt::VelviEnabled);
    default: return QString();
    }
}

QString velviLevelText(int value, const std::function<QString(txt::Id)> &record)
{
    return value == 0 ? record(txt::stringOff) : QString::number(value);
}

QList<TreeLine> detailTreeLines(const LoadedDataSet &set, const TreeTexts &texts)
{
    return treeLines(set, texts, set.detailDays, int(set.detailSessions.size()), set.firstDetailSession,
                     set.lastDetailSession, &DetailDay::detailSeconds, addDetailSession);
}

QList<TreeLine> breathTreeLines(const LoadedDataSet &set, const TreeTexts &texts)
{
    QList<TreeLine> lines = treeLines(set, texts, set.breathDays, int(set.breathSessions.size()), set.firstBreathSession,
                                      set.lastBreathSession, &BreathDay::breathSeconds, addBreathSession);
    // The writer sets no overlay on day lines, so the breath tree adds it afterwards. The level
    // test must come first, because the root's day is -1 and would index outside the list.
    for (TreeLine &l : lines)
        if (l.level == 1 && set.breathDays[l.day].breathSeconds < kShortSeconds)
            l.overlay = I::ShortMark;
    return lines;
}

TreeSelection detailTreeSelection(const LoadedDataSet &set, const QList<TreeLine> &lines, int firstLine, int lastLine)
{
    // The lines must come from detailTreeLines for this same set, as their numbers are taken as
    // indexes into the detail lists.
    return selection(set.detailSessions, set.detailDays, lines, firstLine, lastLine);
}

TreeSelection breathTreeSelection(const LoadedDataSet &set, const QList<TreeLine> &lines, int firstLine, int lastLine)
{
    // Likewise, lines of the breath tree belong with the breath lists.
    return selection(set.breathSessions, set.breathDays, lines, firstLine, lastLine);
}

} // namespace data
