/*
 * Rewrites the captions of a menu bar and its submenus one level at a time, and lets F10 activate
 * the bar. Captions are read back from the actions, so a repeated pass starts from texts that may
 * already be marked.
 */
#include "shell/MenuKeys.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include "shell/core/MenuAccelerators.h"

namespace shell {

namespace {

// The English caption a menu was built with: the letter a Japanese or Chinese caption borrows.
QString latinCaption(const QAction *a)
{
    return a->property("latinCaption").toString();
}

void markLevel(const QList<QAction *> &actions)
{
    QList<QAction *> items;
    // The three lists run parallel: marked is indexed by items, so withAccelerators has to return
    // one caption per entry, in order.
    QStringList captions, fallbacks;
    for (QAction *a : actions) {
        if (a->isSeparator() || a->text().isEmpty())
            continue;
        items << a;
        captions << a->text();
        fallbacks << latinCaption(a);
    }
    const QStringList marked = withAccelerators(captions, fallbacks);
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i]->text() != marked[i])
            items[i]->setText(marked[i]);
        // A submenu gets lists of its own, so a letter used here may recur inside it.
        if (QMenu *sub = items[i]->menu())
            markLevel(sub->actions());
    }
}

} // namespace

void markMenuAccelerators(QMenuBar *bar)
{
    if (bar)
        markLevel(bar->actions());
}

void addMenuBarKey(QMainWindow *window)
{
    auto *key = new QShortcut(QKeySequence(Qt::Key_F10), window);
    key->setObjectName(QStringLiteral("menuBarKey"));
    QObject::connect(key, &QShortcut::activated, window, [window] {
        QMenuBar *bar = window->menuBar();
        for (QAction *a : bar->actions()) {
            // Hidden or disabled menus are passed over; when none qualifies, F10 does nothing.
            if (a->menu() && a->isVisible() && a->isEnabled()) {
                bar->setActiveAction(a);
                return;
            }
        }
    });
}

} // namespace shell
