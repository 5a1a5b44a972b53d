// The colour theme of the main window and the owner-drawn tabs of its two page controls.
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include "data/PatientPage.h"
#include "platform/ColorButton.h"
#include "platform/ControlColours.h"
#include "platform/plot/KeptText.h"
#include "platform/plot/PlotSeries.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "analysis/BreathPage.h"
#include "analysis/CalendarPage.h"
#include "shell/MainForm.h"
#include "analysis/DataSummaryPage.h"
#include "analysis/DetailPage.h"
#include "analysis/GraphViewParts.h"
#include "analysis/UsageProfilePage.h"
#include "shell/core/ThemeColours.h"

namespace {

// Paints the tabs of both page controls through a proxy style and spreads the theme's colours over
// the window. The style calls back into the window, where each control has its own drawing method
// and both begin with fillTab. UpdateFontBck starts from windowColour alone: showBackground
// derives shadeColour and stores it in the theme, then FontColor has showTextColours derive and
// store textColour. The tabs read the theme while they are painted, so the stored colours must be
// up to date by then.
constexpr int kTabFontPoints = 7;
// The length in pixels of a PageControl2 tab along its side bar, where the tabs stand upright.
constexpr int kLeftTabLength = 180;

// This pair converts between QColor and the integer form the theme functions work on. Transparency
// is lost on the way: toValue passes on only red, green and blue, and toQColor gives an opaque
// colour.
QColor toQColor(int value) { return QColor(theme::red(value), theme::green(value), theme::blue(value)); }
int toValue(const QColor &c) { return theme::colourValue(c.red(), c.green(), c.blue()); }

// Changes only the Window role on a copy of the widget's palette, so its other colours stay. A
// null widget is skipped.
void setBackground(QWidget *w, const QColor &colour)
{
    if (!w)
        return;
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
}

using platform::setFace;
using platform::setTextColour;

// Hands the painting of every tab of one page control to the main window's drawing handler.
class OwnerDrawnTabStyle : public QProxyStyle {
public:
    // Keeps plain pointers to the window and the page control, so both must outlive the style.
    OwnerDrawnTabStyle(TMainForm *form, QTabWidget *control, bool leftTabs)
        : m_form(form), m_control(control), m_leftTabs(leftTabs)
    {
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const override
    {
        if (element == CE_TabBarTabShape || element == CE_TabBarTabLabel) {
            // Either cast can give null, for an option that is not a tab's or a widget that is not
            // a tab bar; the element then goes to the base style below.
            const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option);
            const auto *bar = qobject_cast<const QTabBar *>(widget);
            if (tab && bar) {
                // The whole tab is drawn with its shape; the label needs nothing more.
                if (element == CE_TabBarTabLabel)
                    return;
                // The index is looked up from the tab's centre point. tabAt gives -1 where no tab
                // lies, which is why the drawing methods test the index before using it.
                const int index = bar->tabAt(tab->rect.center());
                const bool active = tab->state & State_Selected;
                // The drawing methods change the font and pen, and the one for left tabs also
                // moves and turns the painter. Without save and restore the next tab would be
                // drawn with those changes.
                painter->save();
                if (m_leftTabs)
                    m_form->PageControl2DrawTab(m_control, index, tab->rect, active, *painter);
                else
                    m_form->PageControl1DrawTab(m_control, index, tab->rect, active, *painter);
                painter->restore();
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    // Keeps the width the base style works out and replaces only the height, and only for the left
    // tabs; top tabs keep their usual size.
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size, const QWidget *widget) const override
    {
        QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_TabBarTab && m_leftTabs)
            s.setHeight(kLeftTabLength);
        return s;
    }

private:
    TMainForm *m_form;
    QTabWidget *m_control;
    bool m_leftTabs;
};

QTabBar *tabBarOf(QTabWidget *control)
{
    // Searches direct children only, so the bar of a tab widget nested inside a page is not taken
    // by mistake. The result is null if there is no bar, and the caller skips that control.
    return control->findChild<QTabBar *>(QString(), Qt::FindDirectChildrenOnly);
}

// Leaves its font and pen set on the painter for the caption drawn afterwards. The pen is chosen
// from windowColour for active and inactive tabs alike, so shadeColour has to stay readable with
// the same pen.
void fillTab(const TMainForm &form, QPainter &painter, const QRect &rect, bool active)
{
    painter.fillRect(rect, active ? form.themeColours().shadeColour : form.themeColours().windowColour);
    QFont font = painter.font();
    font.setPointSize(kTabFontPoints);
    font.setUnderline(active);
    font.setBold(false);
    painter.setFont(font);
    painter.setPen(theme::isLight(toValue(form.themeColours().windowColour)) ? Qt::black : Qt::white);
}

} // namespace

void TMainForm::installOwnerDrawnTabs()
{
    for (QTabWidget *control : {m_ui.PageControl1, m_ui.PageControl2}) {
        QTabBar *bar = tabBarOf(control);
        if (!bar || bar->property("ownerDrawn").toBool())
            continue;
        auto *style = new OwnerDrawnTabStyle(this, control, control == m_ui.PageControl2);
        // setStyle does not take ownership, so the bar is made the parent and deletes the style
        // with itself.
        style->setParent(bar);
        bar->setStyle(style);
        // Marks the bar as done. Every layout pass comes through here, and without the mark each
        // one would add another style object that lives as long as the bar.
        bar->setProperty("ownerDrawn", true);
    }
    pageSet().followPageOnView();
}

void TMainForm::PageControl1DrawTab(QTabWidget *control, int tabIndex, const QRect &rect, bool active, QPainter &painter)
{
    fillTab(*this, painter, rect, active);
    // Hidden tabs are left out of the bar, so each tab shows its own page's caption.
    const QString caption = tabIndex >= 0 && tabIndex < control->count() ? control->tabText(tabIndex) : QString();
    const QIcon icon = tabIndex >= 0 ? control->tabIcon(tabIndex) : QIcon();
    if (!icon.isNull()) {
        const QSize size = control->iconSize();
        // The icon sits 5 pixels from the left edge, centred in height: in a tab 24 high, a 16
        // pixel icon starts (24 - 16) / 2 = 4 below the top.
        icon.paint(&painter, QRect(rect.x() + 5, rect.y() + (rect.height() - size.height()) / 2, size.width(), size.height()));
    }
    if (!caption.isEmpty())
        plot::drawKeptText(painter, rect.translated(5, 0), Qt::AlignCenter, caption);
}

void TMainForm::PageControl2DrawTab(QTabWidget *control, int tabIndex, const QRect &rect, bool active, QPainter &painter)
{
    fillTab(*this, painter, rect, active);
    // Only the first two tabs carry a caption; a further tab shows its icon alone.
    const QString caption = tabIndex == 0 || tabIndex == 1 ? control->tabText(tabIndex) : QString();
    const QIcon icon = tabIndex >= 0 ? control->tabIcon(tabIndex) : QIcon();
    if (!icon.isNull()) {
        const QSize size = control->iconSize();
        // The icon is centred across the tab near its lower end. For a tab 30 wide and 180 high at
        // the origin, bottom() is 179, so a 16 pixel icon starts at x 7 and y 154.
        icon.paint(&painter, QRect(rect.x() + (rect.width() - size.width()) / 2, rect.bottom() - 25, size.width(), size.height()));
    }
    if (caption.isEmpty())
        return;
    // The caption reads from bottom to top, centred across and along the tab.
    painter.translate(rect.center());
    painter.rotate(-90);
    // After the turn the painter's x axis runs up the tab, so width and height change places
    // around the new origin. A tab 30 wide and 180 high gives a rectangle from (-90, -15), 180
    // wide and 30 high.
    const QRect turned(-rect.height() / 2, -rect.width() / 2, rect.height(), rect.width());
    plot::drawKeptText(painter, turned, Qt::AlignCenter, caption);
}

void TMainForm::UpdateFontBck()
{
    setBackground(this, themeColours().windowColour);
    pageSet().showBackground(themeColours());
    // Must follow showBackground, which has just stored the shade that belongs to the current
    // window colour.
    setFace(m_ui.CancelDLD, themeColours().shadeColour);
    setBackground(m_ui.downloadProgressBox, themeColours().windowColour);
    FontColor();
}

// Also runs by itself when a report's drawing ends, so it must not depend on UpdateFontBck having
// just been called. It renews text colours and leaves the backgrounds alone.
void TMainForm::FontColor()
{
    const QColor labels = pageSet().showTextColours(themeColours());
    for (QWidget *w : std::initializer_list<QWidget *>{m_ui.SernbLabel, m_ui.Labelpat})
        setTextColour(w, labels);
    for (QWidget *w : std::initializer_list<QWidget *>{m_ui.CancelDLD, m_ui.downloadProgressBox})
        setTextColour(w, themeColours().textColour);
}

namespace shell {

void PageSet::showBackground(ThemeColours &theme)
{
    const QColor window = theme.windowColour;
    detail->showBackground(window);
    breath->showBackground(window);

    // The shade is stored before the calendar and the usage profile are coloured, since both take
    // it. The theme is passed by reference so that the tabs and the cancel button see the new
    // value too.
    theme.shadeColour = toQColor(theme::shadeOf(toValue(window)));
    const QColor shade = theme.shadeColour;
    calendar->showBackground(window, shade);
    usageProfile->showShade(shade);
}

// Stores the text colour in the theme but only returns the label colour, which the caller needs
// for the tool bar's labels.
QColor PageSet::showTextColours(ThemeColours &theme)
{
    const int windowValue = toValue(theme.windowColour);
    theme.textColour = toQColor(theme::textColourOn(windowValue));
    const QColor text = theme.textColour;
    const QColor labels = toQColor(theme::labelColourOn(windowValue));
    calendar->showTextColours(text, labels);
    dataSummary->showTextColour(text);
    patient->setCaptionColours(labels, text);
    detail->showTextColour(text);
    breath->showTextColour(text);

    usageProfile->showLegendColours();
    return labels;
}

} // namespace shell
