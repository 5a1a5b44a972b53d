// The report document as a reader sees it: pages and totals, info fields, file name, page
// size, pictures, languages, and the print command's messages.
#include "ReportOnStub.h"

#include <sys/stat.h>

#include "analysis/CalendarPage.h"
#include "analysis/Clips.h"
#include "analysis/UsageProfilePage.h"
#include "TextRecords.h"

#include <QAbstractButton>
#include <QToolButton>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>

#include "data/PatientPage.h"
#include "reports/ReportWriter.h"
#include "reports/core/LogoBox.h"
#include "shell/ReportCommand.h"
#include "shell/WindowServices.h"
#include "shell/UserGuide.h"
#include "shell/core/ProgramIni.h"
#include "common/NamedChild.h"

using namespace testing_support;

namespace {

// Four combinations of the switches are written one after another from the same loaded patient.
// The pages come in a fixed order: the summary, the usage graphs, the usage profile, then a page
// for each clip.
TEST_F(ReportRoomTest, PagesFollowTheSwitchesWithRightTotals)
{
    loadK2();
    testing_support::ReportRoom &f = room();
    // One picture is wider than high and the other higher than wide; with ClipImages on, each is
    // expected on a page of its own.
    f.clips->add(writeJpeg("clip1.jpg", 320, 200));
    f.clips->add(writeJpeg("clip2.jpg", 200, 320));
    struct Case {
        std::initializer_list<std::pair<const char *, const char *>> switches;
        // The text may stand anywhere on its page. The length of the list is also the expected
        // page total, so an empty list means a document without pages.
        QStringList firstLines; // a text of each page, in order
    };
    // The captions are read from the tabs rather than written out, so the expected texts are what
    // the window shows in its current language.
    const QString patient = f.pages().pageControl->tabText(f.pages().pageControl->indexOf(f.pages().patient));
    const QString profile = f.pages().pageControl->tabText(f.pages().pageControl->indexOf(f.pages().usageProfile));
    // UsageGraphsOption alone adds two pages, the graphs and the profile, so the first case gives
    // 1 + 2 = 3 pages. The third gives the summary and two clips, again 3. Each case names the
    // three switches, so none rests on what the case before it left.
    const Case cases[] = {
        {{{"SimplifiedReportOption", "1"}, {"UsageGraphsOption", "1"}, {"ClipImages", "0"}}, {patient, "Usage graphs", profile}},
        {{{"SimplifiedReportOption", "0"}, {"UsageGraphsOption", "0"}, {"ClipImages", "1"}}, {"Clipboard", "Clipboard"}},
        {{{"SimplifiedReportOption", "1"}, {"UsageGraphsOption", "0"}, {"ClipImages", "1"}}, {patient, "Clipboard", "Clipboard"}},
        {{{"SimplifiedReportOption", "0"}, {"UsageGraphsOption", "0"}, {"ClipImages", "0"}}, {}},
    };
    for (const Case &c : cases) {
        setSwitches(c.switches);
        ASSERT_TRUE(f.writeReport());
        // Name and serial number stay the same through the loop, so each report has to replace the
        // one before it at the same path.
        EXPECT_EQ(f.reportPath(), dir.filePath("Anna_SN42.pdf"));
        const QStringList pages = pdfPageTexts(f.reportPath());
        const int total = static_cast<int>(c.firstLines.size());
        if (total == 0) {
            // A document without pages, saved all the same.
            QFile saved(f.reportPath());
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
            EXPECT_TRUE(saved.readAll().startsWith("%PDF-"));
            continue;
        }
        EXPECT_EQ(pdfInfo(f.reportPath()).value("Pages"), QString::number(total));
        // The page count is checked a second time on the extracted texts, and with ASSERT, since
        // the loop below indexes pages up to total.
        ASSERT_EQ(pages.size(), total);
        for (int i = 0; i < total; ++i) {
            EXPECT_TRUE(pages[i].contains(c.firstLines[i])) << i << pages[i].toStdString();
            // Page numbers count from 1 and carry the total: the second of three pages must read
            // "2/3".
            EXPECT_TRUE(pages[i].contains(QStringLiteral("%1/%2").arg(i + 1).arg(total))) << pages[i].toStdString();
            EXPECT_TRUE(pages[i].contains("Anna Maria")) << "header on every page";
            EXPECT_TRUE(pages[i].contains(f.document().state().currentFile)) << "footer names the data file";
        }
    }
}

TEST_F(ReportRoomTest, InfoFieldsNameTheModelAndTabs)
{
    loadK2();
    setSwitches({{"SimplifiedReportOption", "1"}});
    testing_support::ReportRoom &f = room();
    // Under 022 a file made with the usual 0666 comes out as 0644, readable by others. If
    // ReadOther is missing below, the writer itself must have withheld it. The mask holds for the
    // whole process, so the old value is kept to be put back.
    const mode_t umaskBefore = ::umask(022); // one that lets others read new files
    ASSERT_TRUE(f.writeReport());
    ::umask(umaskBefore);
    // The report holds the patient's data: a new one is the clinic's, its group's as the umask lets, never others'.
    EXPECT_EQ(QFile::permissions(f.reportPath()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::ReadGroup);
    const auto info = pdfInfo(f.reportPath());
    const QString prefix = f.on.stub.state.messagePrefix;
    // The literal is checked once here, so the expectations below can be built from prefix without
    // hiding a wrong or empty one.
    EXPECT_EQ(prefix, "PeloraK2:");
    const QString calendar = f.pages().pageControl->tabText(f.pages().pageControl->indexOf(f.pages().calendar));
    EXPECT_EQ(info.value("Title"), prefix + " Report");
    // The subject is expected cut to its first 62 characters. "PeloraK2:", " :" and " Report" take
    // 9 + 2 + 7 = 18 of them, so a caption of up to 44 characters comes through whole.
    EXPECT_EQ(info.value("Subject"), (prefix + " :" + calendar + " Report").left(62));
    const QTabWidget *tabs = f.pages().pageControl;
    EXPECT_EQ(info.value("Keywords"), tabs->tabText(tabs->indexOf(f.pages().patient)) + ", " + calendar + ", "
                                          + tabs->tabText(tabs->indexOf(f.pages().usageProfile)));
    EXPECT_EQ(info.value("Creator"), "Pelora Soft K2 Compliance - 2008");
    // The product logo on the page, written beside the program from the carried picture.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Pelora.jpg")));
    // The spaces around the two numbers make them match as whole columns of the listing; 1218 or
    // 780 would not do.
    EXPECT_TRUE(pdfImages(f.reportPath()).join('\n').contains(" 218    78 "));
}

TEST_F(ReportRoomTest, FileNamesStayInTheReportFolder)
{
    loadK2();
    setSwitches({{"SimplifiedReportOption", "1"}});
    testing_support::ReportRoom &f = room();
    // With this folder present the reports are expected inside it. In the tests that do not make
    // it, they land directly in dir.
    QDir(dir.path()).mkdir("Patients");
    struct Case {
        const char *name;
        const char *serial;
        const char *file;
    };
    // The name, an underscore, the serial number and ".pdf" make the file name, with unsuitable
    // characters turned into underscores. "../../evil" reaches the writer as "....evil" and
    // becomes "____evil"; "a/b" becomes "a_b". With both fields empty only the joining underscore
    // is left. A control character is replaced too, while a letter such as É stays.
    const Case cases[] = {
        {"../../evil", "a/b", "____evil_a_b.pdf"}, // the name field drops "/" itself
        {"", "", "_.pdf"},
        {"..hidden", "x:y*z", "__hidden_x_y_z.pdf"},
        {"Émile", "K\x01", "Émile_K_.pdf"},
    };
    for (const Case &c : cases) {
        namedChild<QLineEdit>(*f.pages().patient, "NameEdit")->setText(QString::fromUtf8(c.name));
        namedChild<QLineEdit>(*f.pages().patient, "SerialNbEdit")->setText(QString::fromLatin1(c.serial));
        ASSERT_TRUE(f.writeReport()) << c.name;
        EXPECT_EQ(f.reportPath(), dir.filePath("Patients/" + QString::fromUtf8(c.file))) << f.reportPath().toStdString();
        EXPECT_TRUE(QFileInfo::exists(f.reportPath()));
    }
    // Four cases and four files: no report took the place of another, and none left a second file
    // beside it.
    EXPECT_EQ(QDir(dir.path() + "/Patients").entryList(QDir::Files).size(), 4);
}

// A name or serial number as long as the fields take still gives a report on disk.
TEST_F(ReportRoomTest, LongNamesStillGiveAReport)
{
    loadK2();
    setSwitches({{"SimplifiedReportOption", "1"}});
    testing_support::ReportRoom &f = room();
    // Each of these characters takes three bytes in UTF-8. Repeated 22 times they are only 88
    // characters but 264 bytes, more than the 255 bytes that common Linux file systems allow a
    // file name, so a limit counted in characters would not be enough.
    const QString japanese = QString::fromUtf8("\xE5\xB1\xB1\xE7\x94\xB0\xE8\x8A\xB1\xE5\xAD\x90"); // four characters
    // 250 letters are below 255 on their own, but with "_SN42.pdf" or "Anna_" and ".pdf" added the
    // name would be 259 bytes long. Whatever the fields keep of such input, the file must still be
    // created.
    const std::pair<QString, QString> cases[] = {
        {QString(250, 'N'), "SN42"}, {"Anna", QString(250, 'S')}, {japanese.repeated(22), japanese.repeated(22)}};
    for (const auto &[name, serial] : cases) {
        namedChild<QLineEdit>(*f.pages().patient, "NameEdit")->setText(name);
        namedChild<QLineEdit>(*f.pages().patient, "SerialNbEdit")->setText(serial);
        ASSERT_TRUE(f.writeReport()) << name.size() << " " << serial.size();
        EXPECT_TRUE(QFileInfo::exists(f.reportPath())) << f.reportPath().toStdString();
        // Shortening must not move the report: its parent has to be dir itself.
        EXPECT_EQ(QFileInfo(f.reportPath()).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
        // The comparison uses what the field kept, not what was typed. However the file name is
        // shortened, its first 20 characters must still be those of the patient's name; a shorter
        // one such as "Anna" must stand there whole.
        EXPECT_TRUE(QFileInfo(f.reportPath()).fileName().startsWith(namedChild<QLineEdit>(*f.pages().patient, "NameEdit")->text().left(20)));
    }
}

TEST_F(ReportRoomTest, PageSizeFollowsTheLocalePaper)
{
    loadK2();
    setSwitches({{"SimplifiedReportOption", "1"}, {"UsageGraphsOption", "1"}});
    // Sizes are in points: 612 x 792 is US Letter and 595 x 842 is A4. The two locales differ only
    // in their territory, so that part decides. Both run in one process and one room, so the paper
    // must be looked up anew for each report.
    for (auto [paper, size] : {std::pair{"qq_US.UTF-8", "612 x 792"}, std::pair{"qq_DE.UTF-8", "595 x 842"}}) {
        ::setenv("LC_PAPER", paper, 1);
        ASSERT_TRUE(room().writeReport());
        const auto info = pdfInfo(room().reportPath());
        // Summary, graphs and profile make three pages, and the fields number them from 1.
        // Comparing only the start leaves open what follows the two figures.
        for (int p = 1; p <= 3; ++p)
            EXPECT_TRUE(info.value(QStringLiteral("Page %1 size").arg(p)).startsWith(QLatin1String(size))) << paper << p;
    }
}

TEST_F(ReportRoomTest, AClipThatIsNoPictureFailsTheReportAndLeavesNothing)
{
    loadK2();
    testing_support::ReportRoom &f = room();
    // A temporary folder of this test alone: other tests make report folders at the same time.
    QTemporaryDir privateTemp;
    const QByteArray oldTemp = qgetenv("TMPDIR");
    // On Unix, Qt takes its temporary folder from TMPDIR, so this must be set before the report is
    // written.
    qputenv("TMPDIR", privateTemp.path().toLocal8Bit());
    QFile broken(dir.filePath("broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The name ends in .jpg but the content is plain text, so the failure has to come from reading
    // the picture and not from its extension.
    broken.write("no picture");
    broken.close();
    f.clips->add(broken.fileName());
    setSwitches({{"SimplifiedReportOption", "1"}, {"ClipImages", "1"}});
    EXPECT_FALSE(f.writeReport());
    // The path is known even when writing fails, which lets the next check look at the very place
    // where the report would have been.
    EXPECT_EQ(f.reportPath(), dir.filePath("Anna_SN42.pdf"));
    EXPECT_FALSE(QFileInfo::exists(f.reportPath()));
    // The private picture folder went with the report.
    EXPECT_TRUE(QDir(privateTemp.path()).entryList({"pelora-report-*"}, QDir::Dirs).isEmpty());
    qputenv("TMPDIR", oldTemp);
}

TEST_F(ReportRoomTest, ProviderLogosAndTheirBoxes)
{
    // These cases show limits of 100 for the width and 60 for the height. 400 by 100 shrinks by
    // 1/4 to 100 by 25, 50 by 200 by 0.3 to 15 by 60, and 80 by 40 fits and keeps its size. The
    // square picture does not keep its proportions: each side is cut to its own limit.
    EXPECT_EQ(reports::logoBox(400, 100), QSizeF(100, 25));
    EXPECT_EQ(reports::logoBox(50, 200), QSizeF(15, 60));
    EXPECT_EQ(reports::logoBox(80, 40), QSizeF(80, 40));
    EXPECT_EQ(reports::logoBox(200, 200), QSizeF(100, 60)); // square: kept as the rule gives it

    loadK2();
    testing_support::ReportRoom &f = room();
    setSwitches({{"SimplifiedReportOption", "1"}, {"UsageGraphsOption", "1"}});
    const QString bmp = writeJpeg("logo.bmp", 400, 100);
    // The logo goes in through the ini file and must take effect at the next writeReport, without
    // the patient being loaded again.
    ProgramIni(ini().path()).setProviderLogo(bmp);
    ASSERT_TRUE(f.writeReport());
    // Converted once, placed on every page; nothing is left in the current or program folder.
    const QStringList logos = pdfImages(f.reportPath()).filter(QRegularExpression(" 400 +100 "));
    // Three pages are written, the summary, the graphs and the profile, and the logo must be
    // listed once for each.
    EXPECT_EQ(logos.size(), 3);
    EXPECT_EQ(QSet<QString>(logos.begin(), logos.end()).size(), 3);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("logo.jpg")));
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("logo.jpg")));

    // A logo file that is no picture fails the report; another extension is left out.
    QFile fake(dir.filePath("fake.JPG"));
    // The upper-case extension must count as a picture's. If the file were passed over for its
    // extension, the report would succeed and the check below would fail.
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("text");
    fake.close();
    ProgramIni(ini().path()).setProviderLogo(fake.fileName());
    EXPECT_FALSE(f.writeReport());
    ProgramIni(ini().path()).setProviderLogo(writeJpeg("logo.png.jpeg", 40, 40));
    // The report is written again after the failure above, so a failed run must leave nothing that
    // stops the next one.
    EXPECT_TRUE(f.writeReport());
}

TEST_F(ReportRoomTest, SummaryPageNotesAndLastSettings)
{
    loadK2();
    testing_support::ReportRoom &f = room();
    // Ten lines go in and the summary page is expected to print the first six. The checks look for
    // "n6" and "n7" because these sit on either side of the cut, and neither is part of another
    // line as "n1" is of "n10".
    namedChild<QPlainTextEdit>(*f.pages().patient, "NotesMemo")->setPlainText("n1\nn2\nn3\nn4\nn5\nn6\nn7\nn8\nn9\nn10");
    setSwitches({{"SimplifiedReportOption", "1"}});
    ASSERT_TRUE(f.writeReport());
    const QString text = pdfText(f.reportPath());
    EXPECT_TRUE(text.contains("n6"));
    EXPECT_FALSE(text.contains("n7"));
    // This writer is made only to ask for its text and writes no file. It gets the same document,
    // services, program and pages as the report, so its wording can be compared with the PDF.
    const QString lastSettings = reports::ReportWriter(f.document(), f.ui(), f.commands->reportProgram(), f.commands->reportPages()).lastSettings();
    EXPECT_TRUE(lastSettings.startsWith(f.texts().text(txt::LASTPressure) + " ("));
    EXPECT_TRUE(text.contains(f.texts().text(txt::LASTPressure)));
}

// The print command: the options, the report, then the viewer or the message.
// The writer speaks through the services it is given, not through the window: their texts, message
// prefix and short date stand in the PDF while the window keeps its own.
TEST_F(ReportRoomTest, TheReportWritesTheTextsAndDatesOfItsServices)
{
    loadK2();
    testing_support::ReportRoom &f = room();
    setSwitches({{"SimplifiedReportOption", "1"}, {"UsageGraphsOption", "1"}, {"ClipImages", "0"}});
    // The texts and the state are copied and only the copies changed. The last two checks of this
    // test then show that the window's own were left as they were.
    TranslatedTexts texts = f.texts();
    texts.setText(txt::REPORT, QStringLiteral("Bericht"));
    texts.setText(txt::UsageGraphs, QStringLiteral("Nutzungsdiagramme"));
    // The tildes mark dates written with this format: the pattern below finds "2008~03~14" but no
    // date with dots, slashes or hyphens.
    texts.languageDateFormat = QStringLiteral("yyyy~MM~dd");
    ConfigState state = f.on.stub.state;
    state.messagePrefix = QStringLiteral("Probe:");
    shell::UiServices ui = f.ui();
    // The services hold pointers to the two local copies, so these must outlive the writer. Being
    // declared before it, they are destroyed after it.
    ui.texts = &texts;
    ui.state = &state;
    reports::ReportWriter report(f.document(), ui, f.commands->reportProgram(), f.commands->reportPages());
    ASSERT_TRUE(report.write());

    EXPECT_EQ(pdfInfo(report.path()).value("Title"), "Probe: Bericht");
    const QStringList pages = pdfPageTexts(report.path());
    // pages[1] is read next: the graphs page, second after the summary.
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[1].contains("Nutzungsdiagramme")) << pages[1].toStdString();
    EXPECT_TRUE(pages.join('\n').contains(QRegularExpression("\\b20\\d\\d~\\d\\d~\\d\\d\\b")));
    EXPECT_EQ(f.texts().text(txt::REPORT), "Report");
    EXPECT_EQ(f.on.stub.state.messagePrefix, "PeloraK2:");
}

TEST_F(ReportWindowTest, PrintOpensTheReportOrSaysWhyNot)
{
    loadK2();
    TMainForm &f = mainForm();
    struct Case {
        // The folder to save to. An empty text leaves the setting as it is rather than clearing
        // it, so the "/proc" case has to stay last or it would spoil those after it.
        const char *lastSave;
        platform::ShellOpenResult viewer;
        const char *message; // empty: no message
        bool opened;
    };
    // No ordinary file can be created in /proc, whatever rights the test runs with, so the last
    // case makes the writing itself fail. In the two before it the report is written and only the
    // viewer is at fault, which is why they still expect the file to be handed over.
    const Case cases[] = {
        {"", platform::ShellOpenResult::Opened, "", true},
        {"", platform::ShellOpenResult::NoAssociation, "No PDF viewer is set up to open it.", true},
        {"", platform::ShellOpenResult::Failed, "No PDF viewer is set up to open it.", true},
        {"/proc", platform::ShellOpenResult::Opened, "Print Error", false},
    };
    for (const Case &c : cases) {
        if (*c.lastSave)
            ProgramIni(ini().path()).setLastSave(QString::fromLatin1(c.lastSave));
        openResult = c.viewer;
        // Emptied in each turn, so that the size checked below counts this case alone.
        opened.clear();
        testing_support::ModalScript script;
        // The first answer accepts the options. A second is queued only when a message is
        // expected, and allUsed then shows that the message did come.
        script.thenReturn(1);
        if (*c.message)
            script.thenReturn(1);
        f.Print1Click(f.Print1());
        EXPECT_TRUE(script.allUsed());
        if (*c.message) {
            // Index 0 belongs to the options and index 1 to the message, so the count must be
            // certain before at(1) is used.
            ASSERT_EQ(script.texts().size(), 2);
            EXPECT_TRUE(script.texts().at(1).contains(QLatin1String(c.message))) << script.texts().at(1).toStdString();
            EXPECT_TRUE(script.texts().at(1).contains("PeloraK2: ")) << script.texts().at(1).toStdString();
            EXPECT_FALSE(script.texts().at(1).contains("Folder Options"));
        }
        // Without a viewer the message names the report's file.
        if (c.viewer != platform::ShellOpenResult::Opened) {
            // The message may break a long path over several lines, so the line breaks are taken
            // out before the search. This is done on a copy because remove changes the string in
            // place.
            EXPECT_TRUE(QString(script.texts().at(1)).remove('\n').contains(QDir::toNativeSeparators(f.reportPath())))
                << script.texts().at(1).toStdString();
        }
        EXPECT_EQ(opened.size(), c.opened ? 1 : 0);
        if (c.opened) {
            EXPECT_EQ(opened.value(0), f.reportPath());
        }
        // Holds after success and after failure: a report that could not be written must not leave
        // the window in its drawing state.
        EXPECT_FALSE(f.reportDrawing());
    }
}

// A command that reaches the window while the options close (a click on Close queued behind
// OK) runs once the report is written: the report is the loaded patient's.
TEST_F(ReportWindowTest, ACommandQueuedBehindTheOptionsWaitsForTheReport)
{
    loadK2();
    TMainForm &f = mainForm();
    testing_support::ModalScript script;
    script.then([&f](QDialog &) {
        // A queued call only posts the click to the event loop. It does not run inside this
        // answer, but it is already waiting when the options close and the report begins.
        QMetaObject::invokeMethod(static_cast<QAbstractButton *>(f.CloseFileButt()), &QAbstractButton::click, Qt::QueuedConnection);
        return 1;
    });
    f.Print1Click(f.Print1());
    EXPECT_TRUE(script.allUsed());
    // Had the click run first, the patient would have been closed and the report could not carry
    // this name.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QFileInfo(opened.first()).fileName(), "Anna_SN42.pdf");
    EXPECT_TRUE(pdfText(opened.first()).contains("Anna Maria"));
    // Lets the waiting click run. The file must now be closed, which shows that the command was
    // only put off and not lost.
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.DocumentState().currentFile.isEmpty());
    EXPECT_EQ(f.loadedDataSet().sessionCount, 0);
}

TEST_F(ReportRoomTest, CancelledOptionsWriteNoReport)
{
    loadK2();
    testing_support::ModalScript script;
    // 2 is the answer that cancels the options, where the other tests give 1 to accept them.
    // Neither a file nor a call to the viewer may follow.
    script.thenReturn(2);
    room().commands->print();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Anna_SN42.pdf")));
}

// Russian and Japanese reports: the window's own texts come out of the PDF as they stand.
TEST_F(ReportRoomTest, ReportsInRussianAndJapaneseExtractAsWritten)
{
    for (const char *language : {"0x0019", "0x0011"}) {
        resetRoom();
        // The language is written after the reset and before the patient is loaded, so that
        // loading and report both use it. The room is then fetched again, as a reference from the
        // turn before should not be relied on after a reset.
        ini().writeString("Config", "LAN", QLatin1String(language));
        loadK2();
        testing_support::ReportRoom &f = room();
        setSwitches({{"SimplifiedReportOption", "1"}, {"UsageGraphsOption", "1"}});
        ASSERT_TRUE(f.writeReport()) << language;
        // Line breaks and runs of spaces become single spaces here and in the expected captions,
        // so a caption that wraps on the page still matches.
        const QString text = pdfText(f.reportPath()).simplified();
        for (QWidget *tab : std::initializer_list<QWidget *>{f.pages().patient, f.pages().usageProfile}) {
            const QString caption = f.pages().pageControl->tabText(f.pages().pageControl->indexOf(tab)).simplified();
            EXPECT_TRUE(text.contains(caption)) << language << caption.toStdString() << "\n" << text.toStdString();
        }
        EXPECT_TRUE(text.contains(f.texts().text(txt::UsageGraphs).simplified())) << language;
        // Letters that a code page cannot hold usually turn into question marks. Two in a row
        // point to lost text, while a single one could be ordinary punctuation.
        EXPECT_FALSE(text.contains(QLatin1String("??"))) << language;
    }
}

// Names, addresses, notes, physician and clinic print as the windows show them whatever the
// interface language: letters the report font's code page lacks come from embedded fonts.
TEST_F(ReportRoomTest, EveryNamePrintsAsTheWindowsShowIt)
{
    // The names need different code pages: Western European accents, a Czech letter the Western
    // page lacks, Cyrillic, and Chinese. Since each is tried in three languages, no single code
    // page could serve them together.
    const QString names[] = {QString::fromUtf8("Lefebvre H\u00E9l\u00E8ne"), QString::fromUtf8("Dvo\u0159\u00E1k K2"),
                             QString::fromUtf8("\u0418\u0432\u0430\u043D\u043E\u0432\u0430 \u0410\u043D\u043D\u0430"),
                             QString::fromUtf8("\u738B\u82B3")};
    for (const char *language : {"0x0009", "0x0019", "0x0011"}) {
        resetRoom();
        ini().writeString("Config", "LAN", QLatin1String(language));
        loadK2();
        testing_support::ReportRoom &f = room();
        setSwitches({{"SimplifiedReportOption", "1"}, {"UsageGraphsOption", "1"}, {"ClipImages", "0"}});
        for (const QString &name : names) {
            namedChild<QLineEdit>(*f.pages().patient, "NameEdit")->setText(name);
            namedChild<QLineEdit>(*f.pages().patient, "AdressEdit")->setText(QStringLiteral("12 ") + name);
            namedChild<QLineEdit>(*f.pages().patient, "PhyEdit")->setText(QStringLiteral("Dr ") + name);
            namedChild<QLineEdit>(*f.pages().patient, "HosEdit")->setText(name + QStringLiteral(" Clinic"));
            namedChild<QPlainTextEdit>(*f.pages().patient, "NotesMemo")->setPlainText(QStringLiteral("Note ") + name);
            ASSERT_TRUE(f.writeReport()) << language;
            const QStringList pages = pdfPageTexts(f.reportPath());
            ASSERT_EQ(pages.size(), 3) << language;
            // The patient's name belongs on each of the three pages; the address, physician,
            // clinic and notes are looked for on the first page only, the summary.
            for (const QString &page : pages)
                EXPECT_TRUE(page.contains(name)) << language << " " << name.toStdString() << "\n" << page.toStdString();
            const QString summary = pages.first().simplified();
            for (const QString &field : {QStringLiteral("12 ") + name, QStringLiteral("Dr ") + name, name + QStringLiteral(" Clinic"),
                                         QStringLiteral("Note ") + name})
                EXPECT_TRUE(summary.contains(field)) << language << " " << field.toStdString() << "\n" << summary.toStdString();
            // None of the texts entered has a question mark, so here even a single one points to a
            // lost letter.
            EXPECT_FALSE(summary.contains(QLatin1Char('?'))) << language << " " << summary.toStdString();
        }
    }
}

} // namespace

// The device's last settings on the summary page in cmH2O whatever the mode, and the Q-mode
// sign as the windows show it in the language.
TEST_F(ReportRoomTest, LastSettingsInCmH2OWithTheWindowsSign)
{
    using device::DeviceModel;
    const struct {
        DeviceModel model;
        int mode;
        const char *language;
        const char *settings; // the end of the last-settings text
    } cases[] = {
        {DeviceModel::PeloraK5, 3, "0x0009", "P\u0304 6/12 cmH2O"},
        {DeviceModel::PeloraK5, 3, "0x0019", "P\u0304 6/12 cmH2O"},
        {DeviceModel::PeloraK5, 3, "0x0011", "P\u0304 6/12 cmH2O"},
        {DeviceModel::PeloraK5, 3, "0x0004", "P\u0304 6/12 cmH2O"}, // the GB font has no macron: an embedded font draws the sign
        {DeviceModel::PeloraK6, 1, "0x0009", "IPAP = 6 cmH2O, EPAP = 12 cmH2O"},
        {DeviceModel::PeloraK2, 2, "0x0009", "CPAP = 6 cmH2O"},
    };
    for (const auto &c : cases) {
        resetRoom();
        ini().writeString("Config", "LAN", QLatin1String(c.language));
        // The pressures are given in tenths: 60 must print as 6 cmH2O and 120 as 12. In the CPAP
        // case only the first of them appears.
        loadCompliance(c.model, c.mode, 60, 120);
        testing_support::ReportRoom &f = room();
        const QString expected = QString::fromUtf8(c.settings);
        const QString lastSettings = reports::ReportWriter(f.document(), f.ui(), f.commands->reportProgram(), f.commands->reportPages()).lastSettings();
        // Only the end is compared, because the text starts with a label and further details
        // before the settings.
        EXPECT_TRUE(lastSettings.endsWith(expected)) << c.language << " " << lastSettings.toStdString();
        setSwitches({{"SimplifiedReportOption", "1"}, {"UsageGraphsOption", "0"}, {"ClipImages", "0"}});
        ASSERT_TRUE(f.writeReport());
        // A reader gives the Latin letters of the GB font as their full-width forms.
        const QString text = pdfText(f.reportPath()).normalized(QString::NormalizationForm_KC).simplified();
        // Both sides get the same normalization, which turns full-width letters into plain ones,
        // so the text matches whichever form the font gives back.
        EXPECT_TRUE(text.contains(expected.normalized(QString::NormalizationForm_KC))) << c.language << "\n" << text.toStdString();
    }
}

// The no-viewer message shows the whole path of the report, in the box's own label, in every
// language the table has.
TEST_F(ReportRoomTest, NoViewerMessageShowsTheWholePath)
{
    // The path is made long on purpose, so that the message has to break it to fit the box.
    const QString folder = dir.filePath("a-folder-with-a-rather-long-name/and-another-one-below-it/Patients");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char *language : {"0x0009", "0x000C", "0x0019", "0x0011"}) {
        resetRoom();
        ini().writeString("Config", "LAN", QLatin1String(language));
        loadK2();
        testing_support::ReportRoom &f = room();
        f.tellInThemedBoxes();
        ProgramIni(ini().path()).setLastSave(folder);
        openResult = platform::ShellOpenResult::NoAssociation;
        testing_support::ModalScript script;
        // Accepts the options; the function queued next receives the message box itself.
        script.thenReturn(1);
        script.then([&f, language](QDialog &d) {
            // The layout gives the label its final size only when the box is shown, so measuring
            // before this would use sizes that are not settled.
            d.show();
            auto *label = d.findChild<QLabel *>("messageText");
            EXPECT_NE(label, nullptr);
            // ASSERT cannot be used in a function that returns a value, so the missing label is
            // reported above and the function leaves before using it.
            if (!label)
                return 1;
            EXPECT_TRUE(QString(label->text()).remove('\n').contains(QDir::toNativeSeparators(f.reportPath()))) << language;
            // Every line within the label's width, all lines within its height, the label within the box.
            const QFontMetrics metrics(label->font());
            // The lines are measured one at a time, since horizontalAdvance takes no account of
            // line breaks.
            for (const QString &line : label->text().split('\n'))
                EXPECT_LE(metrics.horizontalAdvance(line), label->width()) << language << " " << line.toStdString();
            EXPECT_LE(label->heightForWidth(label->width()), label->height()) << language;
            EXPECT_TRUE(d.rect().contains(label->geometry())) << language;
            return 1;
        });
        f.commands->print();
        EXPECT_TRUE(script.allUsed()) << language;
    }
}

// Chinese in Simplified characters (0x0004, code page 936) and in Traditional ones: reports and
// the guide write both with the Chinese face, so that a name reads as typed.
TEST_F(ReportRoomTest, ChineseReportsUseTheFontOfTheirScript)
{
    const QString simplified = QString::fromUtf8("\xE5\xBC\xA0\xE4\xBC\x9F"); // a name in Simplified characters
    const QString traditional = QString::fromUtf8("\xE9\x99\xB3\xE5\xA4\xA7\xE6\x96\x87");
    const struct {
        const char *language;
        QString name;
        const char *font;
    } cases[] = {
        {"0x0004", simplified, "WenQuanYiMicroHei"},
        {"0x0804", simplified, "WenQuanYiMicroHei"},
        {"0x0404", traditional, "WenQuanYiMicroHei"},
    };
    // A Simplified name is tried with the general Chinese identifier 0x0004 and with 0x0804, a
    // Traditional one with 0x0404; the same face is expected for the three.
    for (const auto &c : cases) {
        resetRoom();
        ini().writeString("Config", "LAN", QLatin1String(c.language));
        loadK2();
        testing_support::ReportRoom &f = room();
        namedChild<QLineEdit>(*f.pages().patient, "NameEdit")->setText(c.name);
        setSwitches({{"SimplifiedReportOption", "1"}, {"UsageGraphsOption", "1"}, {"ClipImages", "0"}});
        ASSERT_TRUE(f.writeReport()) << c.language;
        // An embedded part of a font is usually listed with a prefix before its name, so the name
        // is searched for within the list and not compared whole.
        EXPECT_TRUE(pdfFonts(f.reportPath()).join('\n').contains(QLatin1String(c.font))) << c.language << "\n"
                                                                                    << pdfFonts(f.reportPath()).join('\n').toStdString();
        const QString text = pdfText(f.reportPath());
        // The right shapes on the page are not enough: the characters must also come back out of
        // the PDF as they were typed.
        EXPECT_TRUE(text.contains(c.name)) << c.language;
        EXPECT_FALSE(text.contains(QLatin1String("??"))) << c.language;

        const QString guide = dir.filePath("Help.pdf");
        // The guide is written by another function than the report, so its font and its text are
        // checked separately.
        ASSERT_TRUE(shell::writeUserGuide(f.guideParts(), guide)) << c.language;
        EXPECT_TRUE(pdfFonts(guide).join('\n').contains(QLatin1String(c.font))) << c.language;
        EXPECT_FALSE(pdfText(guide).contains(QLatin1String("??"))) << c.language;
    }
}
