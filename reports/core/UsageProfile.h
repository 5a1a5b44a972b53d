#pragma once
// The usage profile page as geometry: one bar row a day, drawn upwards from the last day.
#include "data/core/SessionRecord.h"

#include <QList>
#include <QString>

namespace reports {

// Column positions of the page (points), by the capabilities of the model.
struct ProfileColumns {
    float barWidth = 350; // the day's time bar runs from x 100
    float useTime = 450;
    float pressure = 500;
    float leak = 450;
    float midDay = 275;
    float ahi = 525;
    float midDayLabel = 265;
    float endLabel = 400;
};
ProfileColumns profileColumns(bool capabilityE, bool capabilityF);

struct ProfileDay {
    double start = 0; // at the day-start time
    qint32 useSeconds = 0;
    float meanPressure = 0;
    float meanLeak = 0;
    float ahi = data::kNoAhi;
    bool hidden = false;
};

struct ProfileSession {
    double start = 0;
    qint32 durationSeconds = 0;
    QList<double> rampStarts;
};

struct ProfileModel {
    QList<ProfileSession> sessions;
    QList<double> alarmTimes;
    bool capabilityB = false;
    bool capabilityH = false;
    bool leakNotLogged = false; // the K2's usage log keeps no leak
};

struct ProfileBar {
    float x = 0, y = 0, width = 0, height = 0;
    float r = 0, g = 0, b = 0;
};

struct ProfileRow {
    int day = 0;
    float y0 = 0, y1 = 0;
    bool hidden = false;
    QList<ProfileBar> bars;
};

struct ProfileLayout {
    QList<ProfileRow> rows; // from the last day upwards
    float bottom = 0;       // the first row's lower edge
    float top = 0;          // the last row's upper edge
    QList<float> gridX;     // the vertical grid lines
    float rulesRight = 0;   // the rows' rules run under the day's time bar only, from x 100 to here
};

// Height of a value bar (use, pressure, leak, AHI): a strip along the row's lower edge, under
// its figure; the figure's baseline stands this far above the row's lower edge.
inline constexpr float kValueBarHeight = 2.5f;
inline constexpr float kProfileTextRise = 3.0f;

// The lowest row's lower edge when the rows fill the page.
inline constexpr float kProfileBottom = 100;
// Rows of 10 points (2 for a hidden day) from top - 10 - 10 x days (100 when they do not fit)
// upwards; a row that would reach top ends the page, leaving it and every earlier day out.
ProfileLayout layoutUsageProfile(const QList<ProfileDay> &days, const ProfileModel &model, const ProfileColumns &columns,
                                 float top = 560);

// The usage pages' AHI number, "%2.1f", for data::ahiText.
QString profileAhiNumber(float ahi);

} // namespace reports
