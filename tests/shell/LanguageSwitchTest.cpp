// A language change draws the loaded data again in the new language exactly as a fresh start in
// that language shows them: dates, grids and their headers, trees, the title, the figures and
// the pictures of the plots, on every page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include "MainWindowFixture.h"
#include "analysis/CalendarPage.h"
#include "ShownTexts.h"
#include "data_core/RecordingFixture.h"
#include "common/NamedChild.h"
#include "platform/TypedDateEdit.h"

namespace {

using PageTexts = ShownTexts;

void addTreeItems(PageTexts &t, const QString &name, const QTreeWidgetItem *item, const QString &path)
{
    for (int c = 0; c < item->columnCount(); ++c)
        t.insert(name + " item " + path + " col " + QString::number(c), item->text(c));
    for (int i = 0; i < item->childCount(); ++i)
        addTreeItems(t, name, item->child(i), path + "/" + QString::number(i));
}

// Every text of every page of the window, whether or not its page is the one on view, and a
// fingerprint of each plot's picture (its tick labels hold dates and numbers).
PageTexts everyPageText(TMainForm &window)
{
    // Each page once on view, as a user goes through them: a page lays its controls out when shown.
    for (QTabWidget *tabs : window.findChildren<QTabWidget *>()) {
        const int current = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
        }
        tabs->setCurrentIndex(current);
    }
    QApplication::processEvents();
    PageTexts t;
    t.insert("title", window.windowTitle());
    for (QWidget *c : shownNamedControls(window)) {
        const QString name = c->objectName();
        addOwnTexts(t, name, c, true);
        if (auto *e = qobject_cast<QLineEdit *>(c))
            t.insert(name + " text", e->text());
        if (auto *d = qobject_cast<QDateTimeEdit *>(c))
            t.insert(name + " date", d->text());
        if (auto *m = qobject_cast<QPlainTextEdit *>(c))
            t.insert(name + " text", m->toPlainText());
        if (auto *box = qobject_cast<QComboBox *>(c))
            for (int i = 0; i < box->count(); ++i)
                t.insert(name + " item " + QString::number(i), box->itemText(i));
        if (auto *grid = qobject_cast<QTableWidget *>(c))
            for (int row = 0; row < grid->rowCount(); ++row)
                for (int col = 0; col < grid->columnCount(); ++col)
                    if (const QTableWidgetItem *item = grid->item(row, col))
                        t.insert(QStringLiteral("%1 cell %2,%3").arg(name).arg(row).arg(col), item->text());
        if (auto *tree = qobject_cast<QTreeWidget *>(c))
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                addTreeItems(t, name, tree->topLevelItem(i), QString::number(i));
        if (auto *p = qobject_cast<Tsp_XYPlot *>(c)) {
            const QImage picture = p->renderToImage(QSize(640, 240));
            t.insert(name + " picture", QString::number(qHashBits(picture.constBits(), picture.sizeInBytes()), 16));
        }
    }
    for (const QAction *a : window.findChildren<QAction *>())
        if (!a->objectName().isEmpty())
            t.insert(a->objectName() + " action", a->text() + "|" + a->toolTip());
    return t;
}

std::string switchDifferences(const PageTexts &fresh, const PageTexts &switched)
{
    std::string out;
    for (auto it = fresh.cbegin(); it != fresh.cend(); ++it)
        if (switched.value(it.key(), "<missing>") != it.value())
            out += it.key().toStdString() + ": fresh \"" + it.value().toStdString() + "\" switched \""
                   + switched.value(it.key(), "<missing>").toStdString() + "\"\n";
    for (auto it = switched.cbegin(); it != switched.cend(); ++it)
        if (!fresh.contains(it.key()))
            out += it.key().toStdString() + ": only after the switch \"" + it.value().toStdString() + "\"\n";
    return out;
}

class LanguageSwitchTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        writeFile("bert.tdf", recording_fixture::k5File());
    }

    // The windows started in `lan` with the K5 recording loaded, switched through the language
    // menu to each of `switches`.
    PageTexts textsAfter(const char *lan, const QList<int> &switches, bool *modified = nullptr)
    {
        setStartLanguage(lan);
        TMainForm f({});
        f.setSettingsWindow(new TPeloraK2Set(&f));
        // Shown as a user sees it: the layout places the plots' fields.
        EXPECT_EQ(showWithFile(f, dir.filePath("bert.tdf")), 0);
        QApplication::processEvents();
        for (int tag : switches)
            chooseLanguage(f, tag);
        QApplication::processEvents();
        if (modified)
            *modified = f.DocumentState().modifiedFlag;
        return everyPageText(f);
    }
};

TEST_F(LanguageSwitchTest, EveryPageReadsAsAFreshStartInTheNewLanguage)
{
    struct Case {
        const char *start;
        QList<int> switches;
        const char *fresh;
    };
    const Case cases[] = {
        {"0x0009", {0x19}, "0x0019"},       // day and month change places
        {"0x000A", {0x11}, "0x0011"},       // the year comes first
        {"0x0011", {0x07}, "0x0007"},       // Japanese to a Western language with a comma
        {"0x0007", {0x1D, 0x09}, "0x0009"}, // through Swedish back to English
    };
    for (const Case &c : cases) {
        bool modified = true;
        const PageTexts switched = textsAfter(c.start, c.switches, &modified);
        const PageTexts fresh = textsAfter(c.fresh, {});
        EXPECT_EQ(switchDifferences(fresh, switched), "") << c.start << " -> " << c.fresh;
        EXPECT_FALSE(modified) << "a language change is no edit of the document";
        EXPECT_TRUE(fresh.value("title").endsWith("bert.tdf")) << fresh.value("title").toStdString();
    }
}

// Qt's own dialogs (file dialogs, standard buttons, the overwrite question) speak the interface
// language from the start and after a change, and English again after a change back.
TEST_F(LanguageSwitchTest, QtsOwnDialogsSpeakTheInterfaceLanguage)
{
    const auto saveButton = [] {
        QDialogButtonBox box(QDialogButtonBox::Save);
        return box.button(QDialogButtonBox::Save)->text().remove(QLatin1Char('&'));
    };
    const char *overwrite = "%1 already exists.\nDo you want to replace it?";
    struct Case {
        const char *lan;
        QList<int> switches;
        const char *save; // empty: only the overwrite question is checked
    };
    const Case cases[] = {
        {"0x0007", {}, "Speichern"},
        {"0x0009", {0x19}, "\u0421\u043E\u0445\u0440\u0430\u043D\u0438\u0442\u044C"},
        {"0x0011", {}, "\u4FDD\u5B58"},
        {"0x001D", {}, "Spara"}, // a word the catalogue lacks, carried by the program
        {"0x0007", {0x09}, "Save"},
    };
    for (const Case &c : cases) {
        setStartLanguage(c.lan);
        TMainForm f({});
        for (int tag : c.switches)
            chooseLanguage(f, tag);
        if (*c.save) {
            EXPECT_EQ(saveButton(), QString::fromUtf8(c.save)) << c.lan;
        }
        const QString question = QCoreApplication::translate("QFileDialog", overwrite);
        const bool english = QString::fromUtf8(c.save) == QLatin1String("Save");
        EXPECT_EQ(question == QLatin1String(overwrite), english) << c.lan << " " << question.toStdString();
    }
}

// A period the user chose stays chosen through a language change, with its statistics; the last
// reset's period stays what it was.
TEST_F(LanguageSwitchTest, TheChosenPeriodStaysThroughASwitch)
{
    setStartLanguage("0x0009");
    TMainForm f({});
    f.setSettingsWindow(new TPeloraK2Set(&f));
    ASSERT_EQ(showWithFile(f, dir.filePath("bert.tdf")), 0);
    platform::TypedDateEdit *start = namedChild<platform::TypedDateEdit>(*f.Tabuse(), "CompDateStart"),
                            *end = namedChild<platform::TypedDateEdit>(*f.Tabuse(), "CompDateEnd");
    const QDate whole0 = *start->date(), whole1 = *end->date();
    ASSERT_GE(whole0.daysTo(whole1), 3);
    const double reset0 = f.Tabuse()->lastResetStart(), reset1 = f.Tabuse()->lastResetEnd();
    // The user narrows the period, one picker after the other.
    end->enterDate(whole1.addDays(-1));
    start->enterDate(whole0.addDays(1));
    const QDate chosen0 = *start->date(), chosen1 = *end->date();
    ASSERT_NE(chosen0, whole0);
    const QString usage = f.Tabuse()->findChild<QLabel *>("daysOfUsageLabel")->text();

    for (int tag : {0x13, 0x0B, 0x09}) {
        SCOPED_TRACE(tag);
        chooseLanguage(f, tag);
        EXPECT_EQ(start->date(), chosen0);
        EXPECT_EQ(end->date(), chosen1);
        EXPECT_EQ(f.Tabuse()->periodOutcome().startDate, chosen0);
        EXPECT_DOUBLE_EQ(f.Tabuse()->lastResetStart(), reset0);
        EXPECT_DOUBLE_EQ(f.Tabuse()->lastResetEnd(), reset1);
    }
    // Back in English, the statistics read as they did for the chosen period.
    EXPECT_EQ(f.Tabuse()->findChild<QLabel *>("daysOfUsageLabel")->text(), usage);
}

} // namespace
