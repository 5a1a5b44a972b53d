// What stays on screen when other data replace the loaded ones: the titles, the tool bar's
// patient name and the read-outs of the graph views all belong to the new data.
#include "analysis/BreathPage.h"
#include "analysis/GraphViewsWindowFixture.h"
#include "analysis/DetailPage.h"

#include <QGuiApplication>
#include <QLabel>

#include "common/FileDialogAnswer.h"
#include "common/NamedChild.h"
#include "platform/core/AppPaths.h"
#include "platform/core/IniFile.h"
#include "shell/core/ApplicationTitle.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// The title the window system shows for a window: the application's display name, when one
// was set (it reads as the application's name otherwise), is appended to every window's own
// title unless that title already ends with it.
QString shownTitle(const QWidget &w)
{
    const QString name = QGuiApplication::applicationDisplayName();
    if (name.isEmpty() || name == QCoreApplication::applicationName() || w.windowTitle().endsWith(name))
        return w.windowTitle();
    return w.windowTitle() + QStringLiteral(" \u2014 ") + name;
}

QByteArray namedK5(const QString &name)
{
    data::PatientHeader h = recording_fixture::k5Header();
    h.patientName = name;
    return *data::encodeTdf(h, recording_fixture::k5Recording());
}

} // namespace

class ReloadStateTest : public GraphViewsWindowTest {};
// The pages made over a stub face, as the program shows a file read after another.
class ReloadedPagesTest : public GraphViewsTest {};

TEST_F(ReloadStateTest, TitlesNameOnlyTheFileNowOpen)
{
    TMainForm &f = mainForm();
    const QString first = writeFile(QStringLiteral("first.tdf"), namedK5(QStringLiteral("Bert")));
    const QString second = writeFile(QStringLiteral("second.tdf"), namedK5(QStringLiteral("Carl")));
    ASSERT_EQ(f.ReadTdf(first), 0);
    ASSERT_TRUE(f.Clear_Prev_Action());
    ASSERT_EQ(f.ReadTdf(second), 0);
    EXPECT_TRUE(shownTitle(f).endsWith(": " + second)) << shownTitle(f).toStdString();
    EXPECT_FALSE(shownTitle(f).contains(first));
    EXPECT_EQ(applicationTitle(), second);

    // A dialog's title names no file.
    QDialog dialog(&f);
    dialog.setWindowTitle(QStringLiteral("Pelora"));
    EXPECT_EQ(shownTitle(dialog), "Pelora");

    // Closed: the main window's title names no file either.
    ASSERT_TRUE(f.Clear_Prev_Action());
    EXPECT_FALSE(shownTitle(f).contains(second)) << shownTitle(f).toStdString();
}

TEST_F(ReloadStateTest, ToolbarNamesNoPatientOfTheDataBefore)
{
    TMainForm &f = mainForm();
    ASSERT_EQ(f.ReadTdf(writeFile(QStringLiteral("bert.tdf"), namedK5(QStringLiteral("Bert")))), 0);
    EXPECT_EQ(f.Labelpat()->text(), "Bert");
    ASSERT_TRUE(f.Clear_Prev_Action());
    EXPECT_TRUE(f.Labelpat()->text().isEmpty());
    ASSERT_EQ(f.ReadTdf(writeFile(QStringLiteral("nameless.tdf"), namedK5(QString()))), 0);
    EXPECT_TRUE(f.Labelpat()->text().isEmpty());
}

// A K3 read out while running: its one detail session has no end record yet.
QByteArray runningK3(double start, int seconds)
{
    using recording_fixture::timeWord;
    using recording_fixture::valueWord;
    data::LoadedDataSet set = log_fixture::dataSet(device::DeviceModel::PeloraK3);
    set.loadComplianceWords({qint32(valueWord(0, 0)), qint32(valueWord(21, 2025)), qint32(valueWord(18, 2)),
                             qint32(timeWord(3, start)), qint32(timeWord(4, start + 2.0 / 24)), qint32(valueWord(19, 100))},
                            true);
    log_fixture::setDetail(set, log_fixture::DetailLog().start(start, 20).cpap(100).flow(seconds).bytes());
    data::PatientHeader h;
    h.patientName = QStringLiteral("Dora");
    h.firmware = QStringLiteral("PK3 1.24");
    return *data::encodeTdf(h, set);
}

TEST_F(ReloadedPagesTest, ReadOutsOfTheDataBeforeDoNotStay)
{
    PagesOnStub &f = loaded(&shell::PageSet::detail);
    const double t = recording_fixture::defaultNights().first().start + 75.0 / 86400;
    clickLine(namedChild<QTreeWidget>(*f.set.detail, "TreeView2"), lineOf(f.set.detail->treeLines(), 2, 0));
    sendMouse(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeLeakPlot"), QEvent::MouseMove, pointAt(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeLeakPlot"), t), Qt::NoButton, {});
    ASSERT_FALSE(namedChild<QLabel>(*f.set.detail, "LabelValuesT")->text().isEmpty());
    ASSERT_NE(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeSpO2Plot")->xCursorPosition(), 0);

    f.set.pageControl->setCurrentWidget(f.set.graphs);
    settle();
    clickLine(namedChild<QTreeWidget>(*f.set.graphs, "TreeView1"), lineOf(f.set.breath->treeLines(), 2, 0));
    sendMouse(namedChild<Tsp_XYPlot>(*f.set.breath, "PresPlot"), QEvent::MouseMove, pointAt(namedChild<Tsp_XYPlot>(*f.set.breath, "PresPlot"), t), Qt::NoButton, {});
    ASSERT_FALSE(namedChild<QLabel>(*f.set.breath, "TimeLabel")->text().isEmpty());

    // Other data of the same nights: no time, value or cursor of the data before stays.
    ASSERT_TRUE(f.commands->mayClear());
    ASSERT_EQ(f.read(f.writeFile(QStringLiteral("carl.tdf"), namedK5(QStringLiteral("Carl")))), 0);
    settle();
    EXPECT_TRUE(namedChild<QLabel>(*f.set.detail, "LabelValuesT")->text().isEmpty());
    EXPECT_TRUE(namedChild<QLabel>(*f.set.breath, "TimeLabel")->text().isEmpty());
    for (Tsp_XYPlot *p : {namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimePresPlot"), namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeFlowPlot"), namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeLeakPlot"), namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeSpO2Plot"), namedChild<Tsp_XYPlot>(*f.set.breath, "PresPlot"),
                          namedChild<Tsp_XYPlot>(*f.set.breath, "LeakPlot"), namedChild<Tsp_XYPlot>(*f.set.breath, "BreaPlot"), namedChild<Tsp_XYPlot>(*f.set.breath, "SpO2Plot")})
        EXPECT_EQ(p->xCursorPosition(), 0) << p->objectName().toStdString();
}


TEST_F(ReloadedPagesTest, TheDetailPageShowsTheDatesOfTheFileNowOpen)
{
    PagesOnStub &f = loaded(&shell::PageSet::detail);
    const double k5Start = recording_fixture::defaultNights().first().start;
    EXPECT_DOUBLE_EQ(namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimePresPlot")->bottomAxis().min(), k5Start);

    const double start = log_fixture::at(2025, 6, 10, 22, 0, 0);
    ASSERT_TRUE(f.commands->mayClear());
    ASSERT_EQ(f.read(f.writeFile(QStringLiteral("dora.tdf"), runningK3(start, 90))), 0);
    f.set.pageControl->setCurrentWidget(f.set.detail);
    settle();
    ASSERT_TRUE(f.set.pageControl->isTabVisible(f.set.pageControl->indexOf(f.set.detail)));
    for (Tsp_XYPlot *p : {namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimePresPlot"), namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeFlowPlot"), namedChild<Tsp_XYPlot>(*f.set.detail, "RealTimeLeakPlot")}) {
        SCOPED_TRACE(p->objectName().toStdString());
        EXPECT_DOUBLE_EQ(p->bottomAxis().min(), start);
        EXPECT_EQ(seconds(start, p->bottomAxis().max()), 90);
    }
    // The tree's session runs as long as its records.
    EXPECT_TRUE(namedChild<QTreeWidget>(*f.set.detail, "TreeView2")->topLevelItem(0)->child(0)->text(0).contains("<< 00 h:02 >>"))
        << namedChild<QTreeWidget>(*f.set.detail, "TreeView2")->topLevelItem(0)->child(0)->text(0).toStdString();
}

namespace {

// A K3 of two whole nights and a third the device was still recording.
QByteArray incompleteK3()
{
    using recording_fixture::timeWord;
    using recording_fixture::valueWord;
    const double n1 = log_fixture::at(2025, 6, 10, 22, 54), n2 = log_fixture::at(2025, 6, 11, 23, 10),
                 n3 = log_fixture::at(2025, 6, 12, 22, 30);
    data::LoadedDataSet set = log_fixture::dataSet(device::DeviceModel::PeloraK3);
    QList<qint32> words{qint32(valueWord(0, 0)), qint32(valueWord(21, 2025)), qint32(valueWord(18, 2))};
    for (double n : {n1, n2, n3})
        words << qint32(timeWord(3, n)) << qint32(timeWord(4, n + 0.25)) << qint32(valueWord(19, 100));
    set.loadComplianceWords(words, true);
    log_fixture::DetailLog log;
    log.start(n1, 20).cpap(100).flow(3600).end(n1 + 3600.0 / 86400).start(n2, 20).cpap(110).flow(1800);
    log.start(n3, 20).cpap(110).flow(1248);
    log_fixture::setDetail(set, log.bytes());
    data::PatientHeader h;
    h.patientName = QStringLiteral("Schröder");
    h.firmware = QStringLiteral("PK3 1.24");
    return *data::encodeTdf(h, set);
}

} // namespace

// In German and Swedish, as a person sees it: the detail page of a K3 read out while running, in
// the room a window of 1024 x 740 leaves it. The pictures are kept in the folder
// PELORA_SCREENSHOTS names, else in the test's own.
TEST_F(ReloadedPagesTest, ScreenshotsOfTheDetailPage)
{
    const QTemporaryDir own;
    const QString folder = shotFolder(own);
    for (int lan : {0x0007, 0x001D}) {
        SCOPED_TRACE(lan);
        PagesOnStub &f = pagesOnStub(testing_support::pageRoomOf(QSize(1024, 740)), lan);
        ASSERT_EQ(f.read(QStringLiteral("schroeder.tdf"), incompleteK3()), 0);
        f.show(f.set.detail);
        namedChild<QTreeWidget>(*f.set.detail, "TreeView2")->expandAll();
        settle();
        const QImage detail = f.owner.grab().toImage();
        EXPECT_EQ(detail.size(), testing_support::pageRoomOf(QSize(1024, 740)));
        const QString key = LanguageTable::columnKeyOf(lan);
        EXPECT_TRUE(detail.save(QDir(folder).filePath(QStringLiteral("detail-incomplete_%1.png").arg(key))));
        // The night the device was still recording is one day of the tree, shown with the others.
        EXPECT_EQ(namedChild<QTreeWidget>(*f.set.detail, "TreeView2")->topLevelItem(0)->childCount(), 3);
    }
}

// In German and Swedish, as a person sees them: the question before a richer file is replaced
// and the port chooser with its configured port missing, over the window that read a K3 while
// it was running.
TEST_F(ReloadStateTest, ScreenshotsOfTheQuestions)
{
    const QTemporaryDir own;
    const QString folder = shotFolder(own);
    for (const char *lan : {"0x0007", "0x001D"}) {
        SCOPED_TRACE(lan);
        form.reset();
        platform::IniFile(platform::AppPaths::iniPath()).writeString("Config", "LAN", QLatin1String(lan));
        TMainForm &f = mainForm();
        f.resize(1024, 740);
        f.show();
        ASSERT_EQ(f.ReadTdf(writeFile(QStringLiteral("schroeder.tdf"), incompleteK3())), 0);
        settle();
        // Save As onto a file holding more nights and its detail log.
        QDir().mkpath(dir.filePath("Patients"));
        const QString richer = writeFile(QStringLiteral("Patients/Schroeder_A12343.TDF"), recording_fixture::k5File());
        testing_support::ModalScript script;
        script.then(testing_support::chooseFile(richer));
        QString question;
        script.then([&](QDialog &d) {
            d.show();
            settle();
            question = testing_support::dialogText(d);
            EXPECT_TRUE(d.grab().save(QDir(folder).filePath(QStringLiteral("replace-question_%1.png").arg(QLatin1String(lan)))));
            return 7;
        });
        script.thenReturn(QDialog::Rejected);
        f.SaveAs1Click(f.SaveAs1());
        // The question names the file and says what it holds beyond the data saved over it.
        EXPECT_TRUE(question.contains(richer)) << question.toStdString();
        EXPECT_GE(question.count(QLatin1Char('\n')), 2) << question.toStdString();

        f.serialPortName() = QStringLiteral("/dev/ttyUSB7");
        QString chosen;
        script.then([&](QDialog &d) {
            d.show();
            settle();
            if (const auto *list = d.findChild<QComboBox *>(QStringLiteral("portList")))
                chosen = list->currentText();
            EXPECT_TRUE(d.grab().save(QDir(folder).filePath(QStringLiteral("port-chooser_%1.png").arg(QLatin1String(lan)))));
            return int(QDialog::Rejected);
        });
        f.SerPort()->trigger();
        EXPECT_TRUE(script.allUsed());
        // The configured port is offered though the system lists it no more.
        EXPECT_EQ(chosen, "/dev/ttyUSB7");
    }
}
