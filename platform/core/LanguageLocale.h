#pragma once
#include <QDate>
#include <QLocale>
#include <QList>

namespace platform {

// Primary language identifiers (0x0009 English, ...) and the locales that stand for them.
class LanguageLocale {
public:
    static QLocale localeFor(int languageId);       // the primary language decides; unknown -> English
    static int primaryLanguage(int languageId) { return languageId & 0x3FF; }
    static int languageIdOf(const QLocale &locale); // 0x0009 when the language is not known
    static int systemLanguageId();                  // the user's default language
    static QList<int> knownLanguages();             // the eleven interface languages

    // The short date of a language (Qt notation) as the older system gave it for the
    // language's locale, always with a four-digit year: English M/d/yyyy, German dd.MM.yyyy,
    // Japanese yyyy/MM/dd, ...; an unknown language takes the English one.
    static QString shortDateFormat(int languageId);
    // A date in the short date of the language.
    static QString shortDate(const QDate &date, int languageId);
    // The short date as the language names its parts, for a hint: Dutch "d-m-jjjj", German "TT.MM.JJJJ".
    static QString shortDateHint(int languageId);
    // The long time of a locale (Qt notation) in digits, as the older system showed it: the
    // locale's own, without its time zone, and Japanese H:mm:ss rather than CLDR's hour words.
    static QString longTimeFormat(const QLocale &locale);

    // The system's words for an errno, in the language where the system has that locale, else
    // its own.
    static QString systemErrorText(int error, int languageId);

    // The interface language: from here on QLocale() is its locale (no group separators), so that
    // Qt's own widgets, dates and numbers follow it; shown numbers take its decimal sign. Called
    // on the GUI thread, at start and at each switch of the language.
    static void setInterfaceLanguage(int languageId);
    // The interface language that QLocale() stands for now.
    static int interfaceLanguage();
};

} // namespace platform
