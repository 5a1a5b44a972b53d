#pragma once
#include "TextRecords.h"
#include <QList>
#include <QString>
#include <functional>

#include "shell/core/ProgramSettings.h"

namespace data {

struct LoadedDataSet;

// Image indexes of the main window's icon list that the session trees use.
namespace TreeImage {
inline constexpr int ShortMark = 1;       // overlay: a day or session under 30 minutes
inline constexpr int Session = 4;
inline constexpr int SessionSelected = 5; // a continued session while selected
inline constexpr int StartLine = 15;
inline constexpr int EndLine = 17;
inline constexpr int DaySelected = 20;    // a day above the minimum treatment, selected
inline constexpr int ShortDay = 21;       // a day up to the minimum treatment
inline constexpr int Day = 22;            // a day above the minimum treatment
inline constexpr int SettingsLine = 24;
inline constexpr int ShortDetailMark = 31; // overlay: a short session with detail data
inline constexpr int DetailMark = 33;     // overlay: a session with detail data
inline constexpr int ValueLine = 71;
inline constexpr int ShortSession = 79;   // a session below the minimum session time
} // namespace TreeImage

// The mean-pressure sign that opens the Q-mode settings line: P with a bar over it (a combining
// macron), which every font the windows and the report use can draw.
inline const QString kMeanPressureSymbol = QStringLiteral("P\u0304");

// One line of a session tree, in the order the tree shows them (each line's parent is the
// nearest line before it with a lower level).
struct TreeLine {
    QString text;
    int level = 0;            // 0 the patient, 1 a therapy day, 2 a session (or its part in a later day), 3 a session's line
    int image = -1;
    int selectedImage = -1;
    int overlay = -1;         // overlay image; -1 none
    int data = -1;            // the number the node carries: the day index on a day, the session index on a
                              // session's start line and last line; -1 none
    int day = -1;             // index of the day the line belongs to (-1 for the patient)
    int firstSession = -1;    // session (day: first session) whose range the line selects; patient: the earliest
    int lastSession = -1;     // session (day: last session) whose range the line selects; patient: the latest
};

// What the tree texts are written with.
struct TreeTexts {
    QString patientName;                   // the root's text
    std::function<QString(txt::Id)> record; // a record of the language table in the interface language
    QString dateFormat = QStringLiteral("dd/MM/yyyy"); // short date, Qt notation
    QString timeFormat = QStringLiteral("HH:mm:ss");   // long time, Qt notation
    int minSessionMinutes = SessionSettings::kDefaultMinSessionMinutes; // DayFiltMin
    int minTreatmentHours = SessionSettings::kDefaultMinTreatmentHours; // DayFiltTreat
    // The days the chosen period holds, by their start; none given: every day.
    std::function<bool(double dayStart)> dayShown;
};

// The lines of the detail tree (TreeView2) and of the breath tree (TreeView1) of the set.
QList<TreeLine> detailTreeLines(const LoadedDataSet &set, const TreeTexts &texts);
QList<TreeLine> breathTreeLines(const LoadedDataSet &set, const TreeTexts &texts);

// "hh h:mm" of a number of seconds with the language's hour unit (record 325, "h"), minutes
// rounded half up (3599 s is "01 h:00").
QString durationText(qint64 seconds, const QString &hourUnit);

// Velvi values as the trees, the usage profile's tips and the report show them: the setting 0
// "Disabled", 1 "Ramp Only", 2 "Enabled", else empty; the level 0 "Off", else the number.
QString velviSettingText(int value, const std::function<QString(txt::Id)> &record);
QString velviLevelText(int value, const std::function<QString(txt::Id)> &record);

// What a selection of tree lines chooses: the sessions and days of the first and the last
// selected line, and the time span they cover.
struct TreeSelection {
    int level = -1;           // of the first selected line
    int firstLine = -1;
    int lastLine = -1;
    int firstSession = -1;    // index into the sessions; -1 when the lines hold none
    int lastSession = -1;
    int firstDay = -1;        // index into the days
    int lastDay = -1;
    double start = 0;         // start of the first session, not before its day's start
    double end = 0;           // end of the last session, not after its day's end

    bool hasSpan() const { return firstSession >= 0 && lastSession >= 0; }
    bool operator==(const TreeSelection &) const = default;
};

// The selection of lines firstLine to lastLine (first <= last) of a detail or a breath tree.
TreeSelection detailTreeSelection(const LoadedDataSet &set, const QList<TreeLine> &lines, int firstLine, int lastLine);
TreeSelection breathTreeSelection(const LoadedDataSet &set, const QList<TreeLine> &lines, int firstLine, int lastLine);

} // namespace data
