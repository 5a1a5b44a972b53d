#pragma once
// The texts a window shows, by control and kind, for the tests that hold two windows' texts
// side by side (a language change against a start in that language, one language against
// another).
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>

#include "platform/plot/Tsp_XYPlot.h"

using ShownTexts = QMap<QString, QString>;

// A control the window shows, on whichever of its tab pages the user chooses.
inline bool shownOnSomePage(const QWidget *c, const QWidget &window)
{
    for (const QWidget *w = c; w && w != &window; w = w->parentWidget())
        if (w->isHidden() && !qobject_cast<const QStackedWidget *>(w->parentWidget()))
            return false;
    return true;
}

// The named controls the window shows on some page; Qt's own inner controls left out.
inline QList<QWidget *> shownNamedControls(const QWidget &window)
{
    QList<QWidget *> shown;
    for (QWidget *c : window.findChildren<QWidget *>())
        if (!c->objectName().isEmpty() && !c->objectName().startsWith(QLatin1String("qt_")) && shownOnSomePage(c, window))
            shown << c;
    return shown;
}

// What a control says of itself, under "<name> <kind>": a label's or a button's text, a group
// box's title, its tabs' texts (" (hidden)" after a hidden tab's with markHiddenTabs), a plot's
// axis captions, a grid's column headers and its hint.
inline void addOwnTexts(ShownTexts &t, const QString &name, QWidget *c, bool markHiddenTabs)
{
    if (auto *l = qobject_cast<const QLabel *>(c))
        t.insert(name + " text", l->text());
    if (auto *b = qobject_cast<const QAbstractButton *>(c))
        t.insert(name + " text", b->text());
    if (auto *g = qobject_cast<const QGroupBox *>(c))
        t.insert(name + " title", g->title());
    if (auto *tabs = qobject_cast<const QTabWidget *>(c))
        for (int i = 0; i < tabs->count(); ++i)
            t.insert(name + " tab " + tabs->widget(i)->objectName(),
                     tabs->tabText(i) + (markHiddenTabs && !tabs->isTabVisible(i) ? " (hidden)" : ""));
    if (auto *p = qobject_cast<Tsp_XYPlot *>(c)) {
        t.insert(name + " left axis", p->leftAxis().caption());
        t.insert(name + " bottom axis", p->bottomAxis().caption());
    }
    if (auto *grid = qobject_cast<const QTableWidget *>(c))
        for (int col = 0; col < grid->columnCount(); ++col)
            if (const QTableWidgetItem *h = grid->horizontalHeaderItem(col))
                t.insert(name + " header " + QString::number(col), h->text());
    t.insert(name + " hint", c->toolTip());
}
