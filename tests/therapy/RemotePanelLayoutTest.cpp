// The control panel on the small screens it is used on (800x600, 1024x600, 1024x740): for every
// family and mode, opened from the main window (before, with and after the online view) and as
// the program's only window ("/Remote"), the whole window stands on the screen, every control is
// in view or scrolled to, and none covers another.
#include "device/DeviceWindowFixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "therapy/RemoteC.h"
#include "device/RemoteControls.h"
#include "common/CutTexts.h"
#include "common/ShownPart.h"
#include "platform/ColorButton.h"
#include "shell/core/LanguageTable.h"
#include "therapy/RemoteOnlineView.h"
#include "therapy/RemoteSettingsEditor.h"
#include "therapy/core/OnlineSample.h"
#include "therapy/core/RemoteLayoutFit.h"
#include "therapy/core/RemoteShared.h"

using namespace device_test;
using devsim::Model;
using testing_support::ModalScript;

namespace {

using testing_support::drawnIn;
using testing_support::scrollingParent;
using testing_support::shownPart;

// The screens of this program are three small ones side by side; the offscreen platform takes
// them from its configuration, which has to be chosen before the application starts.
const bool kScreensChosen = [] {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + PANEL_SCREENS_FILE);
    return true;
}();

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}


// The window's own controls on show: not the scroll area that may hold them, nor Qt's parts.
QList<QWidget *> shownControls(TRemote &r)
{
    QList<QWidget *> controls;
    for (QWidget *w : r.findChildren<QWidget *>()) {
        if (!w->isVisibleTo(&r) || w->isWindow() || w->size().isEmpty() || w->objectName().isEmpty()
            || w->objectName().startsWith(QLatin1String("qt_")) || qobject_cast<QScrollArea *>(w))
            continue;
        if (const QScrollArea *area = scrollingParent(w, &r); area && area->widget() == w)
            continue;
        controls << w;
    }
    return controls;
}

// The mode group stands over the settings group: what is in one is in the other.
bool standsIn(const QWidget *w, const QWidget *group, const TRemote &r)
{
    if (group->isAncestorOf(w))
        return true;
    const QWidget *mode = r.settingsEditor->pk6Mode;
    return group == r.settingsEditor->CPAPSet && (w == mode || mode->isAncestorOf(w));
}

// The frame within the screen's free area; every control whole in view or scrolled to; none on another.
void expectWholeAndApart(TRemote &r)
{
    const QRect free = r.screen()->availableGeometry();
    EXPECT_TRUE(free.contains(r.frameGeometry()))
        << "window " << r.frameGeometry().width() << "x" << r.frameGeometry().height() << " at " << r.frameGeometry().x() - free.x()
        << "," << r.frameGeometry().y() - free.y() << " on " << free.width() << "x" << free.height();
    const QList<QWidget *> controls = shownControls(r);
    QStringList faults;
    for (QWidget *w : controls)
        if (const QString unreachable = testing_support::unreachablePart(w, &r, settle); !unreachable.isEmpty())
            faults << unreachable;
    for (QWidget *a : controls)
        for (QWidget *b : controls) {
            if (a->objectName() >= b->objectName() || standsIn(a, b, r) || standsIn(b, a, r))
                continue;
            // The online button stands in the place of Refresh, which takes no click while the device runs.
            const QWidget *refresh = r.Connexionbt, *online = r.onlineView->OnlineBtn;
            if ((a == refresh && b == online) || (a == online && b == refresh))
                continue;
            if (drawnIn(a, &r).intersects(drawnIn(b, &r)))
                faults << a->objectName() + QStringLiteral(" on ") + b->objectName();
        }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

struct Look {
    const char *name;
    Model model;
    std::map<int, int32_t> points;
};

// Every family in each of its modes.
const Look kLooks[] = {
    {"K1", Model::K1, {}},
    {"K2", Model::K2, {}},
    {"K3", Model::K3, {}},
    {"K4", Model::K4, {}},
    {"K5-cpap", Model::K5, {}},
    {"K5-qmode", Model::K5, {{19, 3}, {17, 50}, {18, 100}}},
    {"K6-cpap", Model::K6, {}},
    {"K6-bilevel", Model::K6, {{19, 1}}},
    {"K7-cpap", Model::K7, {}},
    {"K7-bilevel", Model::K7, {{19, 1}}},
};

const char *const kScreens[] = {"800x600", "1024x600", "1024x740"};
const char *const kLanguages[] = {"0x0009", "0x000B"};

} // namespace

class RemotePanelLayoutTest : public DeviceWindowTest {
protected:
    void TearDown() override
    {
        therapy::qmodeRestoreState() = {};
        DeviceWindowTest::TearDown();
        QApplication::setApplicationDisplayName(QString());
    }
    static QScreen *screenNamed(const char *name)
    {
        for (QScreen *s : QGuiApplication::screens())
            if (s->name() == QLatin1String(name))
                return s;
        ADD_FAILURE() << "no screen " << name << ": the program runs on the screens of PanelScreens.json";
        return QGuiApplication::primaryScreen();
    }
    // The device of the look, stopped, or running with its ramp on (the remaining ramp time shows).
    devsim::DeviceSimulator &startLook(const Look &look, bool running)
    {
        startDevice(look.model);
        for (const auto &[n, v] : look.points)
            sim->setPoint(n, v);
        if (running)
            for (const auto &[n, v] : {std::pair{86, 1}, std::pair{36, 1}, std::pair{38, 12}})
                sim->setPoint(n, v);
        return *sim;
    }
    static void inRemote(ModalScript &script, const std::function<void(TRemote &)> &inside)
    {
        script.then([inside](QDialog &d) {
            auto *remote = qobject_cast<TRemote *>(&d);
            EXPECT_NE(remote, nullptr) << d.objectName().toStdString() << ": " << testing_support::dialogText(d).toStdString();
            if (remote) {
                remote->show();
                settle();
                inside(*remote);
                remote->hide();
            }
            return 0;
        });
    }
    // The panel opened from the main window standing on the screen: it opens on that screen.
    void openFromMainWindow(QScreen *screen, const std::function<void(TRemote &)> &inside)
    {
        TMainForm &f = mainForm();
        f.setScreen(screen);
        f.move(screen->availableGeometry().topLeft());
        f.serialPortName() = port();
        ModalScript script;
        inRemote(script, [&](TRemote &r) {
            EXPECT_EQ(r.screen(), screen);
            inside(r);
        });
        f.CallRemote(&f);
        EXPECT_TRUE(script.allUsed());
        form.reset();
    }
};

TEST_F(RemotePanelLayoutTest, EveryControlOfTheMainProgramsPanelIsInViewOrScrolledToAndApart)
{
    for (const char *language : kLanguages)
        for (const char *screenName : kScreens)
            for (const Look &look : kLooks) {
                SCOPED_TRACE(std::string(language) + " " + screenName + " " + look.name);
                setStartLanguage(QLatin1String(language));
                startLook(look, false);
                openFromMainWindow(screenNamed(screenName), [](TRemote &r) { expectWholeAndApart(r); });
            }
}

TEST_F(RemotePanelLayoutTest, RunningBeforeWithAndAfterTheOnlineViewEveryControlIsInViewOrScrolledToAndApart)
{
    for (const char *language : kLanguages)
        for (const char *screenName : kScreens)
            for (const Look &look : kLooks) {
                // A running K1 ends the panel at once.
                if (look.model == Model::K1)
                    continue;
                SCOPED_TRACE(std::string(language) + " " + screenName + " " + look.name);
                setStartLanguage(QLatin1String(language));
                startLook(look, true);
                openFromMainWindow(screenNamed(screenName), [&](TRemote &r) {
                    {
                        SCOPED_TRACE("running, before the online view");
                        expectWholeAndApart(r);
                    }
                    if (!therapy::hasOnlineView(therapy::DeviceModel(int(look.model))))
                        return;
                    r.onlineView->OnlineBtn->click();
                    settle();
                    ASSERT_TRUE(therapy::remoteUnitState().onlineSessionActive);
                    {
                        SCOPED_TRACE("in the online view");
                        expectWholeAndApart(r);
                    }
                    r.onlineView->OnlineBtn->click();
                    settle();
                    ASSERT_FALSE(therapy::remoteUnitState().onlineSessionActive);
                    SCOPED_TRACE("after the online view");
                    expectWholeAndApart(r);
                });
            }
}

// A device that stops on its own while the online view is shown: the re-read ends the view and
// the window takes back the size it had before it, with no empty band under its buttons.
TEST_F(RemotePanelLayoutTest, TheOnlineViewEndedByTheDeviceStoppingLeavesNoEmptyBand)
{
    for (const char *screenName : kScreens)
        for (const Look &look : kLooks) {
            if (!therapy::hasOnlineView(therapy::DeviceModel(int(look.model))))
                continue;
            SCOPED_TRACE(std::string(screenName) + " " + look.name);
            startLook(look, true);
            openFromMainWindow(screenNamed(screenName), [&](TRemote &r) {
                const QSize before = r.size();
                const int bandBefore = before.height() - r.buttonsBottom();
                r.onlineView->OnlineBtn->click();
                settle();
                ASSERT_TRUE(therapy::remoteUnitState().onlineSessionActive);
                // The user has scrolled down to the curves, where the screen is too low for them all.
                r.panelScroll->verticalScrollBar()->setValue(r.panelScroll->verticalScrollBar()->maximum());
                sim->setPoint(86, 0);
                {
                    // The stop on the device's own keys is told before the window takes its new look.
                    ModalScript told;
                    told.then([](QDialog &d) {
                        EXPECT_TRUE(testing_support::dialogText(d).contains(QStringLiteral("started or stopped on its own keys")))
                            << testing_support::dialogText(d).toStdString();
                        return int(QDialog::Accepted);
                    });
                    r.Timer2Timer(&r);
                    settle();
                }
                ASSERT_FALSE(therapy::remoteUnitState().onlineSessionActive);
                EXPECT_FALSE(r.onlineView->OnlineFlowPlot->isVisibleTo(&r));
                EXPECT_EQ(r.size(), before) << r.width() << "x" << r.height();
                // Under the buttons' row no more room than before the view.
                EXPECT_LE(r.height() - r.buttonsBottom(), bandBefore);
                EXPECT_EQ(r.panelControls->mapTo(&r, QPoint(0, 0)), QPoint(0, 0));
                expectWholeAndApart(r);
            });
        }
}

// The widest looks of the panel in every language on the smallest screen: the whole panel stands on
// it without scrolling and no text is cut, however long the language's captions.
TEST_F(RemotePanelLayoutTest, EveryLanguagesPanelStandsWholeOnTheSmallestScreenWithNoTextCut)
{
    LanguageTable table;
    ASSERT_TRUE(table.loadFromBytes(LanguageTable::builtInBytes()));
    const QList<int> languages = table.languageIds();
    ASSERT_EQ(languages.size(), 11);
    const std::map<std::string, const Look *> looks = [] {
        std::map<std::string, const Look *> m;
        for (const Look &look : kLooks)
            m[look.name] = &look;
        return m;
    }();
    for (const int language : languages)
        for (const char *lookName : {"K7-bilevel", "K5-qmode", "K2"})
            for (const bool running : {false, true}) {
                const Look &look = *looks.at(lookName);
                const QString key = LanguageTable::columnKeyOf(language);
                SCOPED_TRACE(key.toStdString() + " 800x600 " + look.name + (running ? " running" : ""));
                setStartLanguage(key);
                startLook(look, running);
                openFromMainWindow(screenNamed("800x600"), [](TRemote &r) {
                    const QSize room = r.screenClientSize();
                    const QSize least = r.leastClientSize();
                    EXPECT_LE(least.width(), room.width()) << "the panel needs " << least.width() << " of " << room.width();
                    EXPECT_LE(least.height(), room.height()) << "the panel needs " << least.height() << " of " << room.height();
                    EXPECT_FALSE(r.panelScroll->horizontalScrollBar()->isVisible());
                    EXPECT_FALSE(r.panelScroll->verticalScrollBar()->isVisible());
                    QStringList cut = testing_support::cutTexts(&r);
                    // The online button stands in the place of Refresh, which takes no click while the device runs.
                    if (r.onlineView->OnlineBtn->isVisible())
                        cut.removeIf([&](const QString &t) { return t.startsWith(r.Connexionbt->objectName() + QLatin1Char(':')); });
                    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
                });
            }
}

TEST_F(RemotePanelLayoutTest, EveryControlOfTheRemoteOnlyWindowIsInViewAndApart)
{
    for (const char *language : kLanguages)
        for (const char *screenName : kScreens)
            for (const Look &look : kLooks)
                for (const bool running : {false, true}) {
                // A running K1 ends the panel at once.
                if (running && look.model == Model::K1)
                    continue;
                SCOPED_TRACE(std::string(language) + " " + screenName + " " + look.name + (running ? " running" : ""));
                setStartLanguage(QLatin1String(language));
                startLook(look, running);
                const QPoint corner = screenNamed(screenName)->availableGeometry().topLeft() + QPoint(20, 20);
                ModalScript script;
                inRemote(script, [&](TRemote &r) {
                    EXPECT_EQ(r.screen()->name(), QLatin1String(screenName));
                    expectWholeAndApart(r);
                    // The settings the device holds are all there to be seen: the whole group shows.
                    EXPECT_EQ(shownPart(r.settingsEditor->CPAPSet, &r), drawnIn(r.settingsEditor->CPAPSet, &r));
                });
                mainForm({"/Remote", QStringLiteral("/port:") + port(),
                          QStringLiteral("/pos:%1,%2").arg(corner.x()).arg(corner.y())});
                EXPECT_TRUE(script.allUsed());
                form.reset();
                QApplication::setApplicationDisplayName(QString());
            }
}

// The layout checks its places against the window's own controls: each name it knows is one
// control of the window, standing in the group the layout places it in.
TEST_F(RemotePanelLayoutTest, TheLayoutsNamesAndGroupsAreTheWindows)
{
    startLook(kLooks[std::size(kLooks) - 1], false);
    openFromMainWindow(screenNamed("1024x740"), [](TRemote &r) {
        using G = therapy::RemoteGroup;
        const therapy::RemoteControls<const char *> &names = therapy::remoteControlNames();
        const std::map<G, QString> groupNames{{G::CPAPSet, names.CPAPSet},       {G::pk6Mode, names.pk6Mode},
                                              {G::MemoryInfo, names.MemoryInfo}, {G::HourMeter, names.HourMeter},
                                              {G::DateTimeBox, names.DateTimeBox}};
        therapy::forEachRemoteControl(
            [&](const char *name, G group) {
                const QList<QWidget *> found = r.findChildren<QWidget *>(QLatin1String(name));
                ASSERT_EQ(found.size(), 1) << name;
                const QWidget *parent = found.first()->parentWidget();
                if (group == G::Window)
                    EXPECT_EQ(parent, r.panelControls) << name;
                else
                    EXPECT_EQ(parent->objectName(), groupNames.at(group)) << name;
            },
            names, therapy::remoteControlGroups());
    });
}
