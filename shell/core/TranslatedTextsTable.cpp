/*
 * Maps the windows' controls to their texts in the current language. A fixed table holds rows
 * whose recipes build a text from the TranslatedTexts passed in, so the same table serves every
 * language and a text is built only when asked for. controlTexts gives the texts of one window and
 * adds the hints that depend on the context or the language's date format; controlText looks up a
 * single row. Plot captions, time-window buttons and page tabs have functions of their own,
 * outside the table.
 */
#include "shell/core/TranslatedTextsTable.h"
#include "TextRecords.h"

#include "device/core/ModelTable.h"
#include "platform/core/LanguageLocale.h"
#include "shell/core/LanguageTable.h"

#include <functional>
#include <vector>

namespace {

using Texts = TranslatedTexts;
using Ctx = TranslationContext;
using K = ControlTextKind;
using W = TranslatedWindow;
using Recipe = std::function<QString(const Texts &, const Ctx &)>;

// window, kind and objectName together are the key a row is found by. Both lookups read objectName
// as Latin-1, so it should stay plain ASCII.
struct Row {
    W window;
    const char *objectName;
    K kind;
    Recipe text;
};

// Keeps the record's id, not its text: the table is built once, and the text is looked up in
// whichever TranslatedTexts a later call passes.
Recipe rec(txt::Id n)
{
    return [n](const Texts &t, const Ctx &) { return t.text(n); };
}

// Drops the "&" with which a menu caption marks its access key, so that the same record can also
// serve as a hint.
Recipe bare(txt::Id n)
{
    return [n](const Texts &t, const Ctx &) { return withoutAmpersands(t.text(n)); };
}

// The recipe keeps only the pointer and lives as long as the static table, so suffix has to be a
// string literal or live as long.
Recipe recPlus(txt::Id n, const char *suffix)
{
    return [n, suffix](const Texts &t, const Ctx &) { return t.text(n) + QString::fromUtf8(suffix); };
}

} // namespace

DetailPlotCaptions detailPlotCaptions(const TranslatedTexts &texts, const device::ModelDescriptor &model, bool hasDetailData)
{
    const QString flow = texts.text(txt::Flow), leak = texts.text(txt::leakage);
    DetailPlotCaptions c;
    // Leakage joins the flow caption only when the model plots it there and detail data is
    // present: the records "Flow" and "Leakage" give "Flow,Leakage".
    c.flow = model.leakOnFlowPlot() && hasDetailData ? flow + QStringLiteral(",") + leak : flow;
    // Tidal volume wins when a model has both it and Qmode; leakage is what remains when it has
    // neither.
    c.third = model.hasTidalVolume ? texts.text(txt::tidalVolume) : model.hasQmode ? texts.text(txt::response) : leak;
    return c;
}

QList<QString> windowButtonTexts(const TranslatedTexts &t)
{
    // The order is fixed: the whole recording first, then shorter and shorter spans down to 30
    // seconds. The figures are set here, so one unit record serves 30, 10, 5 and 2.
    return {t.text(txt::full_recording),
            QStringLiteral("1 ") + t.text(txt::Main_hour_325),
            QStringLiteral("30 ") + t.text(txt::Main_hour_326),
            QStringLiteral("10 ") + t.text(txt::Main_hour_326),
            QStringLiteral("5 ") + t.text(txt::Main_hour_326),
            QStringLiteral("2 ") + t.text(txt::Main_hour_326),
            QStringLiteral("30 ") + t.text(txt::sec)};
}

namespace {

// Rows of every owner. Captions of other controls are their records as the rows set them.
const std::vector<Row> &rows()
{
    // Built on the first call and then kept. Being local, it does not depend on the order in which
    // static objects of other files are set up.
    static const std::vector<Row> table = {
        // Main window: File menu.
        {W::Main, "Fichier1", K::Caption, rec(txt::FileMenu)},
        {W::Main, "Open1", K::Caption, rec(txt::open)},
        {W::Main, "Save1", K::Caption, rec(txt::save)},
        {W::Main, "SaveAs1", K::Caption, rec(txt::save_as)},
        {W::Main, "CloseFile", K::Caption, rec(txt::close)},
        {W::Main, "Download1", K::Caption, rec(txt::readFromCPAP)},
        {W::Main, "RemoteControl1", K::Caption, rec(txt::control_panel)},
        {W::Main, "OpenFlashCard", K::Caption, bare(txt::loaddatafromcard)},
        {W::Main, "SavesettingstoCard1", K::Caption, rec(txt::saveSettingsBtn)},
        {W::Main, "SendByEmail1", K::Caption, rec(txt::EmailFile)},
        {W::Main, "Print1", K::Caption, rec(txt::viewPrint)},
        {W::Main, "Exit1", K::Caption, rec(txt::exit)},
        // Settings and Help menus.
        {W::Main, "Edition1", K::Caption, rec(txt::SettingsMenu)},
        {W::Main, "Settings1", K::Caption, rec(txt::SettingsPreferences)},
        {W::Main, "SerPort", K::Caption, rec(txt::setComPort)},
        {W::Main, "Chooselanguage1", K::Caption, rec(txt::language)},
        {W::Main, "Aide1", K::Caption, rec(txt::Menus_help_4)},
        {W::Main, "Index1", K::Caption, rec(txt::usersGuide)},
        {W::Main, "Tutorial1", K::Caption, rec(txt::tutorial)},
        {W::Main, "Apropos1", K::Caption, rec(txt::about)},
        // Toolbar hints: copies of the menu captions above.
        {W::Main, "DownloadBut", K::Hint, rec(txt::readFromCPAP)},
        {W::Main, "SetButton", K::Hint, rec(txt::control_panel)},
        {W::Main, "SendVAD", K::Hint, rec(txt::EmailFile)},
        {W::Main, "SendTDF", K::Hint, rec(txt::EmailFile)},
        {W::Main, "SetBtn", K::Hint, bare(txt::SettingsPreferences)},
        {W::Main, "OpenButton", K::Hint, bare(txt::open)},
        {W::Main, "CFOpenButton", K::Hint, bare(txt::loaddatafromcard)},
        {W::Main, "SaveVAD", K::Hint, bare(txt::save)},
        {W::Main, "SaveTDF", K::Hint, bare(txt::save)},
        {W::Main, "CloseFileButt", K::Hint, bare(txt::close)},
        {W::Main, "PrintPrevVAD", K::Hint, bare(txt::viewPrint)},
        {W::Main, "PrintPrevTDF", K::Hint, bare(txt::viewPrint)},
        {W::Main, "QuitButton", K::Hint, rec(txt::exit)},
        {W::Main, "DBPatientButt", K::Hint, rec(txt::windows_explorer)},
        {W::Main, "BtnCopyClib", K::Hint, rec(txt::CopyClipBrd)},
        {W::Main, "BtnClip", K::Hint, bare(txt::AddImageToClipboard)},
        {W::Main, "BtnSaveCard", K::Hint, rec(txt::saveSettingsBtnHint)},
        // The tool bar's pictures beside the patient's name and the serial number.
        {W::Main, "Image1", K::Hint, rec(txt::patientname)},
        {W::Main, "Image2", K::Hint, rec(txt::serial_no)},
        // Download progress box.
        {W::Main, "CancelDLD", K::Caption, rec(txt::cancel)},
        // Patient page: captions of its fields and boxes.
        {W::PatientPage, "GBoxPatientId", K::Caption, rec(txt::patientIdentification)},
        {W::PatientPage, "FirstnameLabel", K::Caption, recPlus(txt::first_name, ":")},
        {W::PatientPage, "NameLabel", K::Caption, recPlus(txt::name, ":")},
        {W::PatientPage, "SexLabel", K::Caption, recPlus(txt::sex, ":")},
        {W::PatientPage, "SSNumberLabel", K::Caption, rec(txt::id)},
        {W::PatientPage, "BirthDateLabel", K::Caption, rec(txt::dateOfBirth)},
        {W::PatientPage, "Phone1Label", K::Caption, recPlus(txt::phone, " 1:")},
        {W::PatientPage, "Phone2Label", K::Caption, recPlus(txt::phone, " 2:")},
        {W::PatientPage, "AgeLabel", K::Caption, rec(txt::age)},
        {W::PatientPage, "HeightLabel", K::Caption, rec(txt::height)},
        {W::PatientPage, "WeightLabel", K::Caption, rec(txt::weight)},
        {W::PatientPage, "IMCLabel", K::Caption, rec(txt::BMI)},
        {W::PatientPage, "AdressLabel", K::Caption, recPlus(txt::address, ":")},
        {W::PatientPage, "CityLabel", K::Caption, recPlus(txt::city, ":")},
        {W::PatientPage, "GBoxAdminInfo", K::Caption, rec(txt::administrativeInformation)},
        {W::PatientPage, "iNSLabel", K::Caption, rec(txt::insuranceCompany)},
        {W::PatientPage, "InsNbLabel", K::Caption, rec(txt::insuranceNumber)},
        {W::PatientPage, "EmployLabel", K::Caption, rec(txt::employer)},
        {W::PatientPage, "PhyLabel", K::Caption, rec(txt::physician)},
        {W::PatientPage, "HospitalLabel", K::Caption, rec(txt::hospital)},
        {W::PatientPage, "AdmNotesLabel", K::Caption, rec(txt::admissionNote)},
        {W::PatientPage, "GBoxDevice", K::Caption, recPlus(txt::description, " Pelora")},
        {W::PatientPage, "FirmwareLabel", K::Caption, recPlus(txt::product_version, ":")},
        {W::PatientPage, "SerialLabel", K::Caption, recPlus(txt::serial_no, ":")},
        {W::PatientPage, "MaskLabel", K::Caption, recPlus(txt::mask, ":")},
        {W::PatientPage, "GroupBoxNotes", K::Caption, rec(txt::comments)},
        // Patient page: hints.
        {W::PatientPage, "AgeEdit", K::Hint, rec(txt::AgeEditHint)},
        {W::PatientPage, "MaskEdit", K::Hint, rec(txt::maskHint)},
        {W::PatientPage, "FirmwareEdit", K::Hint, rec(txt::field_readonly)},
        {W::PatientPage, "SerialNbEdit", K::Hint, rec(txt::field_readonly)},
        {W::PatientPage, "DateTimePickerBirthDate", K::Hint, rec(txt::date_string)},
        {W::PatientPage, "IMCEdit", K::Hint,
         [](const Texts &t, const Ctx &) {
             // Spells out the formula in the language's own words: the records "Weight" and
             // "Height" give "Weight/(Height/100)²".
             return t.text(txt::weight) + QStringLiteral("/(") + t.text(txt::height) + QStringLiteral("/100)") + QChar(0x00B2);
         }},
    };
    return table;
}

} // namespace

QList<ControlText> controlTexts(TranslatedWindow window, const TranslatedTexts &texts, const TranslationContext &context)
{
    // The result keeps the table's order, and the recipes of other windows are not run.
    QList<ControlText> out;
    for (const Row &row : rows())
        if (row.window == window)
            out.append({QString::fromLatin1(row.objectName), row.kind, row.text(texts, context)});
    // These two hints depend on the context and on languageColumnKey, so they are added here,
    // after the rows. controlText reads the rows alone and gives an empty text for them.
    if (window == W::PatientPage) {
        // Item 0 has a fixed word that is not translated, 1 and 2 have a record each. Another
        // value adds no SexEdit entry at all, which is not the same as an entry with an empty
        // text.
        if (context.sexItem == 0)
            out.append({QStringLiteral("SexEdit"), K::Hint, QStringLiteral("Default")});
        else if (context.sexItem == 1 || context.sexItem == 2)
            out.append({QStringLiteral("SexEdit"), K::Hint, texts.text(context.sexItem == 1 ? txt::Main_ReportSex_125 : txt::Main_ReportSex_126)});
        // The birth date as the language writes it, in its own letters ("d-m-jjjj").
        out.append({QStringLiteral("BirthDateLabel"), K::Hint,
                    platform::LanguageLocale::shortDateHint(LanguageTable::parseLanguageNumber(texts.languageColumnKey))});
    }
    return out;
}

QString pageTabCaption(PageTab tab, const TranslatedTexts &texts)
{
    // Without a default case, a compiler that checks switches over enums can report a new PageTab
    // that has no caption. The Detail caption starts with a blank, so it does not equal its
    // record.
    switch (tab) {
    case PageTab::Patient: return texts.text(txt::patientInformation);
    case PageTab::Calendar: return texts.text(txt::calendar);
    case PageTab::UsageProfile: return texts.text(txt::usageProfile);
    case PageTab::Detail: return QStringLiteral(" ") + texts.text(txt::Main_detail_279);
    case PageTab::Graphs: return texts.text(txt::breath);
    case PageTab::TherapyGraphs: return texts.text(txt::therapyGraphs);
    case PageTab::DataSummary: return texts.text(txt::dataSummary);
    }
    return QString();
}

QString controlText(TranslatedWindow window, const QString &objectName, ControlTextKind kind, const TranslatedTexts &texts,
                    const TranslationContext &context)
{
    // Stops at the first row that fits and runs that one recipe, where controlTexts would build
    // the whole window's list. A name without a row gives an empty text, as an empty record does,
    // so a caller cannot tell the two apart.
    for (const Row &row : rows())
        if (row.window == window && row.kind == kind && objectName == QLatin1String(row.objectName))
            return row.text(texts, context);
    return QString();
}
