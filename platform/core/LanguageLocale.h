#pragma once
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
};

} // namespace platform
