/*
 * Builds the launcher's error messages from a fixed table of translated texts. A language id is
 * reduced to its primary language, which selects a table row, and the LauncherText value then
 * selects the text inside that row. launcherMessage gets its format from launcherText and fills in
 * the document and, where the text names one, the program. The enum order, the row order and the
 * placeholders in the texts must therefore stay in step.
 */
#include "launcher/core/LauncherTexts.h"

#include "platform/core/LanguageLocale.h"

#include <array>

namespace {

// Must equal the number of LauncherText values. A row with too few strings still compiles, and its
// last entries become null pointers, which would show as empty messages.
constexpr int kTextCount = 6;

struct LanguageTexts {
    int languageId;
    std::array<const char *, kTextCount> texts; // in the order of LauncherText, UTF-8
};

// English has to stay the first row because launcherText falls back to it by position. Every text
// starts with %1 on its own line, and the third to fifth texts also hold %2, so a new translation
// needs the same placeholders at the same positions.
const LanguageTexts kTexts[] = {
    {0x09,
     {"%1\nThe file cannot be found.\nCheck the file name and try again.",
      "%1\nThe file cannot be read.",
      "%1\nThe program %2 cannot be found.",
      "%1\nThe program %2 cannot be started.",
      "%1\nThe program %2 is Docrouter itself and is not started.",
      "%1\nNo program is set for files older than version 3."}},
    {0x0C,
     {"%1\nLe fichier est introuvable.\nVérifiez le nom du fichier et réessayez.",
      "%1\nLe fichier ne peut pas être lu.",
      "%1\nLe programme %2 est introuvable.",
      "%1\nLe programme %2 ne peut pas être démarré.",
      "%1\nLe programme %2 est Docrouter lui-même et n'est pas démarré.",
      "%1\nAucun programme n'est défini pour les fichiers antérieurs à la version 3."}},
    {0x07,
     {"%1\nDie Datei wurde nicht gefunden.\nÜberprüfen Sie den Dateinamen und versuchen Sie es erneut.",
      "%1\nDie Datei kann nicht gelesen werden.",
      "%1\nDas Programm %2 wurde nicht gefunden.",
      "%1\nDas Programm %2 kann nicht gestartet werden.",
      "%1\nDas Programm %2 ist Docrouter selbst und wird nicht gestartet.",
      "%1\nFür Dateien vor Version 3 ist kein Programm eingerichtet."}},
    {0x0A,
     {"%1\nNo se encuentra el archivo.\nCompruebe el nombre del archivo e inténtelo de nuevo.",
      "%1\nNo se puede leer el archivo.",
      "%1\nNo se encuentra el programa %2.",
      "%1\nNo se puede iniciar el programa %2.",
      "%1\nEl programa %2 es el propio Docrouter y no se inicia.",
      "%1\nNo hay ningún programa configurado para archivos anteriores a la versión 3."}},
    {0x1D,
     {"%1\nFilen kan inte hittas.\nKontrollera filnamnet och försök igen.",
      "%1\nFilen kan inte läsas.",
      "%1\nProgrammet %2 kan inte hittas.",
      "%1\nProgrammet %2 kan inte startas.",
      "%1\nProgrammet %2 är Docrouter själv och startas inte.",
      "%1\nInget program är inställt för filer äldre än version 3."}},
    {0x13,
     {"%1\nHet bestand kan niet worden gevonden.\nControleer de bestandsnaam en probeer het opnieuw.",
      "%1\nHet bestand kan niet worden gelezen.",
      "%1\nHet programma %2 kan niet worden gevonden.",
      "%1\nHet programma %2 kan niet worden gestart.",
      "%1\nHet programma %2 is Docrouter zelf en wordt niet gestart.",
      "%1\nEr is geen programma ingesteld voor bestanden ouder dan versie 3."}},
    {0x16,
     {"%1\nNão é possível encontrar o ficheiro.\nVerifique o nome do ficheiro e tente novamente.",
      "%1\nNão é possível ler o ficheiro.",
      "%1\nNão é possível encontrar o programa %2.",
      "%1\nNão é possível iniciar o programa %2.",
      "%1\nO programa %2 é o próprio Docrouter e não é iniciado.",
      "%1\nNão está definido nenhum programa para ficheiros anteriores à versão 3."}},
    {0x10,
     {"%1\nImpossibile trovare il file.\nVerificare il nome del file e riprovare.",
      "%1\nImpossibile leggere il file.",
      "%1\nImpossibile trovare il programma %2.",
      "%1\nImpossibile avviare il programma %2.",
      "%1\nIl programma %2 è Docrouter stesso e non viene avviato.",
      "%1\nNessun programma impostato per i file precedenti alla versione 3."}},
    {0x19,
     {"%1\nФайл не найден.\nПроверьте имя файла и повторите попытку.",
      "%1\nНе удаётся прочитать файл.",
      "%1\nПрограмма %2 не найдена.",
      "%1\nНе удаётся запустить программу %2.",
      "%1\nПрограмма %2 — это сам Docrouter, она не запускается.",
      "%1\nНе задана программа для файлов версии ниже 3."}},
    {0x11,
     {"%1\nファイルが見つかりません。\nファイル名を確認して、もう一度やり直してください。",
      "%1\nファイルを読み取れません。",
      "%1\nプログラム %2 が見つかりません。",
      "%1\nプログラム %2 を起動できません。",
      "%1\nプログラム %2 は Docrouter 自身のため、起動しません。",
      "%1\nバージョン 3 より前のファイル用のプログラムが設定されていません。"}},
    {0x0B,
     {"%1\nTiedostoa ei löydy.\nTarkista tiedoston nimi ja yritä uudelleen.",
      "%1\nTiedostoa ei voi lukea.",
      "%1\nOhjelmaa %2 ei löydy.",
      "%1\nOhjelmaa %2 ei voi käynnistää.",
      "%1\nOhjelma %2 on Docrouter itse, eikä sitä käynnistetä.",
      "%1\nVersiota 3 vanhemmille tiedostoille ei ole asetettu ohjelmaa."}},
};

} // namespace

QString launcherText(LauncherText text, int languageId)
{
    // Rows are keyed by primary language alone, so regional variants of a language share one row.
    const int primary = platform::LanguageLocale::primaryLanguage(languageId);
    const LanguageTexts *chosen = &kTexts[0];
    // The ids in the table are distinct, so at most one row matches; with no match, chosen still
    // points at the first row.
    for (const LanguageTexts &language : kTexts)
        if (language.languageId == primary)
            chosen = &language;
    // The enum value is the index: ProgramNotStarted is 3 and picks the fourth string of the row.
    // The index is not range checked, so a new enum value needs a text in every row. The strings
    // are decoded as UTF-8 here, so the table must be stored in that encoding.
    return QString::fromUtf8(chosen->texts[static_cast<size_t>(text)]);
}

// The program matters only for the three values tested below; for the others it is ignored and may
// be left empty. A new text containing %2 must join that test, or the user sees a literal %2.
QString launcherMessage(LauncherText text, int languageId, const QString &document, const QString &program)
{
    const QString format = launcherText(text, languageId);
    // One pass, so that a '%' in a path is never taken for a placeholder.
    const bool namesProgram = text == LauncherText::ProgramNotFound || text == LauncherText::ProgramNotStarted
        || text == LauncherText::ProgramIsLauncher;
    // The one-argument call serves texts without %2, since Qt warns when arg gets more strings
    // than there are placeholders.
    return namesProgram ? format.arg(document, program) : format.arg(document);
}
