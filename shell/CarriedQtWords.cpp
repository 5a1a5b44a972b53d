/*
 * Supplies translations for texts of Qt's own dialogs from two sources in turn. A file-type text
 * is first looked up in the system catalogue under the older file dialog context, whatever the
 * language. If that finds nothing, or the context is another one, a fixed table answers for
 * Swedish and Portuguese alone. Anything else gets a null string, which Qt takes as no translation
 * here, so it goes on to the other installed translators and finally to the source text.
 */
#include "shell/CarriedQtWords.h"

#include "platform/core/LanguageLocale.h"

namespace {

// One row per text. Context and source together are the key and must match Qt's own strings
// exactly, including the ampersand, markup and %1, or the row is never found. The translations
// keep %1 because the caller fills it in afterwards.
struct Word {
    const char *context;
    const char *source;
    const char *swedish;
    const char *portuguese;
};

// The words the Swedish and Portuguese catalogues of the system's Qt lack, and the type of a
// folder that no catalogue keeps under its new context.
const Word kWords[] = {
    {"QFileDialog", "Look in:",
     "Leta i:", "Procurar em:"},
    {"QFileDialog", "&Choose",
     "&V\u00E4lj", "&Escolher"},
    {"QFileDialog", "&New Folder",
     "&Ny mapp", "&Nova pasta"},
    {"QFileDialog", "Recent Places",
     "Senaste platser", "Locais recentes"},
    {"QFileDialog", "Are you sure you want to delete '%1'?",
     "\u00C4r du s\u00E4ker p\u00E5 att du vill ta bort \u201D%1\u201D?", "Tem a certeza de que quer apagar \u00AB%1\u00BB?"},
    {"QFileDialog", "Go back",
     "G\u00E5 bak\u00E5t", "Recuar"},
    {"QFileDialog", "Go forward",
     "G\u00E5 fram\u00E5t", "Avan\u00E7ar"},
    {"QFileDialog", "Go to the parent directory",
     "G\u00E5 till \u00F6verordnad mapp", "Ir para a pasta m\u00E3e"},
    {"QFileDialog", "Create a New Folder",
     "Skapa en ny mapp", "Criar uma nova pasta"},
    {"QFileDialog", "Change to list view mode",
     "Visa som lista", "Ver como lista"},
    {"QFileDialog", "Change to detail view mode",
     "Visa detaljer", "Ver com detalhes"},
    {"QFileSystemModel", "Computer",
     "Dator", "Computador"},
    {"QFileSystemModel", "<b>The name \"%1\" cannot be used.</b><p>Try using another name, with fewer characters or no punctuation marks.",
     "<b>Namnet \u201D%1\u201D kan inte anv\u00E4ndas.</b><p>F\u00F6rs\u00F6k med ett annat namn, med f\u00E4rre tecken eller utan skiljetecken.",
     "<b>O nome \u00AB%1\u00BB n\u00E3o pode ser usado.</b><p>Experimente outro nome, com menos caracteres ou sem sinais de pontua\u00E7\u00E3o."},
    {"QFileSystemModel", "Invalid filename",
     "Ogiltigt filnamn", "Nome de ficheiro inv\u00E1lido"},
    {"QAbstractFileIconProvider", "Folder",
     "Mapp", "Pasta"},
    {"QAbstractFileIconProvider", "%1 File",
     "%1-fil", "Ficheiro %1"},
    {"QPlatformTheme", "Save",
     "Spara", "Guardar"},
    {"QPlatformTheme", "Open",
     "\u00D6ppna", "Abrir"},
    {"QPlatformTheme", "Close",
     "St\u00E4ng", "Fechar"},
    {"QPlatformTheme", "Apply",
     "Verkst\u00E4ll", "Aplicar"},
    {"QPlatformTheme", "Reset",
     "\u00C5terst\u00E4ll", "Repor"},
    {"QPlatformTheme", "Help",
     "Hj\u00E4lp", "Ajuda"},
    {"QPlatformTheme", "Discard",
     "Kasta", "Descartar"},
    {"QPlatformTheme", "Restore Defaults",
     "\u00C5terst\u00E4ll standardv\u00E4rden", "Repor predefini\u00E7\u00F5es"},
    {"QPlatformTheme", "Save All",
     "Spara alla", "Guardar tudo"},
    {"QPlatformTheme", "Yes to &All",
     "Ja till &alla", "Sim para &todos"},
    {"QPlatformTheme", "N&o to All",
     "N&ej till alla", "N\u00E3&o para todos"},
    {"QPlatformTheme", "Abort",
     "Avbryt", "Abortar"},
    {"QPlatformTheme", "Retry",
     "F\u00F6rs\u00F6k igen", "Tentar novamente"},
    {"QPlatformTheme", "Ignore",
     "Ignorera", "Ignorar"},
    {"QWidgetTextControl", "&Copy",
     "&Kopiera", "&Copiar"},
    {"QWidgetTextControl", "Select All",
     "Markera allt", "Selecionar tudo"},
    {"QAbstractSpinBox", "&Select All",
     "&Markera allt", "&Selecionar tudo"},
};

} // namespace

// The language is reduced to its primary part, so the comparisons in translate see no regional
// variant. The catalogue is kept as a plain pointer and not owned: it must outlive this
// translator, or be null when there is none.
CarriedQtWords::CarriedQtWords(int languageId, const QTranslator *catalogue)
    : m_languageId(platform::LanguageLocale::primaryLanguage(languageId)), m_catalogue(catalogue)
{
}

// The disambiguation and the count n reach only the catalogue; the table ignores both. A null
// context or source is harmless to the comparisons, since qstrcmp accepts null and finds it
// unequal to a table string.
QString CarriedQtWords::translate(const char *context, const char *sourceText, const char *disambiguation, int n) const
{
    // The file types kept under the file dialog's context before they moved to their own.
    if (m_catalogue && qstrcmp(context, "QAbstractFileIconProvider") == 0) {
        // The catalogue is asked directly, under a context Qt itself no longer passes for these
        // texts.
        QString text = m_catalogue->translate("QFileDialog", sourceText, disambiguation, n);
        // A catalogue entry may carry no disambiguation or a different one, so a miss is tried
        // once more without it.
        if (text.isEmpty())
            text = m_catalogue->translate("QFileDialog", sourceText, nullptr, n);
        // An empty answer falls through to the table: "Folder" in Swedish then still becomes
        // "Mapp".
        if (!text.isEmpty())
            return text;
    }
    // Primary language numbers, comparable only with the reduced value the constructor stores.
    constexpr int kSwedish = 0x1D, kPortuguese = 0x16;
    // With just two languages past this point, the choice of column below needs a single test.
    if (m_languageId != kSwedish && m_languageId != kPortuguese)
        return QString();
    // The first matching row wins, so a second row with the same context and source would have no
    // effect.
    for (const Word &w : kWords)
        if (qstrcmp(w.context, context) == 0 && qstrcmp(w.source, sourceText) == 0)
            return QString::fromUtf8(m_languageId == kSwedish ? w.swedish : w.portuguese);
    // Null rather than empty text: Qt would show a non-null empty string as the translation.
    return QString();
}
