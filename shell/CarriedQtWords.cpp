#include "shell/CarriedQtWords.h"

#include "platform/core/LanguageLocale.h"

namespace {

struct Word {
    int language;
    const char *context;
    const char *source;
    const char *text;
};

constexpr int kSwedish = 0x1D;
constexpr int kPortuguese = 0x16;

// The words the Swedish and Portuguese catalogues of the system's Qt lack, and the type of a
// folder that no catalogue keeps under its new context.
const Word kWords[] = {
    {kSwedish, "QFileDialog", "Look in:", "Leta i:"},
    {kSwedish, "QFileDialog", "&Choose", "&V\u00E4lj"},
    {kSwedish, "QFileDialog", "&New Folder", "&Ny mapp"},
    {kSwedish, "QFileDialog", "Recent Places", "Senaste platser"},
    {kSwedish, "QFileDialog", "Are you sure you want to delete '%1'?", "\u00C4r du s\u00E4ker p\u00E5 att du vill ta bort \u201D%1\u201D?"},
    {kSwedish, "QFileDialog", "Go back", "G\u00E5 bak\u00E5t"},
    {kSwedish, "QFileDialog", "Go forward", "G\u00E5 fram\u00E5t"},
    {kSwedish, "QFileDialog", "Go to the parent directory", "G\u00E5 till \u00F6verordnad mapp"},
    {kSwedish, "QFileDialog", "Create a New Folder", "Skapa en ny mapp"},
    {kSwedish, "QFileDialog", "Change to list view mode", "Visa som lista"},
    {kSwedish, "QFileDialog", "Change to detail view mode", "Visa detaljer"},
    {kSwedish, "QFileSystemModel", "Computer", "Dator"},
    {kSwedish, "QFileSystemModel", "Invalid filename", "Ogiltigt filnamn"},
    {kSwedish, "QFileSystemModel", "<b>The name \"%1\" cannot be used.</b><p>Try using another name, with fewer characters or no punctuation marks.",
     "<b>Namnet \u201D%1\u201D kan inte anv\u00E4ndas.</b><p>F\u00F6rs\u00F6k med ett annat namn, med f\u00E4rre tecken eller utan skiljetecken."},
    {kSwedish, "QAbstractFileIconProvider", "Folder", "Mapp"},
    {kSwedish, "QAbstractFileIconProvider", "%1 File", "%1-fil"},
    {kSwedish, "QPlatformTheme", "Save", "Spara"},
    {kSwedish, "QPlatformTheme", "Open", "\u00D6ppna"},
    {kSwedish, "QPlatformTheme", "Close", "St\u00E4ng"},
    {kSwedish, "QPlatformTheme", "Apply", "Verkst\u00E4ll"},
    {kSwedish, "QPlatformTheme", "Reset", "\u00C5terst\u00E4ll"},
    {kSwedish, "QPlatformTheme", "Help", "Hj\u00E4lp"},
    {kSwedish, "QPlatformTheme", "Discard", "Kasta"},
    {kSwedish, "QPlatformTheme", "Restore Defaults", "\u00C5terst\u00E4ll standardv\u00E4rden"},
    {kSwedish, "QPlatformTheme", "Save All", "Spara alla"},
    {kSwedish, "QPlatformTheme", "Yes to &All", "Ja till &alla"},
    {kSwedish, "QPlatformTheme", "N&o to All", "N&ej till alla"},
    {kSwedish, "QPlatformTheme", "Abort", "Avbryt"},
    {kSwedish, "QPlatformTheme", "Retry", "F\u00F6rs\u00F6k igen"},
    {kSwedish, "QPlatformTheme", "Ignore", "Ignorera"},
    {kSwedish, "QWidgetTextControl", "&Copy", "&Kopiera"},
    {kSwedish, "QWidgetTextControl", "Select All", "Markera allt"},
    {kSwedish, "QAbstractSpinBox", "&Select All", "&Markera allt"},

    {kPortuguese, "QFileDialog", "Look in:", "Procurar em:"},
    {kPortuguese, "QFileDialog", "&Choose", "&Escolher"},
    {kPortuguese, "QFileDialog", "&New Folder", "&Nova pasta"},
    {kPortuguese, "QFileDialog", "Recent Places", "Locais recentes"},
    {kPortuguese, "QFileDialog", "Are you sure you want to delete '%1'?", "Tem a certeza de que quer apagar \u00AB%1\u00BB?"},
    {kPortuguese, "QFileDialog", "Go back", "Recuar"},
    {kPortuguese, "QFileDialog", "Go forward", "Avan\u00E7ar"},
    {kPortuguese, "QFileDialog", "Go to the parent directory", "Ir para a pasta m\u00E3e"},
    {kPortuguese, "QFileDialog", "Create a New Folder", "Criar uma nova pasta"},
    {kPortuguese, "QFileDialog", "Change to list view mode", "Ver como lista"},
    {kPortuguese, "QFileDialog", "Change to detail view mode", "Ver com detalhes"},
    {kPortuguese, "QFileSystemModel", "Computer", "Computador"},
    {kPortuguese, "QFileSystemModel", "Invalid filename", "Nome de ficheiro inv\u00E1lido"},
    {kPortuguese, "QFileSystemModel", "<b>The name \"%1\" cannot be used.</b><p>Try using another name, with fewer characters or no punctuation marks.",
     "<b>O nome \u00AB%1\u00BB n\u00E3o pode ser usado.</b><p>Experimente outro nome, com menos caracteres ou sem sinais de pontua\u00E7\u00E3o."},
    {kPortuguese, "QAbstractFileIconProvider", "Folder", "Pasta"},
    {kPortuguese, "QAbstractFileIconProvider", "%1 File", "Ficheiro %1"},
    {kPortuguese, "QPlatformTheme", "Save", "Guardar"},
    {kPortuguese, "QPlatformTheme", "Open", "Abrir"},
    {kPortuguese, "QPlatformTheme", "Close", "Fechar"},
    {kPortuguese, "QPlatformTheme", "Apply", "Aplicar"},
    {kPortuguese, "QPlatformTheme", "Reset", "Repor"},
    {kPortuguese, "QPlatformTheme", "Help", "Ajuda"},
    {kPortuguese, "QPlatformTheme", "Discard", "Descartar"},
    {kPortuguese, "QPlatformTheme", "Restore Defaults", "Repor predefini\u00E7\u00F5es"},
    {kPortuguese, "QPlatformTheme", "Save All", "Guardar tudo"},
    {kPortuguese, "QPlatformTheme", "Yes to &All", "Sim para &todos"},
    {kPortuguese, "QPlatformTheme", "N&o to All", "N\u00E3&o para todos"},
    {kPortuguese, "QPlatformTheme", "Abort", "Abortar"},
    {kPortuguese, "QPlatformTheme", "Retry", "Tentar novamente"},
    {kPortuguese, "QPlatformTheme", "Ignore", "Ignorar"},
    {kPortuguese, "QWidgetTextControl", "&Copy", "&Copiar"},
    {kPortuguese, "QWidgetTextControl", "Select All", "Selecionar tudo"},
    {kPortuguese, "QAbstractSpinBox", "&Select All", "&Selecionar tudo"},
};

} // namespace

CarriedQtWords::CarriedQtWords(int languageId, const QTranslator *catalogue)
    : m_languageId(platform::LanguageLocale::primaryLanguage(languageId)), m_catalogue(catalogue)
{
}

QString CarriedQtWords::translate(const char *context, const char *sourceText, const char *disambiguation, int n) const
{
    // The file types kept under the file dialog's context before they moved to their own.
    if (m_catalogue && qstrcmp(context, "QAbstractFileIconProvider") == 0) {
        QString text = m_catalogue->translate("QFileDialog", sourceText, disambiguation, n);
        if (text.isEmpty())
            text = m_catalogue->translate("QFileDialog", sourceText, nullptr, n);
        if (!text.isEmpty())
            return text;
    }
    for (const Word &w : kWords)
        if (w.language == m_languageId && qstrcmp(w.context, context) == 0 && qstrcmp(w.source, sourceText) == 0)
            return QString::fromUtf8(w.text);
    return QString();
}
