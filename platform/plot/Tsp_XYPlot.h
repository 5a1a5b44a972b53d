#pragma once
#include <QColor>
#include <QCursor>
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "platform/plot/PlotField.h"
#include "platform/plot/PlotLayout.h"
#include "platform/plot/Tsp_Axis.h"

class PlotSeries;
class QPainter;

// The keys of the graphs' zoom drag and show-all double click: Alt, and Ctrl for the desktops
// whose window manager takes Alt with a drag or a click to move the window.
inline constexpr Qt::KeyboardModifiers kGraphZoomKeys = Qt::AltModifier | Qt::ControlModifier;

// Makes an axis caption fit into room pixels along its axis: a smaller font first, down to
// 6 points, then the text cut with an ellipsis. A caption that fits is left as it is.
void fitAxisCaption(QFont &font, QString &text, int room);

// The lines of an axis caption in room pixels: one line when it fits; else, when maxLines allows,
// two lines broken at the blank, comma, hyphen or slash that leaves the shorter longest line,
// when both fit; else one line made to fit by fitAxisCaption.
QStringList axisCaptionLines(QFont &font, const QString &text, int room, int maxLines);

// The plot widget of the graph views: a field inside up to four axes, the series drawn in it,
// a time cursor, zoom by a drag with a modifier key, pan by a plain drag, event hooks for
// tick labels, drawing and the mouse, and pictures of itself at any size.
//
// The plot keeps its last drawing as a canvas: paintOnCanvas() draws onto it between repaints
// (value boxes beside the cursor), and the next change of the plot draws it afresh.
class Tsp_XYPlot : public QWidget, public plot::PlotField {
    Q_OBJECT
public:
    explicit Tsp_XYPlot(QWidget *parent = nullptr);
    ~Tsp_XYPlot() override;

    Tsp_Axis &leftAxis() { return *m_axes[Tsp_Axis::Left]; }
    Tsp_Axis &bottomAxis() { return *m_axes[Tsp_Axis::Bottom]; }
    Tsp_Axis &rightAxis() { return *m_axes[Tsp_Axis::Right]; }
    Tsp_Axis &topAxis() { return *m_axes[Tsp_Axis::Top]; }
    Tsp_Axis &axis(Tsp_Axis::Side side) { return *m_axes[side]; }
    const Tsp_Axis &axis(Tsp_Axis::Side side) const { return *m_axes[side]; }

    // The plot's own colour (around the field), the field's colour and the colour of texts.
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor fieldColor() const { return m_fieldColor; }
    void setFieldColor(const QColor &color);
    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor &color);
    bool hasBorder() const { return m_border; }
    void setBorder(bool border);

    // The caption of an axis as a drawing of `size` shows it: its lines and their font. Lines
    // past the first take the axis' free margin, so the field never moves for them.
    QStringList axisCaptionLines(const Tsp_Axis &axis, const QSize &size, QFont *font = nullptr) const;

    // Series in drawing order (the last is in front).
    const std::vector<PlotSeries *> &seriesList() const { return m_series; }

    // Zoom: a left drag with a zoom key held sets the zoomed visible axes to the dragged range
    // (horizontal: bottom and top, vertical: left and right). A press and release with the key
    // and no drag restores the limits from before the last zoom. Any one of the keys will do.
    Qt::Orientations zoomAxes() const { return m_zoomAxes; }
    void setZoom(Qt::Orientations axes) { m_zoomAxes = axes; }
    Qt::KeyboardModifiers zoomKeys() const { return m_zoomKeys; }
    void setZoomKeys(Qt::KeyboardModifiers keys) { m_zoomKeys = keys; }
    // Pan: a plain left drag moves the panned visible axes with the pointer.
    Qt::Orientations panAxes() const { return m_panAxes; }
    void setPan(Qt::Orientations axes) { m_panAxes = axes; }
    QCursor panCursor() const { return m_panCursor; }
    void setPanCursor(const QCursor &cursor) { m_panCursor = cursor; }

    // Vertical time cursor at a bottom-axis value; drawn over the canvas, so moving it is cheap.
    bool xCursorOn() const { return m_xCursorOn; }
    void setXCursorOn(bool on);
    double xCursorPosition() const { return m_xCursorPosition; }
    void setXCursorPosition(double value);
    QColor xCursorColor() const { return m_xCursorColor; }
    void setXCursorColor(const QColor &color);

    // The drawing surface: the widget's size, or the picture's size while drawing a picture.
    QSize canvasSize() const;
    // The field (inside the axes) on the drawing surface.
    QRect fieldRect() const override;
    QRect fieldRectFor(const QSize &size) const;

    // The painter of the drawing under way (inside the draw and tick-label events), else null.
    QPainter *canvas() const { return m_activePainter; }
    // Draws onto the plot's surface: at once inside a drawing, else onto the kept canvas, which
    // is shown until the plot is next drawn afresh.
    void paintOnCanvas(const std::function<void(QPainter &)> &draw);
    // Writes text with its top-left corner at (x, y), the way the views place texts on the surface.
    static void textOut(QPainter &painter, int x, int y, const QString &text);

    // A picture of the plot at `size` on the given background (the field keeps its colour).
    QImage renderToImage(const QSize &size, const QColor &background = Qt::white);
    // The plot drawn at `size` by the painter (a page of a document: as lines and text, not
    // pixels); false inside a drawing of this plot, which draws nothing then.
    bool renderTo(QPainter &painter, const QSize &size, const QColor &background = Qt::white);

    // Asks for the plot to be drawn afresh (the axes and series call it on every change).
    void invalidate() override;
    // Number of complete drawings so far (on screen and into pictures).
    int drawCount() const { return m_drawCount; }

    // Events, raised on the GUI thread. The painter ones run inside a drawing.
    std::function<void(Tsp_XYPlot &plot, QPainter &painter)> OnBeforeDraw; // after the background
    std::function<void(Tsp_XYPlot &plot, QPainter &painter)> OnFieldDraw;  // after the field, before the series
    std::function<void(Tsp_XYPlot &plot, QPainter &painter)> OnDrawEnd;    // after everything
    // Per tick of every axis with labels shown: index from 0, value, label in and out.
    std::function<void(Tsp_Axis &axis, int index, double value, QString &label)> OnGetTickLabel;
    // After a zoom set an axis to [newMin, newMax]; clearing canZoom puts the old limits back.
    std::function<void(Tsp_Axis &axis, double newMin, double newMax, bool &canZoom)> OnAxisZoom;
    std::function<void(Tsp_XYPlot &plot, Qt::MouseButton button, Qt::KeyboardModifiers keys, int x, int y)> OnMouseDown;
    std::function<void(Tsp_XYPlot &plot, Qt::MouseButton button, Qt::KeyboardModifiers keys, int x, int y)> OnMouseUp;
    std::function<void(Tsp_XYPlot &plot, Qt::KeyboardModifiers keys, int x, int y)> OnMouseMove;
    std::function<void(Tsp_XYPlot &plot, Qt::KeyboardModifiers keys)> OnDblClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    friend class PlotSeries;
    void attachSeries(PlotSeries *series);
    void detachSeries(PlotSeries *series);
    void moveSeries(PlotSeries *series, bool toFront);

    enum class Phase { Idle, BeforeSeries, AfterSeries };
    enum class Drag { None, Zoom, Pan };

    plot::PlotLayout layoutFor(const QFont &textFont) const;
    void draw(QPainter &painter, const QSize &size, const QColor &background);
    void drawGrid(QPainter &painter, const QRect &field);
    void drawAxis(QPainter &painter, Tsp_Axis &axis, const QRect &field, const QSize &size);
    // The axis line with its tick marks; gives where the line stands.
    int drawAxisLine(QPainter &painter, const Tsp_Axis &axis, const QRect &field, const std::vector<int> &tickPixels);
    void drawTickLabels(QPainter &painter, Tsp_Axis &axis, const std::vector<double> &ticks, const std::vector<int> &tickPixels,
                        int lineAt, const QSize &size);
    void drawAxisCaption(QPainter &painter, const Tsp_Axis &axis, const QRect &field, const QSize &size);
    void ensureCanvas();
    void finishZoom(const QPoint &release);
    void restoreZoom();

    std::unique_ptr<Tsp_Axis> m_axes[4];
    std::vector<PlotSeries *> m_series;
    QColor m_color;
    QColor m_fieldColor = Qt::white;
    QColor m_fontColor = Qt::black;
    bool m_border = true;

    Qt::Orientations m_zoomAxes;
    Qt::KeyboardModifiers m_zoomKeys = Qt::AltModifier;
    Qt::Orientations m_panAxes;
    QCursor m_panCursor = QCursor(Qt::SizeAllCursor);

    bool m_xCursorOn = false;
    double m_xCursorPosition = 0.0;
    QColor m_xCursorColor = Qt::black;

    QImage m_canvas;
    mutable bool m_fieldCacheValid = false;
    mutable QSize m_fieldCacheSize;
    mutable QRect m_fieldCache;
    bool m_dirty = true;
    bool m_updateRequested = false;
    bool m_drawingToCanvas = false;
    bool m_repaintAfterDraw = false;
    Phase m_phase = Phase::Idle;
    QPainter *m_activePainter = nullptr;
    QSize m_drawingSize;
    int m_drawCount = 0;

    Drag m_drag = Drag::None;
    QPoint m_pressPos;
    QPoint m_dragPos;
    double m_panStart[4][2] = {};
    bool m_hasUnzoom = false;
    double m_unzoom[4][2] = {};
    bool m_cursorOverridden = false;
    bool m_hadOwnCursor = false;
    QCursor m_savedCursor;
};
