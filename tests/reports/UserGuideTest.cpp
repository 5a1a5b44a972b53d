// The user guide: its pages, where the right column stands by the loaded data, and the command.
// The guide is written without the window from the document, the face and the fonts, as the Help
// menu's command gives them; the window's own road is the command itself and the tool bar and menus
// the guide names, which must read as the window shows them.
#include "ReportOnStub.h"
#include "TextRecords.h"

#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "shell/ToolBarItems.h"
#include "shell/UserGuide.h"
#include "shell/WindowServices.h"
#include "shell/core/MenuAccelerators.h"
#include "shell/core/TranslatedTextsTable.h"

using namespace testing_support;

namespace {

// What the Help menu's command reads, from the pages over the stub face.
shell::GuideParts guideParts(ReportRoom &room)
{
    return room.guideParts();
}

double baselineOf(const QList<PdfWord> &words, const QString &text, int page)
{
    for (const PdfWord &w : words)
        if (w.text == text && w.page == page)
            return 842 - w.yMax;
    return -1;
}

TEST_F(ReportRoomTest, GuideColumnsFollowTheLoadedData)
{
    ReportRoom &f = room();
    data::LoadedDataSet &set = f.dataSet();
    struct Case {
        const char *data;
        double zoomY;
        bool onlineLine;
    };
    int plainImages = 0;
    for (const Case &c : {Case{"none", 610, false}, Case{"K5 breath", 525, true}, Case{"K6 detail", 585, true}}) {
        set.deviceModel = device::DeviceModel::Unknown;
        set.breathByteCount = set.detailByteCount = 0;
        if (QLatin1String(c.data) == QLatin1String("K5 breath")) {
            set.deviceModel = device::DeviceModel::PeloraK5;
            set.breathByteCount = 8;
        } else if (QLatin1String(c.data) == QLatin1String("K6 detail")) {
            set.deviceModel = device::DeviceModel::PeloraK6;
            set.detailByteCount = 8;
        }
        set.capabilityFlags = device::CapabilityFlags::derive(set.deviceModel, 0);
        const QString path = dir.filePath("guide.pdf");
        ASSERT_TRUE(shell::writeUserGuide(guideParts(f), path)) << c.data;
        const auto info = pdfInfo(path);
        EXPECT_EQ(info.value("Pages"), "2");
        EXPECT_EQ(info.value("Title"), "Pelora: User's guide");
        const QStringList pages = pdfPageTexts(path);
        ASSERT_EQ(pages.size(), 2);
        EXPECT_TRUE(pages[0].contains("1/2"));
        EXPECT_TRUE(pages[1].contains("2/2"));
        const QList<PdfWord> words = pdfWords(path);
        // The descent of the words lies below their baseline.
        EXPECT_NEAR(baselineOf(words, "Graph", 1), c.zoomY - 2.5, 2.5) << c.data;
        EXPECT_EQ(pages[0].contains(f.pages().caption(f.pages().dataSummary)),
                  QLatin1String(c.data) == QLatin1String("K5 breath"));
        EXPECT_EQ(pages[1].contains("Online : Start/Stop"), c.onlineLine) << c.data;
        // Every icon is placed: the data tabs and the online line add theirs.
        const int images = static_cast<int>(pdfImages(path).size());
        if (plainImages == 0)
            plainImages = images;
        const int extra = QLatin1String(c.data) == QLatin1String("K5 breath") ? 4 : QLatin1String(c.data) == QLatin1String("K6 detail") ? 2 : 0;
        EXPECT_EQ(images, plainImages + extra) << c.data;
    }
}

// In every language the guide's zoom lines come from the language table, and the device-clock
// sentence is broken between its two lines at a blank, never inside a word.
TEST_F(ReportRoomTest, GuideTextsFollowTheLanguageAndKeepWordsWhole)
{
    for (const char *language : {"0x0009", "0x0007", "0x001D", "0x0019", "0x0011"}) {
        resetRoom();
        ini().writeString("Config", "LAN", QLatin1String(language));
        ReportRoom &f = room();
        const QString path = dir.filePath("guide.pdf");
        ASSERT_TRUE(shell::writeUserGuide(guideParts(f), path)) << language;
        // The guide for a person to look at when PELORA_SCREENSHOTS names a folder.
        if (const QString shots = qEnvironmentVariable("PELORA_SCREENSHOTS"); !shots.isEmpty()) {
            const QString kept = QDir(shots).filePath(QStringLiteral("guide-%1.pdf").arg(QLatin1String(language)));
            QFile::remove(kept);
            QFile::copy(path, kept);
        }
        const QStringList pages = pdfPageTexts(path);
        ASSERT_EQ(pages.size(), 2) << language;
        const QString first = pages[0].simplified();
        for (txt::Id record : {txt::graphZooming, txt::flowGraphsYZoom, txt::allGraphsXZoom})
            EXPECT_TRUE(first.contains(f.texts().text(record).simplified())) << language << " " << f.texts().text(record).toStdString();
        // The zoom lines, which name both zoom keys, end on the page.
        const double pageWidth = pdfInfo(path).value(QStringLiteral("Page 1 size")).section(QLatin1Char(' '), 0, 0).toDouble();
        ASSERT_GT(pageWidth, 500) << language;
        for (const PdfWord &w : pdfWords(path))
            EXPECT_LE(w.xMax, pageWidth) << language << " \"" << w.text.toStdString() << "\" runs off the page";
        const QString sentence = f.texts().text(txt::timeprogram);
        const QString second = pages[1].simplified();
        // Every word of the sentence up to its 157th character stands whole on the page.
        QString shown = sentence.left(157);
        if (sentence.size() > 157 && sentence.at(157) != QLatin1Char(' '))
            shown.truncate(shown.lastIndexOf(QLatin1Char(' ')));
        for (const QString &word : shown.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            EXPECT_TRUE(second.contains(word)) << language << " word \"" << word.toStdString() << "\" cut";
    }
}

// With the product logo beside the program (a report wrote it), the footer stays clear of it.
TEST_F(ReportRoomTest, GuideFooterStaysClearOfTheProductLogo)
{
    ReportRoom &f = room();
    ASSERT_TRUE(QFile::copy(":/PeloraJPG", dir.filePath("Pelora.jpg")));
    const QString path = dir.filePath("guide.pdf");
    ASSERT_TRUE(shell::writeUserGuide(guideParts(f), path));
    const QStringList images = pdfImages(path).filter(QRegularExpression(" 218 +78 "));
    EXPECT_EQ(images.size(), 1); // on the first page, 62 x 22 points from (30, 15)
    const QString caption = f.texts().text(txt::usersGuide).remove('&').section(' ', -1);
    int footers = 0;
    for (const PdfWord &w : pdfWords(path))
        if (w.text == caption && 842 - w.yMax < 40) {
            ++footers;
            EXPECT_GT(w.xMin, 30 + 218 * 2.0 / 7) << w.page;
        }
    EXPECT_EQ(footers, 2);
}

// The window's road: F1 and the Help menu's items write and open the guide and the tutorial.
TEST_F(ReportWindowTest, HelpCommandWritesBesideTheProgramAndOpensIt)
{
    TMainForm &f = mainForm();
    f.show();
    QApplication::setActiveWindow(&f);
    QTest::keyClick(&f, Qt::Key_F1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), dir.filePath("Help.pdf"));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Help.pdf")));
    // No icon picture is left anywhere the program looks.
    EXPECT_TRUE(QDir(dir.path()).entryList({"icon*.jpg", "logo.jpg"}).isEmpty());
    EXPECT_TRUE(QDir::current().entryList({"icon*.jpg", "logo.jpg"}).isEmpty());

    openResult = platform::ShellOpenResult::NoAssociation;
    testing_support::ModalScript script;
    script.thenReturn(1);
    f.Index1()->trigger();
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(script.texts().first().contains(shell::plainCaption(f.Aide1()->title())));
    // Where the guide is and that no viewer is set, nothing of another system's settings.
    EXPECT_TRUE(QString(script.texts().first()).remove('\n').contains(QDir::toNativeSeparators(dir.filePath("Help.pdf"))))
        << script.texts().first().toStdString();
    EXPECT_TRUE(script.texts().first().contains("No PDF viewer is set up")) << script.texts().first().toStdString();
    EXPECT_FALSE(script.texts().first().contains("Folder Options"));
    // It is the guide that was written, and no error happened.
    EXPECT_TRUE(script.texts().first().contains("The user's guide was written to")) << script.texts().first().toStdString();
    EXPECT_FALSE(script.texts().first().contains("The report was written"));

    opened.clear();
    openResult = platform::ShellOpenResult::Opened;
    QFile page(dir.filePath("PeloraPC.htm"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html></html>");
    page.close();
    f.Tutorial1()->trigger();
    EXPECT_EQ(opened, QStringList{page.fileName()});
}

TEST_F(ReportRoomTest, TutorialOpensItsPageOnlyWhenItIsThere)
{
    ReportRoom &f = room();
    shell::openTutorial(guideParts(f));
    EXPECT_TRUE(opened.isEmpty());
    QFile page(dir.filePath("PeloraPC.htm"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html></html>");
    page.close();
    shell::openTutorial(guideParts(f));
    EXPECT_EQ(opened, QStringList{page.fileName()});
}

// The guide names the tool bar's buttons, its pictures and the menus by the texts and icons the
// window shows, though it reads no window: the window builds its buttons from the same description
// and words them from the same table, in every language and after a change of language.
TEST_F(ReportWindowTest, GuideReadsTheToolBarAndMenusAsTheWindowShowsThem)
{
    setStartLanguage(QStringLiteral("0x0011"));
    TMainForm &f = mainForm();
    const auto check = [&f] {
        const TranslatedTexts &t = f.translatedTexts();
        const QWidget *strip = f.ToolBar1()->findChild<QWidget *>(QStringLiteral("ToolStrip"));
        ASSERT_TRUE(strip);
        const QList<QToolButton *> buttons = strip->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(buttons.size(), qsizetype(shell::kToolBarItems.size()));
        for (size_t i = 0; i < shell::kToolBarItems.size(); ++i) {
            const shell::ToolBarItem &item = shell::kToolBarItems[i];
            SCOPED_TRACE(item.objectName);
            QToolButton *b = buttons[qsizetype(i)];
            EXPECT_EQ(b->objectName(), QLatin1String(item.objectName));
            const QString hint = QLatin1String(item.objectName) == QLatin1String("SendTDF")
                ? shell::plainMenuCaption(controlText(TranslatedWindow::Main, "SendByEmail1", ControlTextKind::Caption, t))
                : controlText(TranslatedWindow::Main, b->objectName(), ControlTextKind::Hint, t);
            EXPECT_FALSE(hint.isEmpty());
            EXPECT_EQ(b->toolTip(), hint);
            EXPECT_EQ(b->icon().pixmap(20, 20).toImage(), shell::toolBarIcon(item).pixmap(20, 20).toImage());
        }
        for (QLabel *picture : {f.Image1(), f.Image2()})
            EXPECT_EQ(picture->toolTip(), controlText(TranslatedWindow::Main, picture->objectName(), ControlTextKind::Hint, t));
        for (QAction *command : {f.Aide1()->menuAction(), f.Index1(), f.Chooselanguage1()->menuAction(), f.CloseFile()}) {
            const QString name = command->menu() ? command->menu()->objectName() : command->objectName();
            EXPECT_EQ(shell::plainCaption(command->text()),
                      shell::plainMenuCaption(controlText(TranslatedWindow::Main, name, ControlTextKind::Caption, t)))
                << name.toStdString();
        }
    };
    // Japanese captions carry a borrowed letter "(&X)"; English ones mark a letter of their own.
    ASSERT_EQ(f.configState().uiLanguageId, 0x11);
    check();
    for (QAction *a : f.languageMenu())
        if (a->data().toInt() == 0x09)
            f.LingoClick(a);
    ASSERT_EQ(f.configState().uiLanguageId, 0x09);
    check();
}

} // namespace
