/*
 * Maps Windows language identifiers to Qt locales, date patterns and system error texts through
 * one table. An identifier is cut to its primary language and looked up, and the row found
 * supplies whatever the caller asked for. Going back, a locale's language alone finds the
 * identifier; English is the fallback both ways. setInterfaceLanguage stores its choice in Qt's
 * default locale, where interfaceLanguage reads it back, and hands the identifier on to
 * InterfaceNumbers.
 */
#include "platform/core/LanguageLocale.h"

#include "platform/core/InterfaceNumbers.h"

#include <string_view>

#include <clocale>
#include <cstring>
#include <locale.h>

namespace platform {

namespace {
struct Entry {
    int id;
    QLocale::Language language;
    QLocale::Territory territory;
    // The locale's short date on the older system; the two-digit years of the
    // CLDR short formats would read 1900 as 2000.
    const char *shortDate;
    // The letters the language writes for day, month and year in a date's pattern.
    const char *dayMonthYear[3];
};

// English must stay the third row: entryFor falls back to it by index. One row per language, since
// both lookups stop at the first match.
const Entry kTable[] = {
    {0x0C, QLocale::French, QLocale::France, "dd/MM/yyyy", {"j", "m", "a"}},
    {0x07, QLocale::German, QLocale::Germany, "dd.MM.yyyy", {"T", "M", "J"}},
    // The table's English is "English UK": its times and calendars; the older system's short date.
    {0x09, QLocale::English, QLocale::UnitedKingdom, "M/d/yyyy", {"d", "m", "y"}},
    {0x0A, QLocale::Spanish, QLocale::Spain, "dd/MM/yyyy", {"d", "m", "a"}},
    {0x1D, QLocale::Swedish, QLocale::Sweden, "yyyy-MM-dd", {"d", "m", "\xC3\xA5"}},
    {0x13, QLocale::Dutch, QLocale::Netherlands, "d-M-yyyy", {"d", "m", "j"}},
    {0x16, QLocale::Portuguese, QLocale::Portugal, "dd/MM/yyyy", {"d", "m", "a"}}, // the language's default locale is Brazil's
    {0x10, QLocale::Italian, QLocale::Italy, "dd/MM/yyyy", {"g", "m", "a"}},
    {0x19, QLocale::Russian, QLocale::Russia, "dd.MM.yyyy", {"\xD0\xB4", "\xD0\xBC", "\xD0\xB3"}},
    {0x11, QLocale::Japanese, QLocale::Japan, "yyyy/MM/dd", {"d", "m", "y"}},
    {0x0B, QLocale::Finnish, QLocale::Finland, "d.M.yyyy", {"p", "k", "v"}},
};

const Entry &entryFor(int languageId)
{
    // Sublanguages fall together: 0x0407 and 0x0807 both mask to 0x07, the German row.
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
    // The territory is ignored, so an Austrian German locale gives 0x07, which localeFor turns
    // into Germany's.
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

QString LanguageLocale::shortDateHint(int languageId)
{
    const Entry &e = entryFor(languageId);
    QString hint;
    for (const char c : std::string_view(e.shortDate)) {
        // Letters are replaced one at a time, so their count carries over: Finnish "d.M.yyyy"
        // becomes "p.k.vvvv". Separators pass through unchanged.
        const int part = c == 'd' ? 0 : c == 'M' ? 1 : c == 'y' ? 2 : -1;
        hint += part < 0 ? QString(QLatin1Char(c)) : QString::fromUtf8(e.dayMonthYear[part]);
    }
    return hint;
}

QString LanguageLocale::longTimeFormat(const QLocale &locale)
{
    if (locale.language() == QLocale::Japanese)
        return QStringLiteral("H:mm:ss");
    // The bracketed zone has to go before the bare "t", or an empty "()" would remain; the final
    // trim drops the blank left before it.
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Spanish writes the zone in brackets: "H:mm:ss (t)".
    format.remove(QStringLiteral("(t)"));
    format.remove(QLatin1Char('t'));
    return format.trimmed();
}

void LanguageLocale::setInterfaceLanguage(int languageId)
{
    QLocale locale = localeFor(languageId);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(locale);
    InterfaceNumbers::setLanguage(languageId);
}

int LanguageLocale::interfaceLanguage()
{
    return languageIdOf(QLocale());
}

QString LanguageLocale::systemErrorText(int error, int languageId)
{
    // Gives a name such as "de_DE.UTF-8". A locale object serves this call alone, leaving the
    // process's own locale as it is; if that locale is not installed, "C" gives the untranslated
    // text.
    const QByteArray name = localeFor(languageId).name().toLatin1() + ".UTF-8";
    locale_t locale = ::newlocale(LC_MESSAGES_MASK, name.constData(), locale_t(nullptr));
    if (!locale)
        locale = ::newlocale(LC_MESSAGES_MASK, "C", locale_t(nullptr));
    // Copied into the QString before the locale it came from is freed.
    const QString text = QString::fromUtf8(locale ? ::strerror_l(error, locale) : ::strerror(error));
    if (locale)
        ::freelocale(locale);
    return text;
}

} // namespace platform
