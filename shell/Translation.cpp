// The main window's language: the table file, the language menu, the translation of the
// window and its texts, and the fonts that go with the language.
#include <QAction>
#include <QActionGroup>
#include "TextRecords.h"
#include "data/core/DocumentFileNames.h"
#include "platform/InterfaceLocale.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QLibraryInfo>
#include <QMenu>
#include <QTabWidget>
#include <QTranslator>

#include <utility>

#include "analysis/core/PageContexts.h"
#include "data/PatientPage.h"
#include "platform/core/LanguageLocale.h"
#include "shell/CarriedQtWords.h"
#include "shell/DocumentCommands.h"
#include "shell/LanguageFonts.h"
#include "analysis/BreathPage.h"
#include "analysis/CalendarPage.h"
#include "analysis/DetailPage.h"
#include "shell/MainForm.h"
#include "shell/WindowServices.h"
#include "shell/MenuKeys.h"
#include "analysis/CalendarPage.h"
#include "analysis/Clips.h"
#include "analysis/DataSummaryPage.h"
#include "analysis/UsageProfilePage.h"
#include "data/PatientPage.h"
#include "shell/core/MainLayout.h"
#include "shell/core/ProgramSettings.h"
#include "shell/core/FontNames.h"
#include "shell/core/LanguageTable.h"
#include "shell/core/ProgramCaption.h"
#include "shell/core/SettingsStore.h"

namespace {

bool isKnownLanguage(int languageId)
{
    return platform::LanguageLocale::knownLanguages().contains(languageId & 0x3FF);
}

QString englishLanguageName(int languageId)
{
    if (!isKnownLanguage(languageId))
        return LanguageTable::columnKeyOf(languageId);
    return QLocale::languageToString(platform::LanguageLocale::localeFor(languageId).language());
}

QString nativeLanguageName(int languageId)
{
    // The names of the neutral languages; the locale data name regional variants ("español de España").
    static const QHash<int, const char *> names = {
        {0x0C, "français"}, {0x07, "Deutsch"},   {0x09, "English"},  {0x0A, "español"},
        {0x1D, "svenska"},  {0x13, "Nederlands"}, {0x16, "português"}, {0x10, "italiano"},
        {0x19, "русский"},  {0x11, "日本語"},     {0x0B, "suomi"},
    };
    QString name;
    if (const char *known = names.value(languageId & 0xFF, nullptr))
        name = QString::fromUtf8(known);
    else if (isKnownLanguage(languageId))
        name = platform::LanguageLocale::localeFor(languageId & 0xFF).nativeLanguageName();
    else
        name = LanguageTable::columnKeyOf(languageId);
    if (!name.isEmpty() && name.at(0) >= QLatin1Char('a') && name.at(0) <= QLatin1Char('z'))
        name[0] = name.at(0).toUpper();
    return name;
}

void checkLanguageItems(const QList<QAction *> &items, int tag)
{
    for (QAction *item : items)
        item->setChecked(item->data().toInt() == tag);
}

// Qt's own texts (file dialogs, standard buttons, their questions) in the interface language,
// from the translations the system's Qt carries; English needs none.
void installQtTranslations(int languageId)
{
    static QList<QTranslator *> installed;
    for (QTranslator *t : std::as_const(installed)) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    installed.clear();
    if (!isKnownLanguage(languageId) || (languageId & 0x3FF) == LanguageTable::kEnglishId)
        return;
    const QLocale locale = platform::LanguageLocale::localeFor(languageId);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // "qt" names the whole of Qt (it pulls in "qtbase"); some languages have only one of the two.
    QTranslator *catalogue = nullptr;
    for (const char *name : {"qt", "qtbase"}) {
        auto *t = new QTranslator;
        if (t->load(locale, QLatin1String(name), QStringLiteral("_"), folder)) {
            catalogue = t;
            break;
        }
        delete t;
    }
    // The words the catalogue lacks come from the program, asked after the catalogue.
    auto *carried = new CarriedQtWords(languageId, catalogue);
    QCoreApplication::installTranslator(carried);
    installed << carried;
    if (catalogue) {
        QCoreApplication::installTranslator(catalogue);
        installed << catalogue;
    }
}

} // namespace

void TMainForm::WriteLanguageTable()
{
    // English until the first translation, so no message of the start-up shows an empty text.
    if (translatedTexts().text(txt::readFromCPAP).isEmpty())
        InitMainTexts(translatedTexts());
    m_state.languageTablePath = LanguageTable::programTablePath();
    // A folder that cannot take the file leaves the carried table to be read directly.
    LanguageTable::writeBuiltInIfMissing(m_state.languageTablePath);
}

void TMainForm::BuildLanguageMenu()
{
    if (!m_ui.Chooselanguage1)
        return;
    LanguageTable table;
    // A damaged file gives the carried table's languages; the translation that follows says so.
    table.load(m_state.languageTablePath);

    qDeleteAll(m_ui.languageMenu);
    m_ui.languageMenu.clear();
    qDeleteAll(m_ui.Chooselanguage1->findChildren<QActionGroup *>(Qt::FindDirectChildrenOnly));
    m_ui.Chooselanguage1->clear();
    // Plain menu items, at most one checked (none for a language the table lacks): arrows,
    // letters, Space and Return reach them as any other item.
    auto *choice = new QActionGroup(m_ui.Chooselanguage1);
    choice->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (int id : table.languageIds()) {
        auto *item = new QAction(QStringLiteral("%1 (%2)").arg(englishLanguageName(id), nativeLanguageName(id)), m_ui.Chooselanguage1);
        item->setObjectName(QStringLiteral("Lingo") + LanguageTable::columnKeyOf(id));
        item->setData(id);
        // The list of languages reads alike in every interface: each name in the plain face, the
        // Asian ones in the face of their script (a Cyrillic or Greek name in a Japanese
        // interface's face would be drawn in its wide letters).
        const int codePage = CodePageOfLocale(id);
        const bool asian = codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
        // The plain face by its installed name: a generic name would let each script fall back on
        // a face of its own.
        QFont face;
        face.setFamilies({asian ? languageFontFamily(codePage) : QFontInfo(QFont(languageFontFamily(0))).family()});
        item->setFont(face);
        item->setCheckable(true);
        item->setActionGroup(choice);
        connect(item, &QAction::triggered, this, [this, item] { LingoClick(item); });
        m_ui.Chooselanguage1->addAction(item);
        m_ui.languageMenu << item;
    }
}

void TMainForm::XlateStrings()
{
    const QString lan = settingsStore().languageKeyText();
    if (!lan.isEmpty())
        translatedTexts().languageColumnKey = lan;

    const int keyId = LanguageTable::parseLanguageNumber(translatedTexts().languageColumnKey);
    applyLanguageDateFormat();

    checkLanguageItems(m_ui.languageMenu, keyId);
    Translation(translatedTexts().languageColumnKey);

    // The sex selector keeps its own face (the symbol font once it is set).
    const std::optional<QFont> sexFont = m_ui.Tabpat->sexChoiceFont();
    ApplyLanguageFont(this, configState().uiLanguageId);
    if (sexFont)
        m_ui.Tabpat->setSexChoiceFamilies(sexFont->families());
}

void shell::takeInterfaceLanguage(TranslatedTexts &texts)
{
    const int keyId = LanguageTable::parseLanguageNumber(texts.languageColumnKey);
    const int localeId = keyId != 0 ? (keyId & 0xFFFF) : LanguageTable::kEnglishId;
    texts.languageDateFormat = platform::LanguageLocale::shortDateFormat(localeId);
    platform::applyInterfaceLanguage(localeId);
}

void TMainForm::applyLanguageDateFormat()
{
    shell::takeInterfaceLanguage(translatedTexts());
    m_ui.Tabuse->showDateFormat(translatedTexts().languageDateFormat);
    // The birth date and the body mass index shown again in the language's forms.
    m_ui.Tabpat->showPatient();
}

void TMainForm::LingoClick(QObject *Sender)
{
    auto *item = qobject_cast<QAction *>(Sender);
    if (!item)
        return;
    const int tag = item->data().toInt();
    translatedTexts().languageColumnKey = LanguageTable::columnKeyOf(tag);
    applyLanguageDateFormat();

    // The language holds for the rest of the run also when it could not be stored.
    const bool stored = settingsStore().setLanguageId(tag);

    checkLanguageItems(m_ui.languageMenu, tag);
    configState().uiLanguageId = tag;

    const std::optional<QFont> sexFont = m_ui.Tabpat->sexChoiceFont();
    ApplyLanguageFont(this, tag);
    if (sexFont)
        m_ui.Tabpat->setSexChoiceFamilies(sexFont->families());

    Translation(translatedTexts().languageColumnKey);
    // The settings window re-labels itself, and the views align their plots to their new captions, from here.
    emit languageChanged();
    // Dates, grids, trees and figures as a fresh start in this language shows them.
    documentCommands()->reshowLoaded();
    FormResize(this);
    m_ui.Tabpat->layOut();
    // Told in the language just chosen.
    reportWrite(stored, settingsStore().path());
}

TranslationContext TMainForm::currentTranslationContext() const
{
    return analysis::translationContext(document(), m_ui.DetGraphs->leakPlotShowsFlow());
}

void TMainForm::Translation(const QString &columnKey)
{
    const int codePage = CodePageOfLocale(configState().uiLanguageId);
    m_state.reportFontSet = reportFontSetFor(codePage);
    installQtTranslations(configState().uiLanguageId);
    // The language table's captions of the standard buttons come before Qt's own.
    if (m_state.standardButtonTexts) {
        QCoreApplication::removeTranslator(m_state.standardButtonTexts);
        QCoreApplication::installTranslator(m_state.standardButtonTexts);
    }

    LanguageTable table;
    table.load(m_state.languageTablePath);
    TranslationInput input;
    input.columnKey = columnKey;
    // Another instance may have saved new settings since: the texts take the stored ones.
    settingsStore().reload();
    input.treatMinDur = settingsStore().settings().sessions.minTreatmentHours;
    translateTexts(translatedTexts(), table, input);
    // No language changes the caption: the title names the document's file, or its unsaved data
    // in the new language.
    const data::Patient &patient = document().patient();
    setWindowTitle(data::documentWindowTitle(
        document().state(), data::unsavedDataName(patient.name, patient.serialNumber, translatedTexts().text(txt::notSavedYet))));
    // A table beside the program that could not be read (a pipe in its place, no permission) or not
    // whole: the carried texts speak, and the user is told which file and why.
    m_state.languageTableDamage = table.damage();
    m_state.languageTableUnread = m_state.languageTableDamage.whole() && table.source() != LanguageTable::Source::File
        && QFileInfo::exists(m_state.languageTablePath);
    if (isVisible())
        tellUnreadLanguageTable();

    // The menus, the tool bar and the progress box; the page set words its tabs and pages.
    const TranslationContext context = currentTranslationContext();
    applyControlTexts(this, controlTexts(TranslatedWindow::Main, translatedTexts(), context));
    pageSet().retranslate(translatedTexts(), context);
    shell::markMenuAccelerators(menuBar());
}

void TMainForm::tellUnreadLanguageTable()
{
    if (std::exchange(m_state.languageTableUnread, false))
        MyMessageBox(shell::openFailedMessage(configState().messagePrefix, m_state.languageTablePath, translatedTexts(),
                                              themedMessages().failureText(m_state.languageTablePath)));
    // Once a run: every start reads the damaged file again and says so again.
    shell::uiServices(*this).reportDamagedTable(m_state.languageTablePath, std::exchange(m_state.languageTableDamage, {}),
                                                translatedTexts().text(txt::languageTableCarried));
}

QByteArray TMainForm::GetFontName(const QString &path) const
{
    return trueTypeFullNameOfFile(path);
}

void TMainForm::InstallSymbolFont()
{
    // Carried as a resource and registered for this process only: no system folder is written.
    m_state.symbolFontPath = symbolFontResource();
    static int registered = -1;
    if (registered < 0)
        registered = QFontDatabase::addApplicationFont(m_state.symbolFontPath);
    symbolFontName() = QString::fromLatin1(GetFontName(m_state.symbolFontPath));
    m_ui.Tabpat->setSexChoiceFamilies({symbolFontName()});
}
