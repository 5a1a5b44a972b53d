#include "platform/core/LanguageLocale.h"

namespace platform {

namespace {
struct Entry {
    int id;
    QLocale::Language language;
    QLocale::Territory territory;
    // The locale's short date on the older system; the two-digit years of the
    // CLDR short formats would read 1900 as 2000.
    const char *shortDate;
};

const Entry kTable[] = {
    {0x0C, QLocale::French, QLocale::France, "dd/MM/yyyy"},
    {0x07, QLocale::German, QLocale::Germany, "dd.MM.yyyy"},
    {0x09, QLocale::English, QLocale::UnitedStates, "M/d/yyyy"},
    {0x0A, QLocale::Spanish, QLocale::Spain, "dd/MM/yyyy"},
    {0x1D, QLocale::Swedish, QLocale::Sweden, "yyyy-MM-dd"},
    {0x13, QLocale::Dutch, QLocale::Netherlands, "d-M-yyyy"},
    {0x16, QLocale::Portuguese, QLocale::Portugal, "dd/MM/yyyy"}, // the language's default locale is Brazil's
    {0x10, QLocale::Italian, QLocale::Italy, "dd/MM/yyyy"},
    {0x19, QLocale::Russian, QLocale::Russia, "dd.MM.yyyy"},
    {0x11, QLocale::Japanese, QLocale::Japan, "yyyy/MM/dd"},
    {0x0B, QLocale::Finnish, QLocale::Finland, "d.M.yyyy"},
};

const Entry &entryFor(int languageId)
{
    const int primary = LanguageLocale::primaryLanguage(languageId);
    for (const Entry &e : kTable)
        if (e.id == primary)
            return e;
    return kTable[2];
}
} // namespace

QLocale LanguageLocale::localeFor(int languageId)
{
    const Entry &e = entryFor(languageId);
    return QLocale(e.language, e.territory);
}

int LanguageLocale::languageIdOf(const QLocale &locale)
{
    for (const Entry &e : kTable)
        if (e.language == locale.language())
            return e.id;
    return 0x09;
}

int LanguageLocale::systemLanguageId()
{
    return languageIdOf(QLocale::system());
}

QList<int> LanguageLocale::knownLanguages()
{
    QList<int> ids;
    for (const Entry &e : kTable)
        ids << e.id;
    return ids;
}

} // namespace platform

namespace platform {

QString LanguageLocale::shortDateFormat(int languageId)
{
    return QString::fromLatin1(entryFor(languageId).shortDate);
}

QString LanguageLocale::shortDate(const QDate &date, int languageId)
{
    return localeFor(languageId).toString(date, shortDateFormat(languageId));
}

} // namespace platform
