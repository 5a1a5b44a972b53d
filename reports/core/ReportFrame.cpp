/*
 * Settles what a report holds and where it is stored, without drawing any of it. The switches read
 * from the settings travel in ReportPageInputs, where the *Wanted tests weigh them against the
 * data present; reportPageTotal counts with those same tests, so a change to one of them changes
 * the total too. File names are built from cleaned and shortened parts, and pictures get numbered
 * paths in a temporary folder.
 */
#include "reports/core/ReportFrame.h"

#include "data/core/DocumentFileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "shell/core/SettingsStore.h"

namespace reports {

namespace {

constexpr int kMaxFolderLength = 260;

} // namespace

float reportTitleY(float pageHeight)
{
    // In inches from the lower edge: a page 792 points high gives 692 / 72, about 9.61, less two
    // line steps.
    return (pageHeight - 100.0f) / 72.0f - 2.0f * kReportLineStep;
}

PdfLimits reportDocLimits()
{
    // The order is pages, fonts, images, annotations, objects; the -1 leaves annotations at the
    // writer's default.
    return PdfLimits{200, 100, 600, -1, 10000};
}

ReportFontSet reportFontsFor(const ReportFontSet &set, int codePage)
{
    ReportFontSet fonts = set;
    if (codePage == 1251)
        fonts.encoding = QStringLiteral("CP1251");
    return fonts;
}

QString safeReportNamePart(const QString &part)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString safe = part;
    bool leading = true;
    // Each dot of a leading run is replaced, so no name starts as hidden or as "..", while later
    // dots stay: "..a/b.c" becomes "__a_b.c".
    for (QChar &c : safe) {
        if (leading && c == QLatin1Char('.')) {
            c = QLatin1Char('_');
            continue;
        }
        leading = false;
        if (forbidden.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('_');
    }
    return safe;
}

QString reportFolder(const QString &lastSave, const QString &programFolder)
{
    auto withDelimiter = [](const QString &f) { return f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/'); };
    // A path cut here usually names no folder and then falls through to the next choice. The
    // program folder comes last and is returned unchecked.
    const QString folder = lastSave.left(kMaxFolderLength);
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return withDelimiter(folder);
    const QString patients = withDelimiter(programFolder) + QStringLiteral("Patients");
    if (QFileInfo(patients).isDir())
        return withDelimiter(patients);
    return withDelimiter(programFolder);
}

QString reportFileName(const QString &folder, const QString &patientName, const QString &serialNumber)
{
    QString name = safeReportNamePart(patientName), serial = safeReportNamePart(serialNumber);
    const qsizetype room = data::kMaxFileNameBytes - data::fileNameBytes(QStringLiteral("_.pdf"));
    // The shorter part is kept whole if it fits in half the room. With a room of 250 bytes, a name
    // of 300 and a serial of 30 leave the name 220; at 200 each, the name is cut to 125 and the
    // serial gets whatever the cut name leaves.
    if (data::fileNameBytes(name) + data::fileNameBytes(serial) > room) {
        const qsizetype half = room / 2;
        if (data::fileNameBytes(name) <= half) {
            serial = data::cutToFileNameBytes(serial, room - data::fileNameBytes(name));
        } else if (data::fileNameBytes(serial) <= half) {
            name = data::cutToFileNameBytes(name, room - data::fileNameBytes(serial));
        } else {
            name = data::cutToFileNameBytes(name, half);
            serial = data::cutToFileNameBytes(serial, room - data::fileNameBytes(name));
        }
    }
    // One arg call with three strings fills the places in a single pass, so a "%1" inside a
    // patient name stays as it is. The folder must already end in '/', as reportFolder returns it.
    return QStringLiteral("%1%2_%3.pdf").arg(folder, name, serial);
}

ReportSwitches readReportSwitches(const shell::SettingsStore &settings)
{
    auto on = [&settings](const QString &key) { return settings.reportSwitch(key); };
    ReportSwitches s;
    s.summary = on(kSimplifiedReportKey);
    s.usage = on(kUsageGraphsKey);
    s.detail = on(kDetailKey);
    s.breath = on(kBreathKey);
    s.brGraphs = on(kBrGraphsKey);
    s.clips = on(kClipImagesKey);
    return s;
}

bool detailPagesWanted(const ReportPageInputs &in)
{
    return in.capabilityD && in.detailByteCount > 0 && in.detailSessionCount > 0 && in.switches.detail;
}

bool breathStatPageWanted(const ReportPageInputs &in)
{
    return in.hasBreathLog && in.breathByteCount > 0 && in.switches.breath;
}

bool breathGraphPagesWanted(const ReportPageInputs &in)
{
    return in.hasBreathLog && in.breathByteCount > 0 && in.switches.brGraphs;
}

bool clipPagesWanted(const ReportPageInputs &in)
{
    return in.switches.clips && in.clipCount > 0;
}

int reportPageTotal(const ReportPageInputs &in)
{
    int total = 0;
    if (in.switches.summary)
        total += 1;
    if (in.switches.usage)
        total += 2;
    // No selected day adds no page, even when the detail pages are wanted.
    if (detailPagesWanted(in))
        total += in.selectedDetailDays;
    if (breathStatPageWanted(in))
        total += 1;
    if (breathGraphPagesWanted(in))
        total += in.selectedBreathDays;
    if (clipPagesWanted(in))
        total += in.clipCount;
    return total;
}

HoursMinutes roundedHoursMinutes(qint64 seconds)
{
    HoursMinutes hm;
    if (seconds < 0)
        seconds = 0;
    hm.hours = seconds / 3600;
    // Rounds to the nearest minute, half a minute upwards, which can reach 60: 7190 seconds leave
    // 3590 after one hour, giving 60 minutes, carried below to 2 hours 0.
    hm.minutes = static_cast<int>((seconds % 3600 + 30) / 60);
    if (hm.minutes == 60) {
        ++hm.hours;
        hm.minutes = 0;
    }
    return hm;
}

QString reportDayEntry(const QString &date, qint64 seconds, bool breath, const QString &hourUnit)
{
    const HoursMinutes hm = roundedHoursMinutes(seconds);
    // With the unit "h", 5430 seconds read "<< 01 h:31 >>"; a breath day has one more blank before
    // the brackets.
    return QStringLiteral("%1%2<< %3 %4:%5 >>")
        .arg(date, breath ? QStringLiteral(" ") : QString())
        .arg(hm.hours, 2, 10, QLatin1Char('0'))
        .arg(hourUnit)
        .arg(hm.minutes, 2, 10, QLatin1Char('0'));
}

ReportTempFolder::ReportTempFolder()
    : m_dir(QDir::tempPath() + QStringLiteral("/pelora-report-XXXXXX"))
{
    // The pictures show patient data: only the user may read them.
    if (m_dir.isValid())
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString newPictureFile(QStringList &files, const QString &folder, const QString &suffix)
{
    if (folder.isEmpty())
        return QString();
    // The number comes from the list's length, starting at ~000001, so entries must stay in the
    // list or a name would be given twice.
    const QString path = QDir(folder).filePath(QStringLiteral("~%1%2").arg(files.size() + 1, 6, 10, QLatin1Char('0')).arg(suffix));
    files << path;
    return path;
}

QString ReportTempFolder::newFile(const QString &suffix)
{
    // An invalid folder is passed on as an empty one, which yields an empty path and records
    // nothing.
    return newPictureFile(m_files, m_dir.isValid() ? m_dir.path() : QString(), suffix);
}

} // namespace reports
