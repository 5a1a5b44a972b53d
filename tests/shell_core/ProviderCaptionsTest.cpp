// The provider's address, town and telephone that hold the captions an older version stored as
// the clinic's read as empty fields, in every language of the table; what was typed stays.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/core/AppPaths.h"
#include "platform/core/IniFile.h"
#include "shell/core/LanguageTable.h"
#include "shell/core/ProgramIni.h"
#include "shell/core/ProviderCaptions.h"

namespace provider_captions_test {

TEST(ProviderCaptions, CaptionsOfEveryLanguageAreEmptyFields)
{
    const ProviderCaptions captions = providerCaptions(QStringLiteral("/no/such/table.csv"));
    ASSERT_EQ(captions.address.size(), 11);
    const struct {
        const char *address, *town, *tel;
        const char *expectedAddress, *expectedTown, *expectedTel;
    } cases[] = {
        {"Osoite:", "Kaupunki:", "Puhelin ", "", "", ""},
        {"Address:", " City: ", "Phone", "", "", ""},
        {"\u0410\u0434\u0440\u0435\u0441:", "Ville:", "T\u00E9l\u00E9phone ", "", "", ""},
        {"Osoitekatu 1", "Kaupunki", "Puhelin 555", "Osoitekatu 1", "Kaupunki", "Puhelin 555"},
        {"City:", "Address:", "", "City:", "Address:", ""}, // another field's caption is a value
        {"", "", "", "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        ProviderSettings typed;
        typed.address = QString::fromUtf8(c.address);
        typed.town = QString::fromUtf8(c.town);
        typed.tel = QString::fromUtf8(c.tel);
        const ProviderSettings read = withoutCaptions(typed, captions);
        EXPECT_EQ(read.address, QString::fromUtf8(c.expectedAddress));
        EXPECT_EQ(read.town, QString::fromUtf8(c.expectedTown));
        EXPECT_EQ(read.tel, QString::fromUtf8(c.expectedTel));
        EXPECT_EQ(read.name, typed.name);
        EXPECT_EQ(read.web, typed.web);
    }
}

// The ini's reader gives every reader the fields so: the settings window, the report, the download.
TEST(ProviderCaptions, TheIniReadsCaptionsAsEmptyFields)
{
    QTemporaryDir dir;
    platform::AppPaths::setProgramFolder(dir.path());
    const QString path = dir.filePath(QStringLiteral("PeloraK2.ini"));
    platform::IniFile ini(path);
    ini.writeString(QStringLiteral("Provider"), QStringLiteral("ProviderAdress"), QStringLiteral("Osoite:"));
    ini.writeString(QStringLiteral("Provider"), QStringLiteral("ProviderTown"), QStringLiteral("Lyon"));
    ini.writeString(QStringLiteral("Provider"), QStringLiteral("ProviderTel"), QStringLiteral("Puhelin "));
    const ProgramSettings s = ProgramIni(path).readSettings();
    EXPECT_EQ(s.provider.address, "");
    EXPECT_EQ(s.provider.town, "Lyon");
    EXPECT_EQ(s.provider.tel, "");
    EXPECT_EQ(s.provider.name, "Aldmark");
    platform::AppPaths::setProgramFolder(QString());
}

} // namespace provider_captions_test
