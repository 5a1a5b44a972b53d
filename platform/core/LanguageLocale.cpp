#include "platform/core/LanguageLocale.h"

namespace platform {

namespace {
struct Entry {
    int id;
    QLocale::Language language;
    QLocale::Territory territory;
};

const Entry kTable[] = {
    {0x0C, QLocale::French, QLocale::France},
    {0x07, QLocale::German, QLocale::Germany},
    {0x09, QLocale::English, QLocale::UnitedStates},
    {0x0A, QLocale::Spanish, QLocale::Spain},
    {0x1D, QLocale::Swedish, QLocale::Sweden},
    {0x13, QLocale::Dutch, QLocale::Netherlands},
    {0x16, QLocale::Portuguese, QLocale::Portugal},
    {0x10, QLocale::Italian, QLocale::Italy},
    {0x19, QLocale::Russian, QLocale::Russia},
    {0x11, QLocale::Japanese, QLocale::Japan},
    {0x0B, QLocale::Finnish, QLocale::Finland},
};
} // namespace

QLocale LanguageLocale::localeFor(int languageId)
{
    const int primary = primaryLanguage(languageId);
    for (const Entry &e : kTable)
        if (e.id == primary)
            return QLocale(e.language, e.territory);
    return QLocale(QLocale::English, QLocale::UnitedStates);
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
