// The main window in its languages: the language menu, a language change, the fonts and the
// texts of the controls; screenshots for a look at the result.
#include <gtest/gtest.h>
#include "TextRecords.h"
#include "analysis/CalendarPage.h"
#include "analysis/DataSummaryPage.h"
#include "analysis/UsageProfilePage.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRawFont>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

#include "data/PatientPage.h"
#include "platform/core/AppPaths.h"
#include "platform/core/IniFile.h"
#include "shell/LanguageFonts.h"
#include "shell/MainForm.h"
#include "shell/core/LanguageTable.h"
#include "shell/core/MenuAccelerators.h"
#include "common/ModalScript.h"
#include "common/NamedChild.h"

namespace {

// Gives each test an empty temporary folder as the program folder, so the ini and the language
// table are read and written there and one test's files cannot reach the next.
class TranslationWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::AppPaths::setProgramFolder(dir.path());
    }
    // Runs before dir is destroyed, so the program folder setting does not outlast the folder it
    // names.
    void TearDown() override { platform::AppPaths::setProgramFolder(QString()); }

    QString iniPath() const { return dir.filePath("PeloraK2.ini"); }
    // Stores the text unchecked, so a test can also set a malformed value. It has to come before
    // the window is made for the start to see it.
    void setLan(const QString &value) { platform::IniFile(iniPath()).writeString("Config", "LAN", value); }

    // The language steps of the window's creation, in their order.
    static void startLanguage(TMainForm &form)
    {
        form.WriteLanguageTable();
        form.BuildLanguageMenu();
        form.XlateStrings();
        form.InstallSymbolFont();
    }

    // Finds a language item by the number in its data, for example 0x0C for French. The result is
    // null when no item has that tag, and the callers use it at once, so they must pass a tag the
    // menu holds.
    static QAction *item(TMainForm &form, int tag)
    {
        for (QAction *a : form.languageMenu())
            if (a->data().toInt() == tag)
                return a;
        return nullptr;
    }

    // A page of a QTabWidget sits in the widget's inner stack, so the tab widget is two parents
    // up. The text is empty if that ancestor is no QTabWidget or the page is not in it.
    static QString tabText(QWidget *page)
    {
        auto *tabs = qobject_cast<QTabWidget *>(page->parentWidget()->parentWidget());
        return tabs ? tabs->tabText(tabs->indexOf(page)) : QString();
    }

    // Returns a list rather than a single key, so a comparison also fails when two items are
    // checked at once, and an empty list shows that none is. Tag 0x0C comes out as "0x000C".
    static QStringList checkedTags(TMainForm &form)
    {
        QStringList tags;
        for (QAction *a : form.languageMenu())
            if (a->isChecked())
                tags << LanguageTable::columnKeyOf(a->data().toInt());
        return tags;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(TranslationWindowTest, FirstStartWritesTheTableBesideTheProgram)
{
    TMainForm form({});
    startLanguage(form);
    // The folder was empty before the start, so the file found here was written by it; the
    // comparison is byte for byte.
    QFile written(dir.filePath("PeloraLng.csv"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), LanguageTable::builtInBytes());
}

TEST_F(TranslationWindowTest, LanguageMenuHasElevenItemsInTheTablesOrder)
{
    TMainForm form({});
    startLanguage(form);
    // Stops the test on a wrong count, since the at() calls below need all eleven items.
    ASSERT_EQ(form.languageMenu().size(), 11);
    // The same order as the language columns in the table's header: French is item 0, Russian item
    // 8 and Japanese item 9, which the caption checks below rely on.
    const QList<int> tags = {0x0C, 0x07, 0x09, 0x0A, 0x1D, 0x13, 0x16, 0x10, 0x19, 0x11, 0x0B};
    // The items are the menu's own, so the keyboard reaches them as any other item.
    EXPECT_EQ(form.Chooselanguage1()->actions(), form.languageMenu());
    for (int i = 0; i < tags.size(); ++i) {
        QAction *a = form.languageMenu().at(i);
        EXPECT_EQ(a->data().toInt(), tags.at(i));
        EXPECT_TRUE(a->isCheckable()) << i;
    }
    // Each item has a keyboard letter of its own, as every menu item has.
    EXPECT_EQ(shell::plainCaption(form.languageMenu().at(0)->text()), QString::fromUtf8("French (Français)"));
    EXPECT_EQ(shell::plainCaption(form.languageMenu().at(8)->text()), QString::fromUtf8("Russian (русский)"));
    EXPECT_EQ(shell::plainCaption(form.languageMenu().at(9)->text()), QString::fromUtf8("Japanese (日本語)"));
    EXPECT_FALSE(QKeySequence::mnemonic(form.languageMenu().at(9)->text()).isEmpty());
    // No LAN has been stored in this folder, and English is the language checked then.
    EXPECT_EQ(checkedTags(form), QStringList{"0x0009"});
}

TEST_F(TranslationWindowTest, LanguageChangeRetranslatesAndWritesLan)
{
    TMainForm form({});
    startLanguage(form);
    // The English texts are checked first, so that the French ones below are known to come from
    // the change.
    EXPECT_EQ(shell::plainCaption(form.Open1()->text()), "Open");
    EXPECT_EQ(shell::plainCaption(form.Print1()->text()), "Print report");
    EXPECT_EQ(namedChild<QLabel>(*form.Tabpat(), "NameLabel")->text(), "Name:");
    EXPECT_EQ(tabText(form.Tabpat()), "Patient information");

    // Counts the signal, so a change announced twice fails as well as one not announced.
    int changed = 0;
    QObject::connect(&form, &TMainForm::languageChanged, [&changed] { ++changed; });
    item(form, 0x0C)->trigger();
    EXPECT_EQ(changed, 1);
    // The choice is stored at once, as 0x and four hex digits, the form of the table's column
    // keys.
    EXPECT_EQ(platform::IniFile(iniPath()).readString("Config", "LAN", ""), "0x000C");
    EXPECT_EQ(form.configState().uiLanguageId, 0x0C);
    EXPECT_EQ(form.translatedTexts().languageColumnKey, "0x000C");
    EXPECT_EQ(checkedTags(form), QStringList{"0x000C"});
    EXPECT_EQ(shell::plainCaption(form.Open1()->text()), "Ouvrir");
    EXPECT_EQ(shell::plainCaption(form.Fichier1()->title()), "Fichier");
    EXPECT_EQ(namedChild<QLabel>(*form.Tabpat(), "NameLabel")->text(), "Nom:");
    EXPECT_EQ(form.OpenButton()->toolTip(), "Ouvrir");
    EXPECT_EQ(tabText(form.Tabpat()), "Informations patient");
    EXPECT_EQ(form.translatedTexts().text(txt::quit_question), "Voulez-vous vraiment quitter ?");

    // The second change starts from French texts in the same window, so it shows that
    // retranslating does not depend on the controls still being in English.
    item(form, 0x07)->trigger();
    EXPECT_EQ(form.translatedTexts().text(txt::saveFileBeforeEmail), "Speichern vor dem Senden dieser Datei");
    EXPECT_EQ(shell::plainCaption(form.Open1()->text()), QString::fromUtf8("Öffnen"));
    EXPECT_EQ(platform::IniFile(iniPath()).readString("Config", "LAN", ""), "0x0007");
}

// Through the language menu the page set captions its tabs, those of the page control and those
// on the Graphs page, and the patient page words its boxes and hints.
TEST_F(TranslationWindowTest, LanguageMenuWordsThePagesTabsAndThePatientPage)
{
    TMainForm form({});
    startLanguage(form);
    // English comes last, so the round also covers the way back from Russian and Japanese to the
    // texts of the start.
    const struct {
        int tag;
        const char *patientTab, *dataSummaryTab, *patientIdBox, *ageHint;
    } cases[] = {
        {0x19, "Данные пациента",
         "Сводка данных",
         "Идентификация пациента",
         "Возраст по дате рождения"},
        {0x11, "患者情報", "データ概要", "患者の識別",
         "生年月日から計算した年齢"},
        {0x09, "Patient information", "Data Summary", "Patient identification", "Age computed from the date of birth"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        item(form, c.tag)->trigger();
        EXPECT_EQ(tabText(form.Tabpat()), QString::fromUtf8(c.patientTab));
        EXPECT_EQ(tabText(form.DataSum()), QString::fromUtf8(c.dataSummaryTab));
        EXPECT_EQ(namedChild<QGroupBox>(*form.Tabpat(), "GBoxPatientId")->title(), QString::fromUtf8(c.patientIdBox));
        EXPECT_EQ(namedChild<QLineEdit>(*form.Tabpat(), "AgeEdit")->toolTip(), QString::fromUtf8(c.ageHint));
    }
}

TEST_F(TranslationWindowTest, StartLanguageComesFromLan)
{
    // An empty "checked" means that no item is checked. The texts and the check mark are separate
    // matters: "0x0409" shows English texts, yet no item is marked, because the items carry 0x09
    // and not 0x0409.
    const struct {
        const char *lan;
        const char *checked;
        const char *open;
    } cases[] = {
        {"0x000C", "0x000C", "Ouvrir"},
        {"0x000c", "0x000C", "Ouvrir"},  // same item; the key matches without regard to case
        {"0x040C", "", "Ouvrir"},        // a sub-language reduces to French; no item has that tag
        {"0x0409", "", "Open"},
        {"junk", "", "Open"},
        {"0x0004", "", "Open"},          // a language without a column: the English fallback
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lan);
        // Each case overwrites LAN and then builds a new window, because the value under test is
        // the one found at the start.
        setLan(c.lan);
        TMainForm form({});
        startLanguage(form);
        EXPECT_EQ(checkedTags(form).join(","), c.checked);
        EXPECT_EQ(shell::plainCaption(form.Open1()->text()), c.open);
        // The key stays exactly as the ini gave it, even "0x000c" in small letters or "junk"; the
        // fallback changes the texts, not the stored key.
        EXPECT_EQ(form.translatedTexts().languageColumnKey, c.lan);
    }
}

TEST_F(TranslationWindowTest, TwelfthLanguageColumnAddsALastItemAndTranslates)
{
    LanguageTable carried;
    ASSERT_TRUE(carried.loadFromBytes(LanguageTable::builtInBytes()));
    // The carried table with a Polish column copied from English except for "Open".
    QByteArray table = "SectionCol;NameCol;Index;0x000C;0x0007;0x0009;0x000A;0x001D;0x0013;0x0016;0x0010;0x0019;"
                       "0x0011;0x000B;0x0015;Characters Limitation\r\n";
    // Rows and fields of cell() count from 1. Fields 1 to 3 are section, name and index, 4 to 14
    // the eleven languages and 15 the character limit, so the new column goes between 14 and 15,
    // as in the header above.
    for (int r = 1; r <= 404; ++r) {
        // The backslash must be escaped first. "a;b" becomes "a\;b"; with the order reversed, the
        // backslash added for the semicolon would itself be doubled and the semicolon would split
        // the cell.
        QList<QByteArray> cells;
        for (int f = 1; f <= 14; ++f)
            cells << carried.cell(r, f).replace('\\', "\\\\").replace('\n', "\\n").replace(';', "\\;");
        // The list counts from 0, so at(5) is field 6, the English column 0x0009. Row 185 is the
        // one that holds "Open".
        cells << (r == 185 ? QByteArray("Otw\xF3rz") : cells.at(5)) << carried.cell(r, 15); // code page 1250
        table += cells.join(';') + "\r\n";
    }
    QFile f(dir.filePath("PeloraLng.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(table);
    // Closed before the window is made, so that the whole table is on disk when the start reads
    // it.
    f.close();

    TMainForm form({});
    startLanguage(form);
    ASSERT_EQ(form.languageMenu().size(), 12);
    // The object name is "Lingo" followed by the column key, and the added column gives the last
    // item of the menu.
    EXPECT_EQ(form.Chooselanguage1()->actions().last()->objectName(), "Lingo0x0015");
    item(form, 0x15)->trigger();
    EXPECT_EQ(shell::plainCaption(form.Open1()->text()), QString::fromUtf8("Otwórz"));
}

TEST_F(TranslationWindowTest, FontsFollowTheLanguageButTheSexSelectorKeepsItsSymbols)
{
    TMainForm form({});
    startLanguage(form);
    EXPECT_EQ(form.symbolFontName(), "Female-Male");
    // Stops the test if the box is missing, because the lines after it use the pointer unchecked.
    ASSERT_NE(namedChild<QComboBox>(*form.Tabpat(), "SexEdit"), nullptr);
    EXPECT_EQ(namedChild<QComboBox>(*form.Tabpat(), "SexEdit")->font().family(), "Female-Male");

    item(form, 0x19)->trigger();
    // The number is a Windows code page: 1251 for Cyrillic here, 932 for Japanese below.
    EXPECT_EQ(namedChild<QLabel>(*form.Tabpat(), "NameLabel")->font().family(), languageFontFamily(1251));
    EXPECT_EQ(namedChild<QGroupBox>(*form.Tabpat(), "GBoxPatientId")->font().family(), languageFontFamily(1251));
    // Checked again after each change of face: the label and the group box take the language's
    // font, but the selector's symbols exist in its own font, so it must be left out.
    EXPECT_EQ(namedChild<QComboBox>(*form.Tabpat(), "SexEdit")->font().family(), "Female-Male");
    EXPECT_EQ(form.reportFontSet().regular, "times8");
    EXPECT_FLOAT_EQ(form.reportFontSet().size, 6.0f);
    // The report draws Cyrillic with the system's faces: no font file is written beside the program.
    for (const char *file : {"times8.ttf", "timesbd8.ttf", "timesi8.ttf", "times8.pfb", "times8.pfm"})
        EXPECT_FALSE(QFile::exists(dir.filePath(file))) << file;
    EXPECT_EQ(shell::plainCaption(form.Open1()->text()), QString::fromUtf8("Открыть"));

    item(form, 0x11)->trigger();
    EXPECT_EQ(namedChild<QLabel>(*form.Tabpat(), "NameLabel")->font().family(), languageFontFamily(932));
    // The name of a predefined PDF encoding for Japanese text in code page 932.
    EXPECT_EQ(form.reportFontSet().encoding, "90ms-RKSJ-H");
    EXPECT_EQ(namedChild<QComboBox>(*form.Tabpat(), "SexEdit")->font().family(), "Female-Male");
    EXPECT_EQ(shell::plainCaption(form.Open1()->text()), QString::fromUtf8("開く"));
    // The language menu reads alike in every interface: Russian is not drawn in the Japanese
    // face's wide Cyrillic, Japanese is drawn in its own face.
    const QFont menuFace = form.Chooselanguage1()->font();
    // An item's font may set only some attributes; resolve() fills the rest from the menu's font,
    // which gives the face the item is drawn in. The interface is Japanese at this point, so
    // menuFace is the Japanese one.
    const QFont russian = item(form, 0x19)->font().resolve(menuFace);
    EXPECT_TRUE(QRawFont::fromFont(russian).supportsCharacter(QChar(0x0440))); // р
    EXPECT_NE(QFontInfo(russian).family(), QFontInfo(menuFace).family());
    // French and Russian items ask for the same families, while the Japanese item names the one
    // family of its code page.
    EXPECT_EQ(item(form, 0x0C)->font().families(), item(form, 0x19)->font().families());
    EXPECT_EQ(item(form, 0x11)->font().families(), QStringList{languageFontFamily(932)});

    // Going back to a Western language must also replace the report fonts, with nothing left of
    // the Japanese set.
    item(form, 0x0C)->trigger();
    EXPECT_EQ(form.reportFontSet().regular, "Times-Roman");
}

TEST_F(TranslationWindowTest, ScreenshotsInEnglishRussianAndJapanese)
{
    TMainForm form({});
    startLanguage(form);
    form.PageControl1()->show();
    // No recording is loaded here, so the tabs are made visible by hand.
    for (QWidget *page : std::initializer_list<QWidget *>{form.Tabpat(), form.Tabuse(), form.Tabserv()})
        form.PageControl1()->setTabVisible(form.PageControl1()->indexOf(page), true);
    form.PageControl1()->setCurrentWidget(form.Tabpat());
    form.show();
    const struct {
        int tag;
        const char *file;
    } shots[] = {{0x09, "english"}, {0x19, "russian"}, {0x11, "japanese"}};
    for (const auto &s : shots) {
        item(form, s.tag)->trigger();
        // Lets the layout and paint events of the language change run before the window is
        // grabbed.
        QApplication::processEvents();
        const QImage image = form.grab().toImage();
        EXPECT_FALSE(image.isNull());
        // Saved in the system's temporary folder and not in dir, which is deleted with the test.
        // The names are fixed, so a later run overwrites the pictures.
        const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("pelora-main-%1.png").arg(s.file));
        EXPECT_TRUE(image.save(path)) << path.toStdString();
    }
    // popup() returns at once, where exec() would wait for a choice that nobody makes.
    form.Chooselanguage1()->popup(QPoint(10, 10));
    QApplication::processEvents();
    const QImage menu = form.Chooselanguage1()->grab().toImage();
    EXPECT_GT(menu.width(), 0);
    menu.save(QDir(QDir::tempPath()).filePath(QStringLiteral("pelora-language-menu.png")));
    form.Chooselanguage1()->close();
}

// A language table damaged as an editor or a spreadsheet damages it (its first line garbled, commas
// in lines 3 to 40): every start shows every menu and text from the carried table in the language
// chosen, says once, in that language, which file is damaged on which line and that it is left as
// it is, and leaves it byte for byte; a language chosen from the menu says it no more.
TEST_F(TranslationWindowTest, ADamagedLanguageTableLeavesEveryMenuAtEveryStart)
{
    // Splitting at the line feed leaves the carriage return on each line. The garbled first line
    // therefore ends in one too, and join() restores the line ends.
    const QList<QByteArray> lines = LanguageTable::builtInBytes().split('\n');
    QList<QByteArray> garbled = lines;
    garbled[0] = "\x93\xfa\x96{SectionCol NameCol\x01Index\r";
    QList<QByteArray> commas = lines;
    for (int k = 2; k < 40; ++k)
        commas[k].replace(';', ',');
    LanguageTable carried;
    ASSERT_TRUE(carried.loadFromBytes(LanguageTable::builtInBytes()));
    const struct {
        const char *name;
        QByteArray bytes;
        const char *lan;
        const char *told; // what the message says of the line
    } cases[] = {
        {"first line garbled, German", garbled.join('\n'), "0x0007", "Zeile 1 ist nicht die Liste der Spalten der Tabelle"},
        {"commas in lines 3 to 40, German", commas.join('\n'), "0x0007", "Zeile 3 trennt ihre Zellen mit „,“ statt mit „;“"},
        {"first line garbled, Japanese", garbled.join('\n'), "0x0011", "1 行目が表の列の一覧ではありません"},
    };
    const QString path = dir.filePath("PeloraLng.csv");
    for (const auto &c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        const int column = carried.columnOf(c.lan);
        // The second start shows that the first neither repaired the file nor silenced the
        // message.
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(std::string(c.name) + ", start " + std::to_string(start));
            // Set again for each start, because the round ends by choosing English from the menu,
            // which stores 0x0009; without this line the second start would speak English.
            setLan(c.lan);
            // Must exist before the window, as the message opens during the start and would
            // otherwise meet no prepared answer.
            testing_support::ModalScript script;
            // Closes the message through its own button, so the button is tested too. If it is
            // missing, the check fails and 0 is returned instead of using a null pointer.
            script.then([](QDialog &d) {
                auto *ok = d.findChild<QPushButton *>("OkButton");
                EXPECT_NE(ok, nullptr) << testing_support::dialogText(d).toStdString();
                if (ok)
                    ok->click();
                return ok ? d.result() : 0;
            });
            TMainForm form({});
            form.resize(1024, 740);
            form.show();
            // startLanguage() is not called here: by the time show() returns, the window has taken
            // its language steps itself and the message has been answered.
            ASSERT_EQ(script.seen(), 1);
            const QString told = script.texts().value(0);
            EXPECT_TRUE(told.contains(QDir::toNativeSeparators(path))) << told.toStdString();
            EXPECT_TRUE(told.contains(QString::fromUtf8(c.told))) << told.toStdString();
            EXPECT_TRUE(told.contains(carried.text(txt::languageTableCarried, column))) << told.toStdString();
            // Every menu and its items, worded from the carried table.
            const QList<QAction *> menus = form.menuBar()->actions();
            ASSERT_EQ(menus.size(), 3);
            for (QAction *menu : menus)
                EXPECT_FALSE(menu->text().isEmpty());
            // The expected words are read from the carried table in the column of the chosen
            // language, so one set of checks serves German and Japanese.
            EXPECT_EQ(shell::plainCaption(form.Fichier1()->title()), shell::plainCaption(carried.text(txt::FileMenu, column)));
            EXPECT_EQ(shell::plainCaption(form.Aide1()->title()), shell::plainCaption(carried.text(txt::Menus_help_4, column)));
            EXPECT_EQ(shell::plainCaption(form.Download1()->text()), shell::plainCaption(carried.text(txt::readFromCPAP, column)));
            EXPECT_EQ(form.languageMenu().size(), 11);
            item(form, 0x09)->trigger();
            EXPECT_EQ(shell::plainCaption(form.Download1()->text()), "Download data");
            // Still one after the language change, so choosing from the menu did not repeat the
            // message.
            EXPECT_EQ(script.seen(), 1);
            // Read after both the start and the menu choice, so neither may have rewritten the
            // file.
            QFile unchanged(path);
            ASSERT_TRUE(unchanged.open(QIODevice::ReadOnly));
            EXPECT_EQ(unchanged.readAll(), c.bytes);
            // No copy with "damaged" in its name may be left beside the table either.
            EXPECT_TRUE(QDir(dir.path()).entryList({"*damaged*"}).isEmpty());
        }
    }
}
