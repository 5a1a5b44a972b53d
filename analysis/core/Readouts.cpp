/*
 * Builds the value boxes shown beside the time cursors of the graph views. For a box, a series is
 * searched for the first point at or after the cursor's time, and that value goes through a C
 * format before name and unit are put in. A series without points passes as NaN from the search to
 * the text step, which returns an empty text for it.
 */
#include "analysis/core/Readouts.h"
#include "TextRecords.h"

#include "analysis/core/GraphNavigation.h"
#include "data/core/GraphSeries.h"

#include <cmath>

namespace analysis {

namespace {

// The value of the first point at or after t, searching from `from`; NaN for no points.
double valueAt(const data::GraphLine &line, double t, int from, int *index = nullptr)
{
    const int i = pointAtOrAfter(*line, t, from);
    // An empty series gives -1, raised to 0 here so that the index can still start a search in
    // another series.
    if (index)
        *index = std::max(0, i);
    return i < 0 ? std::nan("") : line->y(i);
}

// The read-outs are C formats whose number takes the interface's decimal sign, as the pages
// beside them write it. Name and unit go in afterwards: a name may hold a full stop ("ademh.").
QString cText(const char *format, const QString &name, double value, const QString &unit = QString())
{
    if (std::isnan(value))
        return QString();
    // Control characters hold the places of name and unit while the decimal sign is changed, so a
    // full stop in either stays as it is.
    const char nameMark[] = "\x01", unitMark[] = "\x02";
    const QString text = unit.isNull() ? QString::asprintf(format, nameMark, value) : QString::asprintf(format, nameMark, value, unitMark);
    return platform::InterfaceNumbers::shown(text).replace(QChar(1), name).replace(QChar(2), unit);
}

ReadoutBox flowBox(const data::GraphSeries &s, double t, int from, bool fullRate, ReadoutPlot plot, const RecordText &record)
{
    const double v = valueAt(fullRate ? s.FlowLine : s.FlowLine2, t, from);
    // The plus flag writes a sign on positive flow too, and zeros fill up to three characters: 5
    // becomes +05.
    return {plot, QStringLiteral("FlowLine"),
            cText(fullRate ? " %s:%+ 03.0f %s" : "  %s:%+ 03.0f %s", record(txt::Flow), v, record(txt::litresPerMinute))};
}

} // namespace

// Volume wins over response when both are set. With the third plot disabled its box stays in the
// list with an empty text.
QList<ReadoutBox> detailReadout(const data::GraphSeries &s, const DetailReadoutInput &in, const RecordText &record)
{
    QList<ReadoutBox> boxes;
    boxes << ReadoutBox{ReadoutPlot::Pressure, QStringLiteral("PressLine"),
                        cText(" %s:%4.1f %s", record(txt::pressure), valueAt(s.PressLine, in.t, 0), record(txt::unit))};
    boxes << flowBox(s, in.t, 0, in.fullRateFlow, ReadoutPlot::Flow, record);
    int k = 0;
    // Read in a statement of its own, since k must be filled before the third curve's search
    // starts from it.
    const double leak = valueAt(s.LeakLine, in.t, 0, &k);
    boxes << ReadoutBox{in.leakOnFlowPlot ? ReadoutPlot::Flow : ReadoutPlot::Leak, QStringLiteral("LeakLine"),
                        cText(" %s:%3.0f %s", record(txt::leakage), leak, record(txt::litresPerMinute))};
    // The third curve is searched from the leak point on.
    if (in.volume)
        boxes << ReadoutBox{ReadoutPlot::Leak, QStringLiteral("Volume"),
                            in.thirdPlotEnabled ? cText("  %s:%3.0f ml", record(txt::tidalVolume), valueAt(s.Volume, in.t, k)) : QString()};
    else if (in.response)
        boxes << ReadoutBox{ReadoutPlot::Leak, QStringLiteral("Response"),
                            in.thirdPlotEnabled ? cText(" %s:%03.0f%%", record(txt::response), valueAt(s.Response, in.t, k)) : QString()};
    if (in.oximetry)
        boxes << ReadoutBox{ReadoutPlot::SpO2, QStringLiteral("SpO2"),
                            cText(" %s:%3.0f %%", QStringLiteral("SpO2 "), valueAt(s.SpO2Line, in.spo2Time, 0))};
    return boxes;
}

QList<ReadoutBox> breathReadout(const data::GraphSeries &s, const BreathReadoutInput &in, const RecordText &record)
{
    QList<ReadoutBox> boxes;
    boxes << ReadoutBox{ReadoutPlot::Pressure, QStringLiteral("PressLine"),
                        cText(" %s:%04.1f ", record(txt::pressure), valueAt(s.Pres, in.t, 0)) + record(txt::unit)};
    int k = 0;
    const double leak = valueAt(s.Leak, in.t, 0, &k);
    boxes << ReadoutBox{ReadoutPlot::Leak, QStringLiteral("LeakLine"), cText(" %s:%3.0f %s", record(txt::leakage), leak, record(txt::litresPerMinute))};
    // Without flow an empty box is still added, so the first four boxes keep their series and
    // order.
    if (in.detailData && in.flowOnLeakPlot)
        boxes << flowBox(s, in.t, k, in.fullRateFlow, ReadoutPlot::Leak, record);
    else
        boxes << ReadoutBox{ReadoutPlot::Leak, QStringLiteral("FlowLine"), QString()};
    boxes << ReadoutBox{ReadoutPlot::Breath, QStringLiteral("Response"),
                        in.breathIndexEnabled ? cText(" %s:%02.0f%%", record(txt::response), valueAt(s.Brea, in.t, 0)) : QString()};
    if (in.oximetry)
        boxes << ReadoutBox{ReadoutPlot::SpO2, QStringLiteral("SpO2"),
                            cText(" %s:%3.0f%%", QStringLiteral("SpO2 "), valueAt(s.SpO2Line, in.t, 0))};
    return boxes;
}

QString localeNumber(const char *format, double value, const QLocale &locale)
{
    QString text = QString::asprintf(format, value);
    // Each full stop of the finished text is replaced, also one the format itself holds, so the
    // format should carry the number alone. With a decimal comma 12.5 becomes 12,5.
    const QString point = locale.decimalPoint();
    if (point != QLatin1String("."))
        text.replace(QLatin1Char('.'), point);
    return text;
}

} // namespace analysis
