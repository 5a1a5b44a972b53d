#include "shell/core/TranslatedTextsTable.h"

#include "device/core/ModelTable.h"

#include <functional>
#include <vector>

namespace {

using Texts = TranslatedTexts;
using Ctx = TranslationContext;
using K = ControlTextKind;
using W = TranslatedWindow;
using Recipe = std::function<QString(const Texts &, const Ctx &)>;

struct Row {
    W window;
    const char *objectName;
    K kind;
    Recipe text;
};

Recipe rec(int n)
{
    return [n](const Texts &t, const Ctx &) { return t.text(n); };
}

Recipe bare(int n)
{
    return [n](const Texts &t, const Ctx &) { return withoutAmpersands(t.text(n)); };
}

Recipe fixed(const char *text)
{
    return [text](const Texts &, const Ctx &) { return QString::fromUtf8(text); };
}

Recipe recPlus(int n, const char *suffix)
{
    return [n, suffix](const Texts &t, const Ctx &) { return t.text(n) + QString::fromUtf8(suffix); };
}

Recipe prefixRec(const char *prefix, int n)
{
    return [n, prefix](const Texts &t, const Ctx &) { return QString::fromUtf8(prefix) + t.text(n); };
}

const QString kLf = QStringLiteral("\n");

// The model of the loaded data, from its number.
const device::ModelDescriptor &modelOf(const Ctx &c) { return device::modelDescriptor(device::DeviceModel(c.model)); }

// Rows of every window. Captions of other controls are their records as the rows set them.
const std::vector<Row> &rows()
{
    static const std::vector<Row> table = {
        // Main window: File menu.
        {W::Main, "Fichier1", K::Caption, rec(94)},
        {W::Main, "Open1", K::Caption, rec(185)},
        {W::Main, "Save1", K::Caption, rec(186)},
        {W::Main, "SaveAs1", K::Caption, rec(187)},
        {W::Main, "CloseFile", K::Caption, rec(188)},
        {W::Main, "Download1", K::Caption, rec(2)},
        {W::Main, "RemoteControl1", K::Caption, rec(184)},
        {W::Main, "OpenFlashCard", K::Caption, bare(173)},
        {W::Main, "SavesettingstoCard1", K::Caption, rec(376)},
        {W::Main, "SendByEmail1", K::Caption, rec(110)},
        {W::Main, "Print1", K::Caption, rec(364)},
        {W::Main, "Exit1", K::Caption, rec(190)},
        // Settings and Help menus.
        {W::Main, "Edition1", K::Caption, rec(138)},
        {W::Main, "Settings1", K::Caption, rec(107)},
        {W::Main, "SerPort", K::Caption, rec(5)},
        {W::Main, "Chooselanguage1", K::Caption, rec(180)},
        {W::Main, "Aide1", K::Caption, rec(4)},
        {W::Main, "Index1", K::Caption, rec(7)},
        {W::Main, "Tutorial1", K::Caption, rec(343)},
        {W::Main, "Apropos1", K::Caption, rec(101)},
        // Zoom pop-up menus.
        {W::Main, "ZoomInDetail", K::Caption, rec(340)},
        {W::Main, "ZoomInBreath", K::Caption, rec(340)},
        {W::Main, "ZoomOutDetail", K::Caption, rec(341)},
        {W::Main, "ZoomOutBreath", K::Caption, rec(341)},
        {W::Main, "AutoscaleDetail", K::Caption, rec(342)},
        {W::Main, "AutoscaleBreath", K::Caption, rec(342)},
        // Tabs.
        {W::Main, "Tabpat", K::Caption, rec(8)},
        {W::Main, "Tabuse", K::Caption, rec(12)},
        {W::Main, "Graphs", K::Caption, rec(301)},
        {W::Main, "Tabserv", K::Caption, rec(11)},
        {W::Main, "DetailMEM", K::Caption, prefixRec(" ", 279)},
        {W::Main, "DetGraphs", K::Caption, rec(9)},
        {W::Main, "DataSum", K::Caption, rec(10)},
        // Toolbar hints: copies of the menu captions above.
        {W::Main, "DownloadBut", K::Hint, rec(2)},
        {W::Main, "SetButton", K::Hint, rec(184)},
        {W::Main, "SendVAD", K::Hint, rec(110)},
        {W::Main, "SendTDF", K::Hint, rec(110)},
        {W::Main, "SetBtn", K::Hint, bare(107)},
        {W::Main, "OpenButton", K::Hint, bare(185)},
        {W::Main, "CFOpenButton", K::Hint, bare(173)},
        {W::Main, "SaveVAD", K::Hint, bare(186)},
        {W::Main, "SaveTDF", K::Hint, bare(186)},
        {W::Main, "CloseFileButt", K::Hint, bare(188)},
        {W::Main, "PrintPrevVAD", K::Hint, bare(364)},
        {W::Main, "PrintPrevTDF", K::Hint, bare(364)},
        {W::Main, "QuitButton", K::Hint, rec(190)},
        {W::Main, "DBPatientButt", K::Hint, rec(191)},
        {W::Main, "BtnCopyClib", K::Hint, rec(393)},
        {W::Main, "BtnClip", K::Hint, bare(395)},
        {W::Main, "BtnSaveCard", K::Hint, rec(375)},
        // Patient tab captions.
        {W::Main, "GBoxPatientId", K::Caption, rec(20)},
        {W::Main, "FirstnameLabel", K::Caption, recPlus(218, ":")},
        {W::Main, "NameLabel", K::Caption, recPlus(219, ":")},
        {W::Main, "SexLabel", K::Caption, recPlus(220, ":")},
        {W::Main, "SSNumberLabel", K::Caption, rec(21)},
        {W::Main, "BirthDateLabel", K::Caption, rec(22)},
        {W::Main, "Phone1Label", K::Caption, recPlus(23, " 1:")},
        {W::Main, "Phone2Label", K::Caption, recPlus(23, " 2:")},
        {W::Main, "AgeLabel", K::Caption, rec(24)},
        {W::Main, "HeightLabel", K::Caption, rec(25)},
        {W::Main, "WeightLabel", K::Caption, rec(26)},
        {W::Main, "IMCLabel", K::Caption, rec(34)},
        {W::Main, "AdressLabel", K::Caption, recPlus(222, ":")},
        {W::Main, "CityLabel", K::Caption, recPlus(223, ":")},
        {W::Main, "GBoxAdminInfo", K::Caption, rec(27)},
        {W::Main, "iNSLabel", K::Caption, rec(28)},
        {W::Main, "InsNbLabel", K::Caption, rec(29)},
        {W::Main, "EmployLabel", K::Caption, rec(30)},
        {W::Main, "PhyLabel", K::Caption, rec(31)},
        {W::Main, "HospitalLabel", K::Caption, rec(32)},
        {W::Main, "AdmNotesLabel", K::Caption, rec(33)},
        {W::Main, "GBoxDevice", K::Caption, recPlus(221, " Pelora")},
        {W::Main, "FirmwareLabel", K::Caption, recPlus(224, ":")},
        {W::Main, "SerialLabel", K::Caption, recPlus(225, ":")},
        {W::Main, "MaskLabel", K::Caption, recPlus(49, ":")},
        {W::Main, "GroupBoxNotes", K::Caption, rec(226)},
        // Patient tab hints.
        {W::Main, "AgeEdit", K::Hint, rec(66)},
        {W::Main, "MaskEdit", K::Hint, rec(67)},
        {W::Main, "FirmwareEdit", K::Hint, rec(227)},
        {W::Main, "SerialNbEdit", K::Hint, rec(227)},
        {W::Main, "DateTimePickerBirthDate", K::Hint, rec(275)},
        {W::Main, "Image1", K::Hint, rec(50)},
        {W::Main, "Image2", K::Hint, rec(225)},
        {W::Main, "IMCEdit", K::Hint,
         [](const Texts &t, const Ctx &) {
             return t.text(26) + QStringLiteral("/(") + t.text(25) + QStringLiteral("/100)") + QChar(0x00B2);
         }},
        // Calendar tab.
        {W::Main, "DataLabel", K::Caption, rec(72)},
        {W::Main, "AuLabel", K::Caption, fixed("-")},
        {W::Main, "Labely5", K::Caption, rec(46)},
        {W::Main, "UseTimeLabel", K::Caption,
         [](const Texts &t, const Ctx &) { return t.text(102) + QStringLiteral(" ") + t.text(46); }},
        {W::Main, "PresLabel", K::Caption,
         [](const Texts &t, const Ctx &) { return t.text(18) + QStringLiteral(" ") + t.text(48); }},
        {W::Main, "Labely4", K::Caption, rec(48)},
        {W::Main, "Labelx4", K::Caption, rec(45)},
        {W::Main, "Labelx5", K::Caption, rec(45)},
        {W::Main, "dateLabelAHIPlot", K::Caption, rec(45)},
        {W::Main, "legendmask", K::Caption, rec(36)},
        {W::Main, "legenddevice", K::Caption, rec(54)},
        {W::Main, "LabelGreen", K::Caption, rec(19)},
        {W::Main, "LabelOrange", K::Caption, rec(75)},
        {W::Main, "LabelRed", K::Caption, rec(76)},
        {W::Main, "MinTreatmentPerDay", K::Caption, rec(319)},
        {W::Main, "AHIPlotLabel", K::Caption, rec(179)},
        {W::Main, "sp_XYPlot4", K::Hint, rec(74)},
        {W::Main, "sp_XYPlot5", K::Hint,
         [](const Texts &t, const Ctx &) { return t.text(74) + kLf + QStringLiteral("___ ") + t.text(56); }},
        {W::Main, "ResetButton", K::Caption, rec(142)},
        {W::Main, "ResetButton", K::Hint,
         [](const Texts &t, const Ctx &) { return t.text(142) + QStringLiteral("(") + t.text(71) + QStringLiteral(")"); }},
        // Detail and breath views.
        {W::Main, "fullRecordingRadioBtnDetail", K::Caption, rec(324)},
        {W::Main, "fullRecordingRadioBtnBreath", K::Caption, rec(324)},
        {W::Main, "oneHourRadioBtnDetail", K::Caption, prefixRec("1 ", 325)},
        {W::Main, "oneHourRadioBtnBreath", K::Caption, prefixRec("1 ", 325)},
        {W::Main, "thirtyMinRadioBtnDetail", K::Caption, prefixRec("30 ", 326)},
        {W::Main, "thirtyMinRadioBtnBreath", K::Caption, prefixRec("30 ", 326)},
        {W::Main, "tenMinRadioBtnDetail", K::Caption, prefixRec("10 ", 326)},
        {W::Main, "tenMinRadioBtnBreath", K::Caption, prefixRec("10 ", 326)},
        {W::Main, "fiveMinRadioBtnDetail", K::Caption, prefixRec("5 ", 326)},
        {W::Main, "fiveMinRadioBtnBreath", K::Caption, prefixRec("5 ", 326)},
        {W::Main, "twoMinRadioBtnDetail", K::Caption, prefixRec("2 ", 326)},
        {W::Main, "twoMinRadioBtnBreath", K::Caption, prefixRec("2 ", 326)},
        {W::Main, "thirtySecRadioBtnDetail", K::Caption, prefixRec("30 ", 327)},
        {W::Main, "thirtySecRadioBtnBreath", K::Caption, prefixRec("30 ", 327)},
        {W::Main, "DurIndex_Label", K::Caption, rec(314)},
        {W::Main, "RealTimeFlowPlot", K::Hint,
         [](const Texts &t, const Ctx &) { return t.text(344) + kLf + t.text(352); }},
        // The pressure plot has no zoom menu, so its hint offers none.
        {W::Main, "RealTimePresPlot", K::Hint, rec(352)},
        {W::Main, "LeakPlot", K::Hint,
         [](const Texts &t, const Ctx &) { return t.text(344) + kLf + t.text(352); }},
        {W::Main, "RealTimeLeakPlot", K::Hint, rec(352)},
        {W::Main, "PresPlot", K::Hint, rec(352)},
        {W::Main, "BreaPlot", K::Hint, rec(352)},
        // Plot axis captions.
        {W::Main, "RealTimePresPlot", K::LeftAxis, rec(18)},
        {W::Main, "PresPlot", K::LeftAxis, rec(18)},
        // On models whose flow plot also carries the leak (after their detail data are loaded).
        {W::Main, "RealTimeFlowPlot", K::LeftAxis,
         [](const Texts &t, const Ctx &c) {
             const bool leak = (modelOf(c).hasQmode || modelOf(c).hasTidalVolume) && c.hasDetailData;
             return leak ? t.text(166) + QStringLiteral(",") + t.text(157) : t.text(166);
         }},
        {W::Main, "LeakPlot", K::LeftAxis,
         [](const Texts &t, const Ctx &c) {
             const bool flow = modelOf(c).hasBreathLog && c.hasBreathData && c.leakPlotShowsFlow;
             return flow ? t.text(157) + QStringLiteral(",") + t.text(166) : t.text(157);
         }},
        {W::Main, "RealTimeLeakPlot", K::LeftAxis,
         [](const Texts &t, const Ctx &c) {
             return t.text(modelOf(c).hasTidalVolume ? 363 : modelOf(c).hasQmode ? 313 : 157);
         }},
        {W::Main, "BreaPlot", K::LeftAxis, rec(313)},
        {W::Main, "RealTimeSpO2Plot", K::LeftAxis, fixed("SpO2")},
        {W::Main, "SpO2Plot", K::LeftAxis, fixed("SpO2")},
        {W::Main, "PresStat", K::BottomAxis,
         [](const Texts &t, const Ctx &) { return t.text(18) + QStringLiteral(" ") + t.text(48); }},
        {W::Main, "LeakStat", K::BottomAxis, recPlus(157, " l/min")},
        {W::Main, "SpO2Stat", K::BottomAxis, fixed("SpO2 %")},
        {W::Main, "DetailedSpO2Stat", K::BottomAxis, fixed("SpO2 %")},
        // Download progress box.
        {W::Main, "CancelDLD", K::Caption, rec(217)},
        // Settings window.
        {W::Settings, "ReportOptions", K::Caption, rec(299)},
        {W::Settings, "logoChoice", K::Hint, rec(230)},
        {W::Settings, "logodelete", K::Caption,
         [](const Texts &t, const Ctx &) { return t.text(231) + QStringLiteral(" ") + t.text(243); }},
        {W::Settings, "logodelete", K::Hint,
         [](const Texts &t, const Ctx &) { return t.text(231) + QStringLiteral(" ") + t.text(243); }},
        {W::Settings, "ProviderName", K::Hint, [](const Texts &t, const Ctx &) { return t.text(246).trimmed(); }},
        {W::Settings, "Other", K::Caption, rec(108)},
        {W::Settings, "SettClose", K::Caption, rec(188)},
        {W::Settings, "SettClose", K::Hint, rec(63)},
        {W::Settings, "SessFilt", K::Caption, rec(55)},
        {W::Settings, "MinDuration", K::Caption, rec(57)},
        {W::Settings, "MinTreat", K::Caption, rec(56)},
        {W::Settings, "StartTimeL", K::Caption, rec(58)},
        {W::Settings, "DefaultFolder", K::Caption, rec(14)},
        {W::Settings, "DayFiltMin", K::Hint, rec(59)},
        {W::Settings, "DayFiltTreat", K::Hint, rec(60)},
        {W::Settings, "DayStart", K::Hint, rec(61)},
        {W::Settings, "logoChoice", K::Caption, recPlus(81, " logo")},
        {W::Settings, "BckColor", K::Caption,
         [](const Texts &t, const Ctx &) { return t.text(81) + QStringLiteral(" ") + t.text(232); }},
        {W::Settings, "BckColor", K::Hint,
         [](const Texts &t, const Ctx &) { return t.text(81) + QStringLiteral(" ") + t.text(232); }},
        {W::Settings, "DefaultColor", K::Caption,
         [](const Texts &t, const Ctx &) { return t.text(142) + QStringLiteral(" ") + t.text(232); }},
        {W::Settings, "DefaultColor", K::Hint,
         [](const Texts &t, const Ctx &) { return t.text(142) + QStringLiteral(" ") + t.text(232); }},
        {W::Settings, "ApplySess", K::Caption, bare(186)},
        {W::Settings, "ApplySess", K::Hint, rec(64)},
        {W::Settings, "GroupBox1", K::Caption, rec(320)},
        {W::Settings, "keepHospitalNameChk", K::Caption, rec(383)},
        {W::Settings, "keepHospitalNameChk", K::Hint, rec(384)},
    };
    return table;
}

// The calendar statistics captions and the usage-profile grid header, by the capabilities of the data set.
void appendCalendarTexts(QList<ControlText> &out, const Texts &t, const Ctx &c)
{
    auto stat = [&t](int n) { return t.text(n) + QStringLiteral(":") + kLf; };
    const QString leak = t.text(328) + QStringLiteral(" (l/min):") + kLf;
    const QString limit = t.usageDaysLimitText + kLf;
    QString label1;
    if (c.capabilityB)
        label1 = stat(37) + stat(40) + stat(44) + leak + limit;
    else if (c.capabilityE)
        label1 = stat(37) + stat(40) + stat(44) + stat(39) + leak + limit;
    else
        label1 = stat(37) + stat(40) + stat(44) + stat(39) + limit;
    out.append({QStringLiteral("Label1Stat"), K::Caption, label1});
    out.append({QStringLiteral("noOfEpisodesLabel"), K::Caption, t.text(38) + QStringLiteral(":")});
    out.append({QStringLiteral("averageDurationLabel"), K::Caption, t.text(42) + QStringLiteral(":")});
    out.append({QStringLiteral("averageUsageLabel"), K::Caption, t.text(41) + QStringLiteral(":")});
    out.append({QStringLiteral("averageMaskOffLabel"), K::Caption, t.text(43) + QStringLiteral(":")});
    out.append({QStringLiteral("daysOfUsageLabel"), K::Caption, t.usageDaysPercentText + kLf});
    out.append({QStringLiteral("meanAHILabel"), K::Caption, c.capabilityH ? t.meanAhiText : QString()});

    const QString pressure = t.pMeanText + QStringLiteral(" ") + t.text(48);
    const QString grid = QStringLiteral("CompGrid");
    QList<QString> columns; // from column 3 on
    if (c.capabilityE)
        columns = {pressure, t.text(328), t.text(179)};
    else if (c.capabilityF)
        columns = {modelOf(c).hasTidalVolume ? t.text(328) : pressure, t.text(179)};
    else
        columns = {modelOf(c).recordsNoAhi() ? t.text(328) : pressure};
    out.append({grid, K::GridColumns, QString(), 3 + static_cast<int>(columns.size())});
    out.append({grid, K::GridHeader, t.text(45), 0});
    out.append({grid, K::GridHeader, t.text(102), 2});
    for (int i = 0; i < columns.size(); ++i)
        out.append({grid, K::GridHeader, columns.at(i), 3 + i});
}

} // namespace

QList<ControlText> controlTexts(TranslatedWindow window, const TranslatedTexts &texts, const TranslationContext &context)
{
    QList<ControlText> out;
    for (const Row &row : rows())
        if (row.window == window)
            out.append({QString::fromLatin1(row.objectName), row.kind, row.text(texts, context)});
    if (window == W::Main) {
        if (context.sexItem == 0)
            out.append({QStringLiteral("SexEdit"), K::Hint, QStringLiteral("Default")});
        else if (context.sexItem == 1 || context.sexItem == 2)
            out.append({QStringLiteral("SexEdit"), K::Hint, texts.text(context.sexItem == 1 ? 125 : 126)});
        appendCalendarTexts(out, texts, context);
    }
    return out;
}
