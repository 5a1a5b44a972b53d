// The report's figures say what they count in the interface language, and its letterhead
// leaves out the provider's fields the user never filled.
#include "ReportOnStub.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

#include "shell/Sett.h"

using namespace testing_support;

namespace {

TEST_F(ReportRoomTest, FiguresCarryTheirUnitsInTheInterfaceLanguage)
{
    struct Case {
        const char *language;
        const char *daysAbove; // the days above the minimum treatment, with the hours' unit
        const char *meanLeak;  // the label of the mean leak, whose figure carries its unit
        const char *leakUnit;  // litres a minute in the language's letters
    };
    const Case cases[] = {
        {"0x0009", "Number of days with usage >3 h :", "Mean leakage: ", "l/min"},
        {"0x0007", "Anzahl Tage mit Nutzung >3 h :", "Mittlere Leckage: ", "l/min"},
        {"0x0013", "Aantal dagen met gebruik >3 u :", "Gemiddelde lekkage: ", "l/min"},
        {"0x0019", "\u0427\u0438\u0441\u043B\u043E \u0434\u043D\u0435\u0439 \u0438\u0441\u043F\u043E\u043B\u044C\u0437\u043E\u0432\u0430\u043D\u0438\u044F >3 \u0447 :",
         "\u0421\u0440\u0435\u0434\u043D\u044F\u044F \u0443\u0442\u0435\u0447\u043A\u0430: ", "\u043B/\u043C\u0438\u043D"},
        {"0x0011", "\u4F7F\u7528\u65E5\u6570 >3 \u6642\u9593 :", "\u5E73\u5747\u30EA\u30FC\u30AF: ", "L/min"},
    };
    for (const Case &c : cases) {
        resetRoom();
        ini().writeString("Config", "LAN", QLatin1String(c.language));
        loadK5();
        setSwitches({{"SimplifiedReportOption", "1"}, {"UsageGraphsOption", "1"}, {"DetailOption", "0"}, {"Breath", "0"},
                     {"BrGraphs", "0"}, {"ClipImages", "0"}});
        ASSERT_TRUE(room().writeReport()) << c.language;
        const QString summary = pdfText(room().reportPath(), 1, 1).simplified();
        EXPECT_TRUE(summary.contains(QString::fromUtf8(c.daysAbove))) << c.language << "\n" << summary.toStdString();
        const QRegularExpression leak(QRegularExpression::escape(QString::fromUtf8(c.meanLeak)) + QStringLiteral("[0-9.,]+ ") + QString::fromUtf8(c.leakUnit));
        EXPECT_TRUE(leak.match(summary).hasMatch()) << c.language << "\n" << summary.toStdString();
        // The usage profile's leak column says its unit too.
        EXPECT_TRUE(pdfText(room().reportPath(), 3, 3).contains(QStringLiteral("(") + QString::fromUtf8(c.leakUnit) + QLatin1Char(')'))) << c.language;
    }
}

// The words of the first page's letterhead: above the patient's title box.
QString letterhead(const QString &path)
{
    QStringList words;
    for (const PdfWord &w : pdfWords(path))
        if (w.page == 1 && w.yMax < 92)
            words << w.text;
    return words.join(QLatin1Char(' '));
}

// Captions an older version stored as the clinic's address, town and telephone are the empty
// fields they stand for: the letterhead shows the name and the web address alone.
TEST_F(ReportRoomTest, TheLetterheadLeavesOutCaptionsStoredAsFields)
{
    ini().writeString("Config", "LAN", "0x0016");
    ini().writeString("Provider", "ProviderAdress", "Morada:");
    ini().writeString("Provider", "ProviderTown", "Localidade:");
    ini().writeString("Provider", "ProviderTel", "Telefone ");
    loadK2();
    testing_support::ReportRoom &f = room();
    setSwitches({{"SimplifiedReportOption", "1"}, {"UsageGraphsOption", "0"}});
    EXPECT_EQ(f.on.settings.provider.address, "");
    EXPECT_EQ(f.on.settings.provider.town, "");
    EXPECT_EQ(f.on.settings.provider.tel, "");
    ASSERT_TRUE(f.writeReport());
    QString page = letterhead(f.reportPath());
    for (const char *caption : {"Morada", "Localidade", "Telefone"})
        EXPECT_FALSE(page.contains(QLatin1String(caption))) << caption << "\n" << page.toStdString();
    EXPECT_TRUE(page.contains(f.on.settings.provider.name)) << page.toStdString();
    // A typed field prints.
    f.on.settings.provider.address = QStringLiteral("Rua das Flores 12");
    f.on.settings.provider.tel = QStringLiteral("+351 21 000 0000");
    ASSERT_TRUE(f.writeReport());
    page = letterhead(f.reportPath());
    EXPECT_TRUE(page.contains(QLatin1String("Rua das Flores 12")));
    EXPECT_TRUE(page.contains(QLatin1String("+351 21 000 0000")));
    EXPECT_FALSE(page.contains(QLatin1String("Localidade")));
}

// Long provider lines and a long file path stay in their room on every page: a line is drawn
// smaller or cut with "…", and the footer's path is cut in its middle, its file's name whole.
TEST_F(ReportRoomTest, LetterheadAndFooterStayInTheirRoom)
{
    const QString folder = QStringLiteral("a-folder-with-a-long-name-for-the-practice-of-doctor-somebody/") + QString(60, QLatin1Char('x'));
    QDir(dir.path()).mkpath(folder);
    loadK2();
    // The same data read again from the deep folder: the footer names that file.
    const QString path = QDir(dir.path()).filePath(folder + QStringLiteral("/anna-long.tdf"));
    ASSERT_TRUE(QFile::copy(QDir(dir.path()).filePath(QStringLiteral("anna.tdf")), path));
    readPath(path);
    testing_support::ReportRoom &f = room();
    f.on.settings.provider.name = QStringLiteral("Sleep Centre of the Greater Metropolitan Area and Surroundings, Department of Pneumology");
    f.on.settings.provider.address = QStringLiteral("Very Long Street Name Number 123456, Building C, Floor 7");
    f.on.settings.provider.town = QStringLiteral("Some Town With A Long Name");
    f.on.settings.provider.web = QStringLiteral("https://www.") + QString(80, QLatin1Char('w')) + QStringLiteral(".example");
    setSwitches({{"SimplifiedReportOption", "1"}, {"UsageGraphsOption", "1"}});
    ASSERT_TRUE(f.writeReport());
    const double width = 595;
    int footers = 0;
    for (const PdfWord &w : pdfWords(f.reportPath())) {
        EXPECT_LE(w.xMax, width - 29) << w.page << " " << w.text.toStdString();
        EXPECT_GE(w.xMin, 19) << w.page << " " << w.text.toStdString(); // the plots' titles stand at 20
        if (w.text.endsWith(QLatin1String("/anna-long.tdf"))) {
            ++footers;
            EXPECT_TRUE(w.text.contains(QChar(0x2026))) << w.text.toStdString();
            EXPECT_TRUE(w.text.startsWith(dir.path().left(4))) << w.text.toStdString();
        }
    }
    EXPECT_EQ(footers, 3);
}

} // namespace
