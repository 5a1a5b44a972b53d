// Every text of the main window and the settings window follows the language chosen, at
// start and after a change through the menu: no English text is left beside the translated
// ones, and a language change keeps the captions that the loaded data set gave.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QRegularExpression>

#include "analysis/CalendarPage.h"
#include "MainWindowFixture.h"
#include "ShownTexts.h"
#include "data_core/RecordingFixture.h"
#include "shell/core/LanguageTable.h"
#include "common/NamedChild.h"

namespace {

using Texts = ShownTexts;

// Every text a person can see or point at, by control and kind.
Texts shownTexts(const QWidget &window)
{
    Texts t;
    const QString w = window.objectName() + QLatin1Char('/');
    // What the window shows once it is shown; hidden controls show nothing.
    for (QWidget *c : shownNamedControls(window))
        addOwnTexts(t, w + c->objectName(), c, false);
    for (const QAction *a : window.findChildren<QAction *>())
        if (!a->objectName().isEmpty() && !a->text().isEmpty())
            t.insert(w + a->objectName() + " text", a->text());
    for (const QMenu *m : window.findChildren<QMenu *>())
        if (!m->objectName().isEmpty())
            t.insert(w + m->objectName() + " title", m->title());
    return t;
}

// Words that read the same in every language: units, signals, indices and names.
bool sameInEveryLanguage(const QString &text)
{
    static const QStringList words{"AHI", "ARDI", "ODI", "SpO2", "cmH2O", "l", "min", "ml", "h", "s", "Pelora", "P", "R", "L",
                                   "P95", "P90", "P85", "P80", "ID", "BMI", "Q", "CPAP", "PSV", "IPAP", "EPAP", "PDF",
                                   "TDF", "Aldmark", "www", "aldmark", "com", "Bert", "Mar", "PK5", "COM1", "X999999"};
    static const QRegularExpression word(QStringLiteral("[A-Za-z][A-Za-z0-9]*"));
    for (auto it = word.globalMatch(text); it.hasNext();)
        if (!words.contains(it.next().captured()))
            return false;
    return true;
}

class EnglishLeftTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        writeFile("bert.tdf", recording_fixture::k5File());
    }

    // The windows started in a language with the K5 recording loaded, then switched through
    // the language menu to each of `switches`; texts of both windows.
    Texts textsIn(const char *lan, const QList<int> &switches = {})
    {
        setStartLanguage(lan);
        TMainForm f({});
        f.setSettingsWindow(new TPeloraK2Set(&f));
        EXPECT_EQ(f.ReadTdf(dir.filePath("bert.tdf")), 0);
        for (int tag : switches)
            chooseLanguage(f, tag);
        Texts t = shownTexts(f);
        t.insert(shownTexts(*f.settingsWindow()));
        return t;
    }
};

// Texts the stored layout gives in English for every language, and the language menu's names.
bool keptAsStored(const QString &key)
{
    static const QStringList stored{"/GBoxPatientId hint", "/GBoxAdminInfo hint", "/GBoxDevice hint", "/GroupBoxNotes hint",
                                    "/NotesMemo hint", "/BirthDateLabel hint", "/SexEdit hint"};
    for (const QString &s : stored)
        if (key.endsWith(s))
            return true;
    return key.contains(QLatin1String("/Lingo"));
}

std::string untranslated(const Texts &english, const Texts &other)
{
    std::string out;
    for (auto it = other.cbegin(); it != other.cend(); ++it) {
        const QString text = it.value();
        if (!text.isEmpty() && english.value(it.key()) == text && !sameInEveryLanguage(text) && !keptAsStored(it.key()))
            out += it.key().toStdString() + ": \"" + text.toStdString() + "\"\n";
    }
    return out;
}

} // namespace

TEST_F(EnglishLeftTest, NoEnglishTextIsLeftInAnotherLanguage)
{
    const Texts english = textsIn("0x0009");
    for (const char *lan : {"0x0019", "0x0011", "0x000B"}) {
        SCOPED_TRACE(lan);
        EXPECT_EQ(untranslated(english, textsIn(lan)), "");
    }
}

std::string differences(const Texts &expected, const Texts &seen)
{
    std::string out;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        if (seen.value(it.key()) != it.value())
            out += it.key().toStdString() + ": \"" + seen.value(it.key()).toStdString() + "\" for \""
                + it.value().toStdString() + "\"\n";
    return out;
}

TEST_F(EnglishLeftTest, ALanguageChangeShowsWhatAStartInThatLanguageShows)
{
    // Away and back, and from one language to another: the texts of a start in the language.
    EXPECT_EQ(differences(textsIn("0x0009"), textsIn("0x0009", {0x19, 0x09})), "");
    EXPECT_EQ(differences(textsIn("0x0011"), textsIn("0x0009", {0x19, 0x11})), "");
}

TEST_F(EnglishLeftTest, CalendarAxisCaptionsAreWholeInEveryLanguage)
{
    auto expectWhole = [](TMainForm &f) {
        for (QLabel *l : {namedChild<QLabel>(*f.Tabuse(), "Labelx5"), namedChild<QLabel>(*f.Tabuse(), "Labelx4"), namedChild<QLabel>(*f.Tabuse(), "dateLabelAHIPlot"), namedChild<QLabel>(*f.Tabuse(), "Labely5"), namedChild<QLabel>(*f.Tabuse(), "Labely4")}) {
            SCOPED_TRACE(l->text().toStdString());
            EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width()) << l->objectName().toStdString();
            EXPECT_GE(l->x(), 0) << l->objectName().toStdString();
            EXPECT_LE(l->geometry().right(), f.Tabuse()->width() - 1) << l->objectName().toStdString();
        }
        // A time axis caption stands beside the end of its axis: off the field, inside the plot's frame.
        for (auto [plot, l] : {std::pair{namedChild<Tsp_XYPlot>(*f.Tabuse(), "sp_XYPlot5"), namedChild<QLabel>(*f.Tabuse(), "Labelx5")}, std::pair{namedChild<Tsp_XYPlot>(*f.Tabuse(), "sp_XYPlot4"), namedChild<QLabel>(*f.Tabuse(), "Labelx4")},
                               std::pair{namedChild<Tsp_XYPlot>(*f.Tabuse(), "AHIPlot"), namedChild<QLabel>(*f.Tabuse(), "dateLabelAHIPlot")}}) {
            SCOPED_TRACE(l->objectName().toStdString() + " " + l->text().toStdString());
            const QRect field = plot->fieldRect().translated(plot->pos());
            EXPECT_FALSE(l->geometry().intersects(field)) << "on the field " << field.right() << " " << l->x();
            EXPECT_LT(l->geometry().right(), plot->geometry().right() - 1) << "on the frame";
            EXPECT_TRUE(plot->geometry().contains(l->geometry()));
        }
    };
    auto shownWindow = [this](int lan) {
        setStartLanguage(LanguageTable::columnKeyOf(lan));
        auto f = std::make_unique<TMainForm>(QStringList{});
        EXPECT_EQ(showWithFile(*f, dir.filePath("bert.tdf")), 0);
        f->PageControl1()->setCurrentWidget(f->Tabuse());
        QApplication::processEvents();
        return f;
    };
    const int languages[] = {0x0C, 0x07, 0x09, 0x0A, 0x1D, 0x13, 0x16, 0x10, 0x19, 0x11, 0x0B};
    // Each language at start.
    for (int lan : languages) {
        SCOPED_TRACE(lan);
        expectWhole(*shownWindow(lan));
    }
    // Each language reached through the menu, from Japanese (the widest glyphs) on.
    const auto f = shownWindow(0x11);
    for (int lan : languages) {
        SCOPED_TRACE(lan);
        chooseLanguage(*f, lan);
        QApplication::processEvents();
        expectWhole(*f);
    }
}
