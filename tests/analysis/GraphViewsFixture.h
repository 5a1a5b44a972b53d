#pragma once
// The pages with a Pelora K5 recording (detail, breath and SpO2 data) read from a file, made as
// one set over a stub face without the main window, and the pointer and tree actions of the
// graph view tests.
#include <QApplication>
#include <QDateTime>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

#include "analysis/CalendarPage.h"
#include "analysis/DetailPage.h"
#include "common/PagesOnStub.h"
#include "data_core/RecordingFixture.h"
#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "data/SessionTreeView.h"

// What a user does on the graph views' plots and trees.
struct GraphViewsActions {
    // Lets the plots paint, so that those following another take its range.
    static void settle() { testing_support::PagesOnStub::settle(); }

    // The index of the n-th tree line of a level (0 the patient, 1 days, 2 sessions, 3 lines).
    static int lineOf(const QList<data::TreeLine> &lines, int level, int n = 0)
    {
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].level == level && n-- == 0)
                return int(i);
        ADD_FAILURE() << "no line " << n << " of level " << level;
        return 0;
    }

    // A mouse press on a tree line, as the user selects it.
    static void clickLine(QTreeWidget *tree, int line, Qt::KeyboardModifiers keys = {})
    {
        QTreeWidgetItem *item = sessionTreeItem(*tree, line);
        ASSERT_NE(item, nullptr);
        for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
            p->setExpanded(true);
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, keys, tree->visualItemRect(item).center());
        settle();
    }

    // The pixel of a time on a plot's time axis, at the middle of its field's height.
    static QPoint pointAt(Tsp_XYPlot *plot, double t)
    {
        return QPoint(int(std::lround(plot->bottomAxis().valueToPixel(t))), plot->fieldRect().center().y());
    }

    static void sendMouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers keys)
    {
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::MouseButtons()
                                                                                                          : Qt::MouseButtons(button);
        QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, keys);
        QApplication::sendEvent(w, &event);
    }

    static void doubleClick(QWidget *w, QPoint at, Qt::KeyboardModifiers keys = {})
    {
        sendMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, keys);
        sendMouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, keys);
        sendMouse(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton, keys);
        sendMouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, keys);
        settle();
    }

    // A left drag from one point to another with keys held.
    static void drag(QWidget *w, QPoint from, QPoint to, Qt::KeyboardModifiers keys = {})
    {
        sendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, keys);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(w->mapToGlobal(to)), Qt::NoButton, Qt::LeftButton, keys);
        QApplication::sendEvent(w, &move);
        sendMouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, keys);
        settle();
    }

    // Where pictures for a person to look at are kept: the folder PELORA_SCREENSHOTS names, else
    // the test's own.
    static QString shotFolder(const QTemporaryDir &own)
    {
        const QString named = qEnvironmentVariable("PELORA_SCREENSHOTS");
        return named.isEmpty() ? own.path() : named;
    }

    // Whole seconds from a to b.
    static qint64 seconds(double a, double b) { return platform::DateTime::wholeSecondsBetween(a, b); }
};

class GraphViewsTest : public ::testing::Test, protected GraphViewsActions {
protected:
    using PagesOnStub = testing_support::PagesOnStub;

    // The time the program reads from its clock: 13 December 2026, 9:00.
    void SetUp() override
    {
        platform::Clock::setSource([] { return QDateTime(QDate(2026, 12, 13), QTime(9, 0)); });
    }
    void TearDown() override
    {
        on.reset();
        platform::Clock::setSource({});
    }

    // The pages shown at a size with the recording loaded.
    PagesOnStub &loaded(std::nullptr_t = nullptr, QSize size = QSize(1280, 860),
                        const QList<recording_fixture::Night> &nights = recording_fixture::defaultNights())
    {
        PagesOnStub &f = pagesOnStub(size);
        EXPECT_EQ(f.read(QStringLiteral("bert.tdf"), recording_fixture::k5File(nights)), 0);
        settle();
        return f;
    }
    // The same with a page on view (a page of the set, of whatever page class).
    template <typename Page>
    PagesOnStub &loaded(Page *shell::PageSet::*page, QSize size = QSize(1280, 860),
                        const QList<recording_fixture::Night> &nights = recording_fixture::defaultNights())
    {
        PagesOnStub &f = loaded(nullptr, size, nights);
        f.show(f.set.*page);
        return f;
    }
    // The pages made afresh at a size in a language, shown when asked.
    PagesOnStub &pagesOnStub(QSize size = QSize(1280, 860), int languageId = LanguageTable::kEnglishId, bool shown = true)
    {
        on.reset();
        on = std::make_unique<PagesOnStub>(size, languageId, shown);
        return *on;
    }

    std::unique_ptr<PagesOnStub> on;
};
