// The widgets Qt draws itself speak the interface language from the start and after a switch:
// the period pickers' calendar, the settings window's spin boxes, the file dialog's dates.
#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "MainWindowFixture.h"
#include "analysis/CalendarPage.h"
#include "common/ModalScript.h"
#include "common/NamedChild.h"
#include "platform/TypedDateEdit.h"
#include "data/PatientPage.h"
#include "platform/ColorButton.h"
#include "shell/Sett.h"
#include "common/NamedChild.h"

namespace {

// The month the calendar of a period picker shows when it drops down, opened as a person does
// with the mouse on the picker's arrow.
QString poppedUpMonth(platform::TypedDateEdit *picker, Qt::DayOfWeek *firstDay)
{
    picker->showDate(QDate(2024, 3, 1));
    QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier, QPoint(picker->width() - 6, picker->height() / 2));
    QWidget *popup = QApplication::activePopupWidget();
    if (!popup)
        return QStringLiteral("no pop-up");
    const auto *month = popup->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
    const auto *calendar = popup->findChild<QCalendarWidget *>();
    *firstDay = calendar ? calendar->firstDayOfWeek() : Qt::Sunday;
    const QString text = month ? month->text() : QStringLiteral("no month");
    QTest::keyClick(popup, Qt::Key_Escape);
    return text;
}

// A column of the file dialog for an entry (3 its date, 2 its type), once the dialog's model has
// read the folder.
QString dialogColumn(QFileDialog &dialog, const QString &name, int column)
{
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!view)
        return QStringLiteral("no view");
    QString text;
    (void)QTest::qWaitFor([&] {
        const QAbstractItemModel *m = view->model();
        for (int r = 0; r < m->rowCount(view->rootIndex()); ++r)
            if (m->index(r, 0, view->rootIndex()).data().toString() == name)
                text = m->index(r, column, view->rootIndex()).data().toString();
        return !text.isEmpty();
    }, 20000);
    return text;
}

} // namespace

TEST_F(MainWindowTest, QtsOwnWidgetsSpeakTheInterfaceLanguage)
{
    const QString file = writeFile(QStringLiteral("dated.tdf"), QByteArray(16, '\0'));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2024, 3, 1), QTime(10, 5)), QFileDevice::FileModificationTime));
    }
    platform::IniFile(iniPath()).writeString(QStringLiteral("Dir"), QStringLiteral("LastOpen"), dir.path() + QLatin1Char('/'));
    setStartLanguage(QStringLiteral("0x0013"));
    TMainForm &f = mainForm();
    f.show();
    QApplication::setActiveWindow(&f);
    f.PageControl1()->setCurrentWidget(f.Tabuse());
    platform::TypedDateEdit *start = namedChild<platform::TypedDateEdit>(*f.Tabuse(), "CompDateStart");

    const struct {
        int tag;
        QLocale::Language language;
        const char *month;
        const char *fileDate;
    } looks[] = {{0x13, QLocale::Dutch, "maart", "1-3-2024 10:05"},
                 {0x0B, QLocale::Finnish, "maaliskuu", "1.3.2024 10.05"},
                 {0x11, QLocale::Japanese, "3\u6708", "2024/03/01 10:05"}};
    for (const auto &look : looks) {
        SCOPED_TRACE(look.tag);
        chooseLanguage(f, look.tag); // the first one is the language the window started in
        EXPECT_EQ(QLocale().language(), look.language);
        Qt::DayOfWeek firstDay = Qt::Sunday;
        EXPECT_EQ(poppedUpMonth(start, &firstDay), QString::fromUtf8(look.month));
        EXPECT_EQ(firstDay, QLocale().firstDayOfWeek());
        // The settings window was made before the switch.
        EXPECT_EQ(f.settingsWindow()->DayFiltMin->locale().language(), look.language);

        testing_support::ModalScript script;
        script.then([&](QDialog &d) {
            auto *dialog = qobject_cast<QFileDialog *>(&d);
            EXPECT_NE(dialog, nullptr);
            if (dialog) {
                const QString date = dialogColumn(*dialog, QStringLiteral("dated.tdf"), 3);
                EXPECT_EQ(date, QString::fromUtf8(look.fileDate));
                // Whole in its column, not cut short.
                const auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
                EXPECT_LE(view->fontMetrics().horizontalAdvance(date) + 8, view->header()->sectionSize(3));
            }
            return int(QDialog::Rejected);
        });
        f.Open1()->trigger();
        EXPECT_TRUE(script.allUsed());
    }
}

// The birth date's hint writes the date as the language does, in its letters; the preferences'
// minimum durations say their units, and each field's hint says what that field does.
TEST_F(MainWindowTest, DateHintAndDurationUnitsSpeakTheLanguage)
{
    TMainForm &f = mainForm();
    const struct {
        int tag;
        const char *dateHint, *minutes, *hours, *sessionHint;
    } looks[] = {{0x13, "d-m-jjjj", "30 min", "3 u", "Kortere sessies worden niet meegeteld"},
                 {0x19, "\u0434\u0434.\u043C\u043C.\u0433\u0433\u0433\u0433", "30 \u043C\u0438\u043D", "3 \u0447", nullptr},
                 {0x0B, "p.k.vvvv", "30 min", "3 h", nullptr},
                 {0x09, "m/d/yyyy", "30 min", "3 h", "Shorter sessions are not counted"}};
    for (const auto &look : looks) {
        SCOPED_TRACE(look.tag);
        chooseLanguage(f, look.tag);
        EXPECT_EQ(namedChild<QLabel>(*f.Tabpat(), "BirthDateLabel")->toolTip(), QString::fromUtf8(look.dateHint));
        EXPECT_EQ(f.settingsWindow()->DayFiltMin->text(), QString::fromUtf8(look.minutes));
        EXPECT_EQ(f.settingsWindow()->DayFiltTreat->text(), QString::fromUtf8(look.hours));
        if (look.sessionHint) {
            EXPECT_EQ(f.settingsWindow()->DayFiltMin->toolTip(), QString::fromUtf8(look.sessionHint));
        }
    }
}

// The file dialogs leave no English where the system's Qt catalogue of the language lacks a
// word: the "Look in" label, the computer in the side bar, the choose button of a folder
// dialog, a folder's type.
TEST_F(MainWindowTest, FileDialogsCarryTheWordsTheCatalogueLacks)
{
    QDir(dir.path()).mkdir(QStringLiteral("Nights"));
    platform::IniFile(iniPath()).writeString(QStringLiteral("Dir"), QStringLiteral("LastOpen"), dir.path() + QLatin1Char('/'));
    TMainForm &f = mainForm();
    const struct {
        int tag;
        const char *lookIn, *computer, *choose, *folder;
    } looks[] = {{0x16, "Procurar em:", "Computador", "Escolher", "Pasta"},
                 {0x1D, "Leta i:", "Dator", "V\u00E4lj", "Mapp"},
                 {0x0C, "Voir dans :", "Ordinateur", "Choisir", "Dossier"}};
    for (const auto &look : looks) {
        SCOPED_TRACE(look.tag);
        chooseLanguage(f, look.tag);
        testing_support::ModalScript script;
        script.then([&](QDialog &d) {
            EXPECT_EQ(d.findChild<QLabel *>(QStringLiteral("lookInLabel"))->text(), QString::fromUtf8(look.lookIn));
            QStringList sideBar;
            const QAbstractItemModel *places = d.findChild<QListView *>(QStringLiteral("sidebar"))->model();
            for (int r = 0; r < places->rowCount(); ++r)
                sideBar << places->index(r, 0).data().toString();
            EXPECT_TRUE(sideBar.contains(QString::fromUtf8(look.computer))) << sideBar.join(", ").toStdString();
            EXPECT_EQ(dialogColumn(static_cast<QFileDialog &>(d), QStringLiteral("Nights"), 2), QString::fromUtf8(look.folder));
            return int(QDialog::Rejected);
        });
        f.Open1()->trigger();
        script.then([&](QDialog &d) {
            const auto *box = d.findChild<QDialogButtonBox *>();
            EXPECT_EQ(box ? box->button(QDialogButtonBox::Open)->text().remove(QLatin1Char('&')) : QString(), QString::fromUtf8(look.choose));
            return int(QDialog::Rejected);
        });
        f.settingsWindow()->Path->click();
        EXPECT_TRUE(script.allUsed());
    }
}
