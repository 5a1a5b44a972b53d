#pragma once
// What every report shares apart from its pages: file name, limits, fonts, the [REPORT]
// switches, the page total, the day-list texts and the private folder of its pictures.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "reports/core/PdfLimits.h"
#include "shell/core/FontNames.h"

namespace shell {
class SettingsStore;
}

namespace reports {

// The line unit of the report pages.
inline constexpr float kReportLineStep = 0.26033f;     // inches
inline constexpr float kReportLineStepPt = 18.744f;    // points
// Baseline of the blue page title, in inches, for a page height in points.
float reportTitleY(float pageHeight);

PdfLimits reportDocLimits();

// The fonts of every text of the report and the guide. The Cyrillic set is named with its code page.
ReportFontSet reportFontsFor(const ReportFontSet &set, int codePage);

// A name part of the report file: "/ \ : * ? " < > |", control characters and leading dots become "_".
QString safeReportNamePart(const QString &part);
// The report's folder: [Dir] LastSave as read, cut to 260 characters; without such a folder
// <program>/Patients; without that the program folder. Always ends with "/".
QString reportFolder(const QString &lastSave, const QString &programFolder);
// folder + name + "_" + serial + ".pdf" with both name parts made safe, and cut at whole
// characters so that the file name stays within the 255 bytes a file system takes: a part
// that needs more than half of the room keeps what the other one leaves.
QString reportFileName(const QString &folder, const QString &patientName, const QString &serialNumber);

// [REPORT] switches, each an integer, set when not 0.
inline const QString kReportSection = QStringLiteral("REPORT");
inline const QString kSimplifiedReportKey = QStringLiteral("SimplifiedReportOption");
inline const QString kUsageGraphsKey = QStringLiteral("UsageGraphsOption");
inline const QString kDetailKey = QStringLiteral("DetailOption");
inline const QString kBreathKey = QStringLiteral("Breath");
inline const QString kBrGraphsKey = QStringLiteral("BrGraphs");
inline const QString kClipImagesKey = QStringLiteral("ClipImages");

struct ReportSwitches {
    bool summary = false;
    bool usage = false;
    bool detail = false;
    bool breath = false;
    bool brGraphs = false;
    bool clips = false;
    bool any() const { return summary || usage || detail || breath || brGraphs || clips; }
};
ReportSwitches readReportSwitches(const shell::SettingsStore &settings);

// What decides which pages a report holds.
struct ReportPageInputs {
    ReportSwitches switches;
    bool capabilityD = false;
    bool hasBreathLog = false; // the model keeps a breath log
    qint32 detailByteCount = 0;
    int detailSessionCount = 0;
    int selectedDetailDays = 0;
    qint32 breathByteCount = 0;
    int selectedBreathDays = 0;
    int clipCount = 0;
};
// The page writers and the page total ask the same questions.
bool detailPagesWanted(const ReportPageInputs &in);
bool breathStatPageWanted(const ReportPageInputs &in);
bool breathGraphPagesWanted(const ReportPageInputs &in);
bool clipPagesWanted(const ReportPageInputs &in);
int reportPageTotal(const ReportPageInputs &in);

// Whole hours and the rest in minutes, a half minute rounding up and 60 carried into the hours.
struct HoursMinutes {
    qint64 hours = 0;
    int minutes = 0;
};
HoursMinutes roundedHoursMinutes(qint64 seconds);
// A day of the report options' lists: date + "<< hh h:mm >>" (detail), date + " << hh h:mm >>" (breath),
// with the language's hour unit (record 325, "h").
QString reportDayEntry(const QString &date, qint64 seconds, bool breath, const QString &hourUnit);

// A new picture file name in folder, appended to files; empty without a folder.
QString newPictureFile(QStringList &files, const QString &folder, const QString &suffix = QStringLiteral(".jpg"));

// The pictures of one report or guide: a private folder of its own, removed with this object.
class ReportTempFolder {
public:
    ReportTempFolder();
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    // A new empty file name in the folder, appended to files(); empty when there is no folder.
    QString newFile(const QString &suffix = QStringLiteral(".jpg"));
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QStringList &files() { return m_files; }

private:
    QTemporaryDir m_dir;
    QStringList m_files;
};

} // namespace reports
