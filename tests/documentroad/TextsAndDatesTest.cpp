// What a person types or stores comes back as it was, and every date has the interface
// language's short date with a four-digit year.
#include "documentroad/DocumentRoadFixture.h"

#include <QClipboard>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include "platform/core/IniFile.h"

using testing_support::ModalScript;

// The birth date, the period pickers and the clipboard text show the language's short date.
TEST_F(DocumentRoadTest, DatesShowTheLanguagesShortDateWithFourDigitYears)
{
    const struct {
        const char *lan;
        const char *birth;
        const char *periodStart;
    } cases[] = {{"0x0009", "5/14/1961", "1/1/2008"},
                 {"0x0007", "14.05.1961", "01.01.2008"},
                 {"0x0011", "1961/05/14", "2008/01/01"},
                 {"0x0013", "14-5-1961", "1-1-2008"}};
    // A night of 2008 for a patient born on 14 May 1961.
    data::PatientHeader h;
    h.patientName = QStringLiteral("Anna");
    h.firmware = QStringLiteral("PK2 1.50");
    h.birthDate = QStringLiteral("22415");
    data::LoadedDataSet set;
    QList<qint32> words;
    for (quint32 w : nightWords())
        words << qint32(w);
    set.loadComplianceWords(words, false);
    const QString path = writeFile("anna.tdf", *data::encodeTdf(h, set));
    for (const auto &c : cases) {
        platform::IniFile(platform::AppPaths::iniPath()).writeString("Config", "LAN", QLatin1String(c.lan));
        TMainForm &f = mainForm();
        ASSERT_EQ(f.ReadTdf(path), 0) << c.lan;
        EXPECT_EQ(f.DateTimePickerBirthDate->text(), QLatin1String(c.birth)) << c.lan;
        EXPECT_EQ(f.CompDateStart->text(), QLatin1String(c.periodStart)) << c.lan;
        f.BtnCopyClibClick(f.BtnCopyClib);
        const QString clip = QApplication::clipboard()->text();
        EXPECT_TRUE(clip.contains(QLatin1String(c.birth))) << c.lan << ": " << clip.toStdString();
        EXPECT_TRUE(clip.contains(QLatin1String(c.periodStart))) << c.lan << ": " << clip.toStdString();
        form.reset();
    }
}
