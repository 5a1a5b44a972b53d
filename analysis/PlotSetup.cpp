/*
 * Builds the parts the graph pages have in common: series attached to their plots, time axes, zoom
 * menus, window-length buttons and scroll bars. The pages supply the owners, plots and callbacks,
 * and connect the zoom actions themselves. The window buttons depend on one fixed order, shared by
 * their names, texts and lengths. Two event filters go on working after setup: one turns arrow
 * keys into scroll steps, the other keeps the fields of stacked plots and their time strip in line
 * as they move, resize or change font.
 */
#include "analysis/PlotSetup.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>

#include "analysis/GraphViewParts.h"
#include "platform/NamedChild.h"

namespace graphviews {

namespace {
constexpr int kPlotFontPoints = 8;

// A horizontal scroll bar's arrow keys step the way they point: Qt's scroll bar inverts its keys
// for the vertical bars' sake, so Left would page forward and Right back.
class ArrowKeysAsTheyPoint : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        // The cast holds because prepareScrollBar installs this filter on scroll bars only.
        auto *bar = static_cast<QScrollBar *>(watched);
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (bar->orientation() != Qt::Horizontal || (key != Qt::Key_Left && key != Qt::Key_Right))
            return false;
        // Right goes forward in a left-to-right layout (true != false) and back in a right-to-left
        // one (true != true); Left does the opposite.
        const bool forward = (key == Qt::Key_Right) != bar->isRightToLeft();
        bar->triggerAction(forward ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
        // Consuming the key keeps the bar from handling it too and stepping a second time.
        return true;
    }
};
} // namespace

Tsp_XYLine *curve(QObject *owner, const char *name, Tsp_XYPlot *plot, const QColor &colour, Qt::PenStyle style)
{
    Tsp_XYLine *s = makeSeries<Tsp_XYLine>(owner, name, plot, colour, 1, style);
    s->setActive(false);
    return s;
}

Tsp_LineMarker *marker(QObject *owner, const char *name, Tsp_XYPlot *plot, Tsp_LineMarker::Kind kind, const QColor &colour, int width)
{
    auto *m = makeSeries<Tsp_LineMarker>(owner, name, plot, colour, width);
    m->setKind(kind);
    return m;
}

Tsp_SpectrLines *dayBars(QObject *owner, const char *name, Tsp_XYPlot *plot, const QColor &colour, const char *format,
                         const QColor &labelColour)
{
    auto *s = makeSeries<Tsp_SpectrLines>(owner, name, plot, colour, 2);
    s->setValueLabelFormat(QLatin1String(format));
    s->setValueLabelColor(labelColour);
    s->setValueLabelsVisible(true);
    return s;
}

void setTimeZoomAndPan(Tsp_XYPlot *p)
{
    p->setZoom(Qt::Horizontal);
    p->setZoomKeys(kGraphZoomKeys);
    p->setPan(Qt::Horizontal);
}

// Tick labels and margin go together: 20 leaves room for the label text, 4 suits a plot whose
// times are read from another one.
void setTimeLabels(Tsp_XYPlot *p, int ticks, bool shown)
{
    Tsp_Axis &a = p->bottomAxis();
    a.setTickCount(ticks);
    a.setNoTicksLabel(!shown);
    a.setTicksAdjusted(!shown);
    a.setMargin(shown ? 20 : 4);
}

// The stacked plots get their label room at once. The time strip, which may be null, waits for the
// first event or a call of alignTimeStrip.
FieldAligner::FieldAligner(QObject *owner, QList<Tsp_XYPlot *> stacked, Tsp_XYPlot *timeStrip, QString widestLabel)
    : QObject(owner), m_stacked(std::move(stacked)), m_timeStrip(timeStrip), m_widest(std::move(widestLabel))
{
    for (Tsp_XYPlot *p : m_stacked) {
        p->installEventFilter(this);
        align(p);
    }
    if (m_timeStrip)
        m_timeStrip->installEventFilter(this);
}

bool FieldAligner::eventFilter(QObject *watched, QEvent *event)
{
    auto *p = qobject_cast<Tsp_XYPlot *>(watched);
    // The label room comes first, because alignTimeStrip then measures the field it has moved.
    if (p && event->type() == QEvent::FontChange && m_stacked.contains(p))
        align(p);
    if (p && (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::FontChange))
        alignTimeStrip();
    return false;
}

// Measured in the plot's own font, so it has to be repeated whenever that font changes.
void FieldAligner::align(Tsp_XYPlot *p) const
{
    p->leftAxis().setLabelExtent(p->fontMetrics().horizontalAdvance(m_widest) + 2);
}

// Measures only the first stacked plot, as the others share its field edges. With both widgets at
// x 10, a field from 40 to 599 and a strip 620 wide, the margins are 40 and 20, or 39 and 19 with
// a border. Both x values count from the parent, so the plots need the same one.
void FieldAligner::alignTimeStrip()
{
    if (!m_timeStrip || m_stacked.isEmpty())
        return;
    Tsp_XYPlot *top = m_stacked.first();
    const QRect field = top->fieldRect();
    const int left = top->x() + field.left() - m_timeStrip->x();
    // QRect::right() is the last pixel inside the field, hence the + 1.
    const int right = m_timeStrip->x() + m_timeStrip->width() - (top->x() + field.right() + 1);
    Tsp_Axis &l = m_timeStrip->leftAxis();
    Tsp_Axis &r = m_timeStrip->rightAxis();
    const int border = m_timeStrip->hasBorder() ? 1 : 0;
    l.setMargin(std::max(0, left - border));
    r.setMargin(std::max(0, right - border));
}

QMenu *zoomMenu(QWidget *owner, Tsp_XYPlot *plot, const char *menuName, QAction **in, QAction **fit, QAction **out,
                const char *inName, const char *fitName, const char *outName)
{
    auto *menu = new QMenu(owner);
    menu->setObjectName(QLatin1String(menuName));
    auto item = [menu](QAction **slot, const char *name, const QString &text) {
        *slot = menu->addAction(text);
        (*slot)->setObjectName(QLatin1String(name));
    };
    item(in, inName, QStringLiteral("Zoom in"));
    item(fit, fitName, QStringLiteral("Autoscale"));
    item(out, outName, QStringLiteral("Zoom out"));
    // Without this policy Qt does not emit customContextMenuRequested.
    plot->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(plot, &QWidget::customContextMenuRequested, menu,
                     [menu, plot](const QPoint &at) { menu->popup(plot->mapToGlobal(at)); });
    return menu;
}

// The name is put together from its parts: "oneHour", "RadioBtn" and "Breath" give
// oneHourRadioBtnBreath. Checking the first button here runs no handler that is connected later.
void makeWindowButtons(QWidget *page, const char *view, QRadioButton **const (&buttons)[8])
{
    static const char *const lengths[] = {"fullRecording", "oneHour", "thirtyMin", "tenMin", "fiveMin", "twoMin", "thirtySec", "freeZooming"};
    for (int i = 0; i < 8; ++i) {
        const QByteArray name = QByteArray(lengths[i]) + "RadioBtn" + view;
        *buttons[i] = platform::namedChild<QRadioButton>(page, name.constData());
        (*buttons[i])->setText(kWindowButtonTexts[i]);
    }
    (*buttons[0])->setChecked(true);
}

void connectWindowControls(QObject *context, const QList<QRadioButton *> &buttons, const std::function<void(QRadioButton *)> &clicked,
                           QScrollBar *bar, const std::function<void(int)> &scrolled)
{
    tagButtons(buttons);
    for (QRadioButton *b : buttons.mid(0, buttons.size() - 1))
        QObject::connect(b, &QRadioButton::toggled, context, [clicked, b](bool on) {
            // A change of choice toggles two buttons, one off and one on; only the latter counts.
            if (on)
                clicked(b);
        });
    prepareScrollBar(bar);
    // The slider position is read because value() is not yet updated when actionTriggered comes.
    // Moving the bar with setValue does not emit this signal, so it does not run `scrolled`.
    QObject::connect(bar, &QScrollBar::actionTriggered, context, [scrolled, bar] { scrolled(bar->sliderPosition()); });
}

// Tags go by place in the list, so the order must be kept. The full recording and free zoom both
// get 0, and the tag alone cannot tell them apart.
void tagButtons(const QList<QRadioButton *> &buttons)
{
    const int lengths[] = {0, 3600, 1800, 600, 300, 120, 30, 0};
    for (qsizetype i = 0; i < buttons.size() && i < 8; ++i)
        buttons[i]->setProperty("Tag", lengths[i]);
}

void prepareScrollBar(QScrollBar *bar)
{
    bar->setFocusPolicy(Qt::ClickFocus);
    // The filter is the bar's child and is deleted with it.
    bar->installEventFilter(new ArrowKeysAsTheyPoint(bar));
    bar->setSingleStep(1);
    analysis::ScrollBarState s;
    // The bar stays disabled until a later state enables it.
    s.enabled = false;
    applyBarState(bar, s);
}

// Only plots that already exist below root are reached, so this comes after they are made. A
// FieldAligner watching them sees the font change and measures again.
void setPlotFonts(QWidget &root)
{
    for (Tsp_XYPlot *p : root.findChildren<Tsp_XYPlot *>()) {
        QFont font = p->font();
        font.setPointSize(kPlotFontPoints);
        p->setFont(font);
    }
}

} // namespace graphviews
