// The report options dialog: its switches in the ini, the day lists and their ticks.
#include "ReportOnStub.h"
#include "analysis/DetailPage.h"
#include "TextRecords.h"

#include <QAction>
#include <QTest>
#include <QCheckBox>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>
#include <QLabel>
#include <QListWidget>
#include <QApplication>
#include <QDir>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>

#include "analysis/Clips.h"
#include "common/CutTexts.h"
#include "common/NamedChild.h"
#include "data/PatientPage.h"
#include "platform/core/DateTime.h"
#include "platform/core/LanguageLocale.h"
#include "shell/core/LanguageTable.h"
#include "shell/Sett.h"

namespace {

QString iniValue(const platform::IniFile &ini, const char *key)
{
    return ini.readString(QStringLiteral("REPORT"), QLatin1String(key), QStringLiteral("<none>"));
}

TEST_F(ReportRoomTest, OptionsShowTheSummaryFixedAndKeepTheOptionsAFileCannotUse)
{
    loadK2();
    setSwitches({{"DetailOption", "1"}, {"Breath", "1"}, {"UsageGraphsOption", "1"}, {"ClipImages", "1"}});
    testing_support::ModalScript script;
    script.then([](QDialog &d) {
        auto *summary = d.findChild<QCheckBox *>("SimplifiedReport");
        EXPECT_TRUE(summary && summary->isChecked() && !summary->isEnabled());
        EXPECT_TRUE(d.findChild<QCheckBox *>("UsageGraphs")->isChecked());
        EXPECT_EQ(d.findChild<QCheckBox *>("ClipImages"), nullptr);
        EXPECT_EQ(d.findChild<QListWidget *>("DetailDaysList"), nullptr);
        EXPECT_EQ(d.windowTitle(), "Report contents");
        return 0;
    });
    EXPECT_EQ(reports::ReportOptions(room().document(), room().ui(), room().commands->reportProgram())
                  .exec("Report contents", "Choose:", 30), 2);
    const platform::IniFile i = ini();
    EXPECT_EQ(iniValue(i, "SimplifiedReportOption"), "1");
    // A K2 has no detail pages and no breath data: the user's choices stay for the next file.
    EXPECT_EQ(iniValue(i, "DetailOption"), "1");
    EXPECT_EQ(iniValue(i, "Breath"), "1");
    EXPECT_EQ(iniValue(i, "ClipImages"), "0"); // no clips
    EXPECT_EQ(iniValue(i, "UsageGraphsOption"), "1");
    // The report of this file still holds only the pages its data give.
    ASSERT_TRUE(room().writeReport());
    EXPECT_EQ(testing_support::pdfInfo(room().reportPath()).value("Pages"), "3");
}

TEST_F(ReportRoomTest, DetailDaysAreListedTickedAndPrinted)
{
    // Three K5 days with detail data: too short, just too short when rounded, long enough.
    using log_fixture::at;
    loadK5({{at(2024, 3, 1, 22), 9, 9000, 60}, {at(2024, 3, 2, 22), 9, 2 * 3600 + 59 * 60 + 40, 60},
            {at(2024, 3, 3, 22), 9, 3 * 3600, 60}});
    testing_support::ReportRoom &f = room();
    ASSERT_EQ(reports::reportDayCount(f.dataSet(), false), 3);
    reports::setReportDaySelected(f.dataSet(), false, 0, true);
    setSwitches({{"DetailOption", "1"}, {"UsageGraphsOption", "0"}});
    testing_support::ModalScript script;
    script.then([](QDialog &d) {
        auto *list = d.findChild<QListWidget *>("DetailDaysList");
        EXPECT_TRUE(list && !list->isHidden());
        if (!list)
            return 0;
        EXPECT_EQ(list->count(), 3);
        EXPECT_TRUE(list->item(0)->text().endsWith("<< 02 h:30 >>"));
        EXPECT_FALSE(list->item(0)->flags() & Qt::ItemIsEnabled); // below 3 hours
        EXPECT_TRUE(list->item(1)->text().endsWith("<< 03 h:00 >>"));
        EXPECT_FALSE(list->item(1)->flags() & Qt::ItemIsEnabled); // 10,780 s is still below 3 hours
        EXPECT_TRUE(list->item(2)->text().endsWith("<< 03 h:00 >>"));
        EXPECT_TRUE(list->item(2)->flags() & Qt::ItemIsEnabled);
        list->item(2)->setCheckState(Qt::Checked);
        // Unticking the box hides the list and shrinks the dialog.
        auto *box = d.findChild<QCheckBox *>("DetailedDataGraphs");
        const int height = d.height();
        box->click();
        EXPECT_TRUE(list->isHidden());
        EXPECT_LT(d.height(), height);
        box->click();
        return 1;
    });
    ASSERT_EQ(reports::ReportOptions(f.document(), f.ui(), f.commands->reportProgram()).exec("Report contents", "Choose:", 30), 1);
    EXPECT_FALSE(reports::reportDay(f.dataSet(), false, 0).reportSelected); // cleared when listed
    EXPECT_TRUE(reports::reportDay(f.dataSet(), false, 2).reportSelected);
    EXPECT_EQ(iniValue(ini(), "DetailOption"), "1");

    ASSERT_TRUE(f.writeReport());
    const QStringList pages = testing_support::pdfPageTexts(f.reportPath());
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[1].contains(f.pages().pageControl->tabText(f.pages().pageControl->indexOf(f.pages().detail)).trimmed()));
    EXPECT_TRUE(pages[1].contains("2/2"));
    // After the report no day is ticked, so a report without the dialog has no detail page.
    EXPECT_FALSE(reports::reportDay(f.dataSet(), false, 2).reportSelected);
    ASSERT_TRUE(f.writeReport());
    EXPECT_EQ(testing_support::pdfPageTexts(f.reportPath()).size(), 1);
}

// A detail day under the minimum treatment looks as a breath day that cannot be chosen does (bold
// on red), and a click on it ticks nothing; with the detail box ticked and no day chosen, OK
// tells the user that the report will have no detail pages.
TEST_F(ReportRoomTest, DetailDaysThatCannotBeChosenShowItAndNoChosenDayIsTold)
{
    using log_fixture::at;
    loadK5({{at(2024, 3, 1, 22), 9, 9000, 60}, {at(2024, 3, 2, 22), 9, 3 * 3600, 60}});
    testing_support::ReportRoom &f = room();
    setSwitches({{"DetailOption", "1"}, {"UsageGraphsOption", "0"}, {"BrGraphs", "0"}});
    f.on.stub.messagesExpected = true;
    testing_support::ModalScript script;
    script.then([](QDialog &d) {
        auto *list = d.findChild<QListWidget *>("DetailDaysList");
        EXPECT_TRUE(list && !list->isHidden());
        if (!list || list->count() != 2)
            return 0;
        d.show();
        const QRect shortDay = list->visualItemRect(list->item(0));
        const QRect longDay = list->visualItemRect(list->item(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, shortDay.center());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(shortDay.left() + 8, shortDay.center().y()));
        EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
        const QImage shown = list->viewport()->grab().toImage();
        const QPoint inShort(shortDay.right() - 3, shortDay.center().y());
        const QPoint inLong(longDay.right() - 3, longDay.center().y());
        EXPECT_EQ(QColor(shown.pixel(inShort)), QColor(Qt::red));
        EXPECT_NE(QColor(shown.pixel(inLong)), QColor(Qt::red));
        QTest::mouseClick(d.findChild<QPushButton *>("ReportOK"), Qt::LeftButton);
        return 1;
    });
    ASSERT_EQ(reports::ReportOptions(f.document(), f.ui(), f.commands->reportProgram()).exec("Report contents", "Choose:", 30), 1);
    ASSERT_EQ(f.on.stub.messages.size(), 1);
    EXPECT_TRUE(f.on.stub.messages.first().contains(f.texts().text(txt::DetailedDataGraphs))) << f.on.stub.messages.first().toStdString();
}

// The list says under its rows why its red days cannot be chosen, naming the minimum treatment
// per day and its value as the settings hold them, in each language; OK with no day long enough
// says that, not only that no day was chosen.
TEST_F(ReportRoomTest, TheDayListSaysWhyARedDayCannotBeChosen)
{
    using log_fixture::at;
    for (const char *language : {"0x0009", "0x0019", "0x0011"}) {
        for (const bool anyLongEnough : {true, false}) {
            SCOPED_TRACE(std::string(language) + (anyLongEnough ? " a day long enough" : " no day long enough"));
            resetRoom();
            ini().writeString("Config", "LAN", QLatin1String(language));
            QList<recording_fixture::Night> nights{{at(2024, 3, 1, 22), 9, 9000, 60}};
            if (anyLongEnough)
                nights << recording_fixture::Night{at(2024, 3, 2, 22), 9, 4 * 3600, 60};
            loadK5(nights);
            testing_support::ReportRoom &f = room();
            setSwitches({{"DetailOption", "1"}, {"UsageGraphsOption", "0"}, {"BrGraphs", "0"}});
            f.on.stub.messagesExpected = true;
            const QString minimum = f.texts().text(txt::MinDurTreat);
            const QString hours = QStringLiteral("3 ") + f.texts().text(txt::Main_hour_325);
            QString note;
            QStringList cut;
            testing_support::ModalScript script;
            script.then([&](QDialog &d) {
                d.show();
                QApplication::processEvents();
                const auto *label = d.findChild<QLabel *>("DaysTooShortNote");
                note = label && label->isVisibleTo(&d) ? label->text() : QString();
                cut = testing_support::cutTexts(&d);
                return 1;
            });
            ASSERT_EQ(reports::ReportOptions(f.document(), f.ui(), f.commands->reportProgram()).exec("Report contents", "Choose:", 30), 1);
            EXPECT_TRUE(note.contains(minimum) && note.contains(hours)) << note.toStdString();
            EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
            ASSERT_EQ(f.on.stub.messages.size(), 1);
            const QString told = f.on.stub.messages.first();
            EXPECT_EQ(told.contains(minimum) && told.contains(hours), !anyLongEnough) << told.toStdString();
            EXPECT_TRUE(told.contains(f.texts().text(txt::DetailedDataGraphs))) << told.toStdString();
        }
    }
}

TEST_F(ReportRoomTest, BreathDaysAndClipsOfAK5)
{
    loadK5();
    testing_support::ReportRoom &f = room();
    ASSERT_EQ(reports::reportDayCount(f.dataSet(), true), 4); // the third night runs into a fourth day
    f.clips->add(writeJpeg("clip.jpg", 100, 60));
    setSwitches({{"Breath", "1"}, {"BrGraphs", "1"}});
    testing_support::ModalScript script;
    script.then([](QDialog &d) {
        auto *list = d.findChild<QListWidget *>("BreathDaysList");
        EXPECT_TRUE(d.findChild<QCheckBox *>("Breath")->isChecked());
        EXPECT_TRUE(list && !list->isHidden());
        if (!list)
            return 0;
        EXPECT_TRUE(list->item(0)->text().contains(" << 07 h:00 >>")) << list->item(0)->text().toStdString();
        EXPECT_FALSE(list->item(1)->flags() & Qt::ItemIsEnabled); // 20 minutes
        list->item(2)->setCheckState(Qt::Checked);
        auto *clips = d.findChild<QCheckBox *>("ClipImages");
        EXPECT_TRUE(clips && !clips->isChecked());
        if (clips)
            clips->click();
        EXPECT_NE(d.findChild<QPushButton *>("ClipView"), nullptr);
        return 1;
    });
    ASSERT_EQ(reports::ReportOptions(f.document(), f.ui(), f.commands->reportProgram()).exec("Report contents", "Choose:", 30), 1);
    EXPECT_EQ(iniValue(ini(), "ClipImages"), "1");
    EXPECT_TRUE(reports::reportDay(f.dataSet(), true, 2).reportSelected);
    ASSERT_TRUE(f.writeReport());
    // Summary, breath statistics, one breath day, one clip.
    const QStringList pages = testing_support::pdfPageTexts(f.reportPath());
    ASSERT_EQ(pages.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(pages[i].contains(QStringLiteral("%1/4").arg(i + 1))) << pages[i].toStdString();
    EXPECT_TRUE(pages[3].contains("Clipboard"));
}

// A month of breath days makes a sheet taller than a small window: the window scrolls over it.
TEST_F(ReportRoomTest, OptionsScrollWhenTheWindowIsSmallerThanTheirSheet)
{
    QList<recording_fixture::Night> nights;
    for (int d = 0; d < 30; ++d)
        nights << recording_fixture::Night{log_fixture::at(2024, 3, 1, 22) + d, 7, d < 12 ? 600 : 0, 7 * 60, 3};
    loadK5(nights);
    setSwitches({{"DetailOption", "1"}, {"BrGraphs", "1"}});
    testing_support::ModalScript script;
    script.then([](QDialog &d) {
        auto *sheet = d.findChild<QWidget *>("ReportOptionsSheet");
        auto *scroll = d.findChild<QScrollArea *>();
        EXPECT_TRUE(sheet && scroll);
        if (!sheet || !scroll)
            return 2;
        EXPECT_EQ(d.findChild<QListWidget *>("BreathDaysList")->count(), 30);
        // Shown as the window system shows it, then made smaller by the user.
        d.show();
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().save(QDir::temp().filePath("pelora-report-options.png")));
        d.resize(sheet->width() / 2, sheet->height() / 2);
        QApplication::processEvents();
        EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
        EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0);
        return 2;
    });
    EXPECT_EQ(reports::ReportOptions(room().document(), room().ui(), room().commands->reportProgram())
                  .exec("Report contents", "Choose the contents of the report:", 34), 2);
}

} // namespace

// The print command's options speak the interface language: title, prompt and the summary box.
TEST_F(ReportRoomTest, OptionsSpeakTheInterfaceLanguage)
{
    for (const char *language : {"0x0009", "0x000C", "0x0019", "0x0011"}) {
        resetRoom();
        ini().writeString("Config", "LAN", QLatin1String(language));
        loadK2();
        testing_support::ReportRoom &f = room();
        testing_support::ModalScript script;
        script.then([&f, language](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), f.texts().text(txt::ReportContents)) << language;
            auto *prompt = d.findChild<QLabel *>("ReportPrompt");
            EXPECT_TRUE(prompt && prompt->text() == f.texts().text(txt::ChooseContents) + ":") << language;
            auto *summary = d.findChild<QCheckBox *>("SimplifiedReport");
            EXPECT_TRUE(summary && summary->text() == f.texts().text(txt::SimplifiedReport)) << language;
            if (QLatin1String(language) != QLatin1String("0x0009")) {
                EXPECT_NE(d.windowTitle(), "Report contents") << language;
                EXPECT_NE(summary ? summary->text() : QString(), "Simplified Report") << language;
            }
            return 2;
        });
        f.commands->print();
        EXPECT_TRUE(script.allUsed()) << language;
    }
}

// The settings store only what the user typed. A Save in Finnish that changes the minimum
// treatment alone leaves the clinic's address, town and telephone empty in the ini; the settings
// window shows their captions as hints in the language on view, and every page's letterhead
// prints none of them, also after a change of language. An ini that holds captions as the
// clinic's (written so by an older version, in any language) reads them as the empty fields they
// stand for; what the user typed prints as typed.
TEST_F(ReportWindowTest, TheLetterheadPrintsOnlyWhatTheUserTyped)
{
    ini().writeString("Config", "LAN", "0x000B");
    loadK2();
    TMainForm &f = mainForm();
    TPeloraK2Set &s = *f.settingsWindow();
    {
        testing_support::ModalScript script;
        script.then([&](QDialog &) {
            // The hints are the captions; the fields are empty.
            EXPECT_EQ(s.ProviderAdress->text(), "");
            EXPECT_EQ(s.ProviderAdress->placeholderText(), "Osoite");
            EXPECT_EQ(s.ProviderTown->placeholderText(), "Kaupunki");
            EXPECT_EQ(s.ProviderTel->placeholderText(), "Puhelin");
            QTest::mouseClick(s.DayFiltTreat, Qt::LeftButton);
            s.DayFiltTreat->setValue(4);
            QTest::mouseClick(s.ApplySess, Qt::LeftButton);
            return int(QDialog::Rejected);
        });
        f.CallFormReg(f.SetBtn());
        EXPECT_TRUE(script.allUsed());
    }
    platform::IniFile stored(ini().path());
    EXPECT_EQ(stored.readInteger("Sessions", "TreatMinDur", 0), 4);
    for (const char *key : {"ProviderAdress", "ProviderTown", "ProviderTel"}) {
        EXPECT_TRUE(stored.valueExists("Provider", key)) << key;
        EXPECT_EQ(stored.readString("Provider", key, "?"), "") << key;
    }
    QAction russian;
    russian.setData(0x19);
    f.LingoClick(&russian);
    EXPECT_EQ(s.providerAdressText(), "");
    EXPECT_EQ(s.ProviderAdress->placeholderText(), QString::fromUtf8("Адрес"));
    setSwitches({{"SimplifiedReportOption", "1"}, {"UsageGraphsOption", "1"}, {"ClipImages", "0"}});
    const QStringList captions{"Osoite", "Kaupunki", "Puhelin", QString::fromUtf8("Адрес"), QString::fromUtf8("Город"),
                               QString::fromUtf8("Телефон"), "Address", "City", "Phone"};
    auto letterheads = [&f] {
        QStringList heads;
        for (const QString &page : testing_support::pdfPageTexts(f.reportPath))
            heads << page.section("Anna", 0, 0);
        return heads;
    };
    ASSERT_EQ(f.CreateReport(), 1);
    QStringList heads = letterheads();
    ASSERT_GE(heads.size(), 2);
    for (const QString &head : heads) {
        for (const QString &caption : captions)
            EXPECT_FALSE(head.contains(caption)) << caption.toStdString() << " in " << head.toStdString();
        EXPECT_TRUE(head.contains(f.programSettings().provider.web)) << head.toStdString();
    }

    // Captions an older version stored, in two languages, and one field the user typed.
    stored.writeString("Provider", "ProviderAdress", "Osoite:");
    stored.writeString("Provider", "ProviderTown", QString::fromUtf8("Ville:"));
    stored.writeString("Provider", "ProviderTel", "Rua das Flores 12");
    QAction english;
    english.setData(0x09);
    f.LingoClick(&english);
    EXPECT_EQ(s.providerAdressText(), "");
    EXPECT_EQ(s.providerTownText(), "");
    EXPECT_EQ(s.providerTelText(), "Rua das Flores 12");
    ASSERT_EQ(f.CreateReport(), 1);
    heads = letterheads();
    for (const QString &head : heads) {
        EXPECT_FALSE(head.contains("Osoite")) << head.toStdString();
        EXPECT_FALSE(head.contains("Ville")) << head.toStdString();
        EXPECT_TRUE(head.contains("Rua das Flores 12")) << head.toStdString();
    }
}

// The report's figures take the decimal sign of the language on view; the same figures in English keep the point.
TEST_F(ReportWindowTest, ReportFiguresTakeTheDecimalSignOfTheLanguage)
{
    loadK2();
    TMainForm &f = mainForm();
    setSwitches({{"SimplifiedReportOption", "1"}, {"UsageGraphsOption", "0"}, {"ClipImages", "0"}});
    QStringList pages;
    for (int language : {0x09, 0x07}) {
        QAction item;
        item.setData(language);
        f.LingoClick(&item);
        ASSERT_EQ(f.CreateReport(), 1);
        pages << testing_support::pdfText(f.reportPath, 1, 1);
    }
    EXPECT_TRUE(pages[0].contains("0.00 %")) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains("0,00 %")) << pages[1].toStdString();
    EXPECT_FALSE(pages[1].contains("0.00 %")) << pages[1].toStdString();
}

namespace {

// A control lies wholly in the part of the options window that is on view.
bool onView(QScrollArea *scroll, const QWidget *w)
{
    const QRect shown(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
    return scroll->viewport()->rect().contains(shown);
}

// Eleven weeks of nights with detail and breath data, a short breath night every week.
QList<recording_fixture::Night> elevenWeeks()
{
    QList<recording_fixture::Night> nights;
    for (int d = 0; d < 77; ++d)
        nights << recording_fixture::Night{log_fixture::at(2024, 1, 1, 22) + d, 7, 600, d % 7 == 3 ? 60 : 7 * 60, 3};
    return nights;
}

} // namespace

// With long day lists, shown or hidden, the options window fits the screen, OK and Cancel are on
// view, and a hidden list takes no room; every breath day is readable, the bold ones too.
TEST_F(ReportRoomTest, OptionsFitTheScreenWithTheirButtonsOnView)
{
    for (const char *language : {"0x0009", "0x000C", "0x0019", "0x0011"}) {
        resetRoom();
        ini().writeString("Config", "LAN", QLatin1String(language));
        loadK5(elevenWeeks());
        setSwitches({{"DetailOption", "1"}, {"BrGraphs", "1"}, {"Breath", "1"}});
        testing_support::ReportRoom &f = room();
        testing_support::ModalScript script;
        script.then([language](QDialog &d) {
            d.show();
            QApplication::processEvents();
            auto *scroll = d.findChild<QScrollArea *>();
            auto *sheet = d.findChild<QWidget *>("ReportOptionsSheet");
            auto *ok = d.findChild<QPushButton *>("ReportOK");
            auto *cancel = d.findChild<QPushButton *>("ReportCancel");
            auto *detail = d.findChild<QListWidget *>("DetailDaysList");
            auto *breath = d.findChild<QListWidget *>("BreathDaysList");
            EXPECT_TRUE(scroll && sheet && ok && cancel && detail && breath) << language;
            if (!scroll || !sheet || !ok || !cancel || !detail || !breath)
                return 2;
            const QRect area = d.screen()->availableGeometry();
            auto check = [&](const char *state) {
                QApplication::processEvents();
                EXPECT_TRUE(area.contains(d.geometry())) << language << " " << state;
                EXPECT_TRUE(onView(scroll, ok)) << language << " " << state;
                EXPECT_TRUE(onView(scroll, cancel)) << language << " " << state;
                for (const QWidget *w : sheet->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                    if (!w->isHidden()) {
                        EXPECT_LE(w->geometry().right(), sheet->width()) << language << " " << state;
                    }
                }
                // A hidden list takes no room.
                if (detail->isHidden() && breath->isHidden()) {
                    EXPECT_LT(sheet->width(), std::min(detail->geometry().right(), breath->geometry().right())) << language;
                }
            };
            check("lists shown");
            // The room the style leaves for an entry's text beside its tick box.
            QFont bold = breath->font();
            bold.setBold(true);
            const int margins = 2 * (breath->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, breath) + 1);
            for (int i = 0; i < breath->count(); ++i) {
                QListWidgetItem *item = breath->item(i);
                QStyleOptionViewItem o;
                o.initFrom(breath);
                o.rect = breath->visualItemRect(item);
                o.text = item->text();
                o.font = item->flags() & Qt::ItemIsEnabled ? breath->font() : bold;
                o.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
                const QRect text = breath->style()->subElementRect(QStyle::SE_ItemViewItemText, &o, breath);
                EXPECT_LE(QFontMetrics(o.font).horizontalAdvance(item->text()), text.width() - margins)
                    << language << " " << item->text().toStdString();
            }
            d.findChild<QCheckBox *>("DetailedDataGraphs")->click();
            d.findChild<QCheckBox *>("BrGraphs")->click();
            check("lists hidden");
            d.findChild<QCheckBox *>("BrGraphs")->click();
            check("breath list shown");
            return 2;
        });
        f.commands->print();
        EXPECT_TRUE(script.allUsed()) << language;
    }
}

// Every text of the options whole in every language, the day lists shown.
TEST_F(ReportRoomTest, EveryTextOfTheOptionsIsWholeInEveryLanguage)
{
    for (int lan : platform::LanguageLocale::knownLanguages()) {
        const QString key = LanguageTable::columnKeyOf(lan);
        SCOPED_TRACE(key.toStdString());
        resetRoom();
        ini().writeString("Config", "LAN", key);
        loadK5(elevenWeeks());
        setSwitches({{"DetailOption", "1"}, {"BrGraphs", "1"}, {"Breath", "1"}});
        testing_support::ReportRoom &f = room();
        testing_support::ModalScript script;
        script.then([](QDialog &d) {
            d.show();
            QApplication::processEvents();
            const QStringList cut = testing_support::cutTexts(&d);
            EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
            return 2;
        });
        f.commands->print();
        EXPECT_TRUE(script.allUsed());
    }
}
