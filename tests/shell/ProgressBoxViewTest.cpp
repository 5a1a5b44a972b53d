// The window's progress box as the transfers, the card import and the long loads show it through
// one view: it locks the menus, tool bar and pages but not itself, keeps the size it is given
// (wider only for a text that needs it), tells its Cancel, and unlocks however it is hidden.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include "platform/ProgressBox.h"

namespace {

// A window with a menu bar and a page beside its progress box (a plain message box, which sizes
// itself at every layout request unless the view keeps it).
struct BoxInWindow {
    QWidget window;
    QMenuBar *menus = new QMenuBar(&window);
    QWidget *page = new QWidget(&window);
    QMessageBox *box = new QMessageBox(QMessageBox::Information, QString(), QString(), QMessageBox::NoButton, &window);
    QLabel *hourGlass = new QLabel(box);
    QLabel *text = new QLabel(box);
    QPushButton *cancel = new QPushButton(QStringLiteral("Cancel"), box);
    platform::ProgressBoxView view{box, hourGlass, text, cancel, {menus, page}};

    BoxInWindow()
    {
        hourGlass->setGeometry(50, 20, 32, 32);
        text->move(92, 20);
        window.resize(600, 400);
        window.show();
    }
    bool locked() const { return !menus->isEnabled() && !page->isEnabled(); }
    bool unlocked() const { return menus->isEnabled() && page->isEnabled(); }
};

TEST(ProgressBoxView, ShowsWhatItIsToldAndUnlocksHoweverItIsHidden)
{
    struct Case {
        const char *what;
        bool lockNow;
        bool withCancel;
    };
    const Case cases[] = {
        {"a transfer: locked, with Cancel", true, true},
        {"a file's load: no Cancel, locked by the load itself", false, false},
        {"a card import: locked, with Cancel", true, true},
        {"the erase wait: no Cancel, the window locked already", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BoxInWindow w;
        w.view.show({.title = QStringLiteral("Pelora"), .text = QStringLiteral("PeloraK5: Loading"), .size = QSize(300, 130),
                     .withCancel = c.withCancel},
                    c.lockNow);
        EXPECT_TRUE(w.view.isShown());
        EXPECT_TRUE(w.box->isVisible());
        // The box, the window's own child, keeps taking input while the rest is locked.
        EXPECT_TRUE(w.box->isEnabled());
        EXPECT_EQ(w.locked(), c.lockNow);
        EXPECT_EQ(w.unlocked(), !c.lockNow);
        EXPECT_EQ(w.box->windowTitle(), QStringLiteral("Pelora"));
        EXPECT_EQ(w.text->text(), QStringLiteral("PeloraK5: Loading"));
        EXPECT_TRUE(w.hourGlass->isVisible());
        EXPECT_FALSE(w.hourGlass->pixmap().isNull());
        EXPECT_EQ(w.cancel->isVisible(), c.withCancel);
        EXPECT_EQ(w.view.cancelShown(), c.withCancel);
        EXPECT_EQ(w.box->size(), QSize(300, 130));
        EXPECT_FALSE(w.view.frame().isEmpty());

        w.view.lockWindow(true);
        w.view.hide();
        EXPECT_FALSE(w.box->isVisible());
        EXPECT_FALSE(w.view.isShown());
        EXPECT_TRUE(w.unlocked());
        EXPECT_TRUE(w.view.frame().isEmpty());
        // Hidden again (the work's guard after the load hid it): still unlocked, nothing shown.
        w.view.lockWindow(true);
        w.view.hide();
        EXPECT_TRUE(w.unlocked());
    }
}

TEST(ProgressBoxView, KeepsItsSizeUnlessItsTextNeedsMore)
{
    BoxInWindow w;
    const QString longText = QStringLiteral("PeloraK6: Clear logs, a caption far longer than the box is wide\n70 s");
    struct Case {
        const char *what;
        QString text;
        int margin;
        bool widened;
    };
    const Case cases[] = {
        {"short words in the erase wait's box", QStringLiteral("70 s"), 20, false},
        {"long words widen the erase wait's box", longText, 20, true},
        {"a box of a fixed size keeps it", longText, -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        w.view.show({.text = c.text, .size = QSize(170, 90), .withCancel = false, .marginPastText = c.margin}, false);
        const int needed = w.text->x() + w.text->width() + 20;
        EXPECT_EQ(w.box->height(), 90);
        EXPECT_EQ(w.box->width(), c.widened ? needed : 170);
        if (c.widened) {
            EXPECT_GT(needed, 170);
        }
        // A layout request (the box's own text set, a style change) leaves the size as shown.
        const QSize shown = w.box->size();
        QEvent request(QEvent::LayoutRequest);
        QApplication::sendEvent(w.box, &request);
        EXPECT_EQ(w.box->size(), shown);
        w.view.hide();
    }
}

TEST(ProgressBoxView, TellsItsCancelAndGreysItWhenAsked)
{
    BoxInWindow w;
    int cancels = 0;
    QObject::connect(&w.view, &platform::ProgressView::cancelled, [&] { ++cancels; });
    w.view.show({.text = QStringLiteral("Loading"), .size = QSize(300, 130)});
    w.cancel->click();
    EXPECT_EQ(cancels, 1);
    // The download greys it at once; the next showing answers again.
    w.view.setCancelEnabled(false);
    EXPECT_FALSE(w.cancel->isEnabled());
    w.view.hide();
    w.view.show({.text = QStringLiteral("Loading"), .size = QSize(300, 130)});
    EXPECT_TRUE(w.cancel->isEnabled());
    // The text follows the work; the same text again changes nothing.
    w.view.setText(QStringLiteral("Download Time: ~25 s"));
    EXPECT_EQ(w.text->text(), QStringLiteral("Download Time: ~25 s"));
    w.view.hide();
}

} // namespace
