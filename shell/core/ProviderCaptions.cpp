/*
 * Collects the captions for address, town and telephone from a language table and empties provider
 * fields that equal one of them. Both sides are trimmed before the exact, case-sensitive
 * comparison.
 */
#include "shell/core/ProviderCaptions.h"
#include "TextRecords.h"

#include "shell/core/LanguageTable.h"

namespace {

// Untranslated, empty texts are skipped, or the ending alone would become a caption and a field
// holding just ":" would be emptied.
QStringList withEnding(const QStringList &texts, const QString &ending)
{
    QStringList out;
    for (const QString &t : texts)
        if (!t.isEmpty())
            out << (t + ending).trimmed();
    return out;
}

void emptyIfCaption(QString &value, const QStringList &captions)
{
    if (!value.isEmpty() && captions.contains(value.trimmed()))
        value.clear();
}

} // namespace

ProviderCaptions providerCaptions(const QString &tablePath)
{
    ProviderCaptions c;
    // As the patient page words them: "Address:", "City:", and the second telephone's "Phone 2:" without its last two characters.
    c.address = withEnding(LanguageTable::textInEveryLanguage(tablePath, txt::address), QStringLiteral(":"));
    c.town = withEnding(LanguageTable::textInEveryLanguage(tablePath, txt::city), QStringLiteral(":"));
    // With no ending, trimming still matters: "Phone " becomes "Phone".
    c.tel = withEnding(LanguageTable::textInEveryLanguage(tablePath, txt::phone), QString());
    return c;
}

ProviderSettings withoutCaptions(ProviderSettings provider, const ProviderCaptions &captions)
{
    emptyIfCaption(provider.address, captions.address);
    emptyIfCaption(provider.town, captions.town);
    emptyIfCaption(provider.tel, captions.tel);
    return provider;
}
