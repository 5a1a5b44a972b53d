#pragma once
// Setting up the plots of the graph views: series made with their colours, time axes, zoom
// menus, window-length buttons and the stacked plots' common field edge.
#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

#include "platform/plot/Tsp_LineMarker.h"
#include "platform/plot/Tsp_SpectrLines.h"
#include "platform/plot/Tsp_XYLine.h"
#include "platform/plot/Tsp_XYPlot.h"

class QAction;
class QMenu;
class QRadioButton;
class QScrollBar;
class QWidget;

namespace graphviews {

// Room for the widest value label of the stacked plots ("-2000" covers every default range of
// the detail and breath plots, ">30" those of the calendar).
inline const QString kWidestValueLabel = QStringLiteral("-2000");
inline const QString kWidestCalendarLabel = QStringLiteral(">30");

inline const QColor kMaroon{128, 0, 0}, kPurple{128, 0, 128}, kFuchsia{255, 0, 255}, kNavy{0, 0, 128}, kGreen{0, 128, 0};

// The texts of the window-length buttons of the detail and breath views, before translation.
inline const QString kWindowButtonTexts[8] = {QStringLiteral("Full recording"), QStringLiteral("1 hour"), QStringLiteral("30 min"),
                                              QStringLiteral("10 min"), QStringLiteral("5 min"), QStringLiteral("2 min"),
                                              QStringLiteral("30 sec"), QStringLiteral("---")};

template <typename S>
S *makeSeries(QObject *owner, const char *name, Tsp_XYPlot *plot, const QColor &colour, int width = 1,
              Qt::PenStyle style = Qt::SolidLine)
{
    auto *s = new S(owner);
    s->setObjectName(QLatin1String(name));
    s->setColor(colour);
    s->setLineWidth(width);
    s->setLineStyle(style);
    s->setPlot(plot);
    return s;
}

// A decoded series: not drawn until the decoders say so.
Tsp_XYLine *curve(QObject *owner, const char *name, Tsp_XYPlot *plot, const QColor &colour, Qt::PenStyle style = Qt::SolidLine);

Tsp_LineMarker *marker(QObject *owner, const char *name, Tsp_XYPlot *plot, Tsp_LineMarker::Kind kind, const QColor &colour,
                       int width = 1);

// Calendar bars with their value texts.
Tsp_SpectrLines *dayBars(QObject *owner, const char *name, Tsp_XYPlot *plot, const QColor &colour, const char *format,
                         const QColor &labelColour);

void setTimeZoomAndPan(Tsp_XYPlot *p);
void setTimeLabels(Tsp_XYPlot *p, int ticks, bool shown);

// Stacked plots keep one field edge: their value labels get the same room in their own font.
// A time strip under them puts its field under theirs.
class FieldAligner : public QObject {
public:
    FieldAligner(QObject *owner, QList<Tsp_XYPlot *> stacked, Tsp_XYPlot *timeStrip, QString widestLabel);

    bool eventFilter(QObject *watched, QEvent *event) override;
    // New axis captions (a new language) move the fields of the stacked plots.
    void alignTimeStrip();

private:
    void align(Tsp_XYPlot *p) const;

    QList<Tsp_XYPlot *> m_stacked;
    Tsp_XYPlot *m_timeStrip;
    QString m_widest;
};

// The pop-up menu of a plot: zoom in, autoscale, zoom out.
QMenu *zoomMenu(QWidget *owner, Tsp_XYPlot *plot, const char *menuName, QAction **in, QAction **fit, QAction **out,
                const char *inName, const char *fitName, const char *outName);

// The eight window-length buttons of a view made under `page`, named <length>RadioBtn<view>
// (fullRecording, oneHour .. thirtySec, freeZooming) with their English texts; the first checked.
void makeWindowButtons(QWidget *page, const char *view, QRadioButton **const (&buttons)[8]);

// The radio buttons carry their window length in seconds as their tag.
void tagButtons(const QList<QRadioButton *> &buttons);

void prepareScrollBar(QScrollBar *bar);

// A view's window-length buttons tagged with their lengths: each but the free-zoom button (the
// last) runs `clicked` when it becomes checked, also when checked from code; the scroll bar is
// prepared and runs `scrolled` with its slider's position on every action.
void connectWindowControls(QObject *context, const QList<QRadioButton *> &buttons, const std::function<void(QRadioButton *)> &clicked,
                           QScrollBar *bar, const std::function<void(int)> &scrolled);

// The plots of a page (`root` and every widget under it) write in the small type of the
// window's statistics; each page sets its own when it sets up its plots.
void setPlotFonts(QWidget &root);

} // namespace graphviews
