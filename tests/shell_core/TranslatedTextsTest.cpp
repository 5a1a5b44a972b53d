// Translated texts: records of a column, composed texts, the German exception, the "%s"
// substituter, the control texts of the main window and of the patient page, and the tabs' captions.
#include <gtest/gtest.h>
#include <QRegularExpression>
#include "TextRecords.h"

#include "analysis/core/DataSummary.h"
#include "analysis/core/DetailPageTexts.h"
#include "device/core/ModelTable.h"
#include "shell/core/BreathTexts.h"
#include "shell/core/CalendarTexts.h"
#include "shell/core/LanguageTable.h"
#include "shell/core/TranslatedTexts.h"
#include "shell/core/TranslatedTextsTable.h"
#include "shell/core/UsageProfileTexts.h"

namespace {

// Parses the built-in table anew on each call, so no test can change the texts another one reads.
// The load is checked with EXPECT because gtest's ASSERT macros need a function returning void; a
// failed load is reported and the caller goes on with whatever texts came out.
TranslatedTexts translated(const QString &key, int treatMinDur = 3)
{
    LanguageTable table;
    EXPECT_TRUE(table.loadFromBytes(LanguageTable::builtInBytes()));
    TranslatedTexts texts;
    translateTexts(texts, table, {key, treatMinDur});
    return texts;
}

// Returns the first row that matches both the name and the kind, because one control may have a
// caption and a hint. The "<missing>" marker keeps "no row for this control" apart from a row
// whose text is empty.
QString controlText(const QList<ControlText> &list, const QString &name, ControlTextKind kind)
{
    for (const ControlText &c : list)
        if (c.objectName == name && c.kind == kind)
            return c.text;
    return QStringLiteral("<missing>");
}

} // namespace

TEST(TranslatedTexts, EnglishRecordsAndComposedTexts)
{
    const TranslatedTexts t = translated("0x0009");
    EXPECT_EQ(t.text(txt::quit_question), "Do you really want to quit?");
    // The stored record comes back unfilled: the %s and the two spaces after it are still there.
    // Filling it is the substituter's work, tested further down.
    EXPECT_EQ(t.text(txt::firmwareversionwarning), "The firmware version on Pelora is not the last. Upgrade the pelora with the %s  version.");
    // Records count from 1, so 0 and kRecordCount + 1 are the nearest positions outside the table.
    // Both must read as an empty text.
    EXPECT_EQ(t.text(txt::record(0)), "");
    EXPECT_EQ(t.text(txt::record(TranslatedTexts::kRecordCount + 1)), "");
    EXPECT_EQ(t.saveChangesQuestionText,
              "This file was changed. Do you want to save changes?\n\tYes: Save changes\n\tNo: Ignore changes\n\t"
              "Cancel: Keep document open\n\t");
    EXPECT_EQ(t.tdfReadErrorText, "TDF file reading: This file contains non valid information");
    EXPECT_EQ(t.confirmLoadingText, "Confirm: Loading data...");
    EXPECT_EQ(t.saveFailedPrefixText, "Could not save file: \n");
    EXPECT_EQ(t.tdfFileFilter, "Aldmark File(*.tdf)|*.TDF");
    EXPECT_EQ(t.invalidFieldTexts[0], "Invalid data\nDate of birth");
    EXPECT_EQ(t.invalidFieldTexts[1], "Invalid data\nWeight (kg)");
    EXPECT_EQ(t.calendarStatLabels[0], "Total Power on time (h):");
    EXPECT_EQ(t.calendarStatLabels[7], "Number of days with usage:");
    EXPECT_EQ(t.pMeanText, "P Mean");
    EXPECT_EQ(t.meanAhiText, "Mean AHI");
    EXPECT_EQ(t.memoryEmptyText, "Memory Empty");
    // Only the first four characters are compared, so the rest of the text may be reworded without
    // touching this test.
    EXPECT_EQ(t.pdfAssociationText.left(4), "PDF:");
    EXPECT_EQ(t.loadingStatusTexts[2], "Loading...");
    EXPECT_EQ(t.firmwareCaptionText, "Product version:");
    EXPECT_EQ(t.alertHighPressureText, "HIGH PRESSURE");
    EXPECT_EQ(t.odiText, "ODI");
    EXPECT_EQ(t.invalidDatesKeyText, " nb of invalidate dates :");
}

TEST(TranslatedTexts, UsageDaysTextsCarryTreatMinDur)
{
    // Uses 4 instead of the helper's default 3, so a limit written as a fixed 3 into the composed
    // texts would fail here.
    const TranslatedTexts t = translated("0x0009", 4);
    EXPECT_EQ(t.usageDaysLimitText, "Number of days with usage >4 h :");
    EXPECT_EQ(t.usageDaysPercentText, "% Usage days >4(h)/Period:");
}

TEST(TranslatedTexts, GermanReplacesSaveBeforeEmailEveryTime)
{
    // The German sentence must appear for the bare language key 0x0007 as well as for 0x0407, the
    // key with a region. The French line is the counter-check: other languages keep the sentence
    // of their own column.
    EXPECT_EQ(translated("0x0007").text(txt::saveFileBeforeEmail), "Speichern vor dem Senden dieser Datei");
    EXPECT_EQ(translated("0x0407").text(txt::saveFileBeforeEmail), "Speichern vor dem Senden dieser Datei");
    EXPECT_EQ(translated("0x000C").text(txt::saveFileBeforeEmail), QString::fromUtf8("Voulez-vous enregistrer le fichier avant de l'envoyer ?"));
}

TEST(TranslatedTexts, OtherColumnsAndUnknownKeys)
{
    EXPECT_EQ(translated("0x0019").text(txt::cancel), QString::fromUtf8("Отмена"));
    EXPECT_EQ(translated("0x0011").text(txt::yes), QString::fromUtf8("はい"));
    EXPECT_EQ(translated("0x000c").text(txt::yes), "Oui") << "key case does not matter";
    EXPECT_EQ(translated("0x0004").text(txt::yes), "Yes") << "a language without a column reads English";
    EXPECT_EQ(translated("junk").text(txt::yes), "Yes");

    // Empty bytes count as a successful load that yields no records. Every lookup is then empty,
    // which lays bare the fixed parts of the composed texts: "Memory Empty" shrinks to its joining
    // space, and the usage limit to the number and " h :". The ">" seen in English is gone too, so
    // it belongs to the translated record.
    LanguageTable empty;
    ASSERT_TRUE(empty.loadFromBytes(QByteArray()));
    TranslatedTexts none;
    translateTexts(none, empty, {"0x0009", 3});
    EXPECT_EQ(none.text(txt::yes), "") << "no table, no texts";
    EXPECT_EQ(none.memoryEmptyText, " ") << "composed texts keep their fixed parts";
    EXPECT_EQ(none.usageDaysLimitText, "3 h :");
}

TEST(TranslatedTexts, FirmwareUpdateTextKeepsTheSecondSentence)
{
    // The update text is what follows the first full stop, without the space after it. "First
    // sentence. Second one." gives "Second one." with its own dot kept. A text without a dot is
    // kept whole, and one that ends at its first dot leaves nothing.
    struct Case {
        const char *contact_vendor;
        const char *expected;
    } cases[] = {
        {"Please contact your vendor for a later version", "Please contact your vendor for a later version"},
        {"First sentence. Second one.", "Second one."},
        {"Ends with a dot.", ""},
        {"", ""},
    };
    for (const Case &c : cases) {
        const int position = txt::position(txt::contact_vendor);
        const QByteArray row = "S;contact_vendor;" + QByteArray::number(position) + ";" + c.contact_vendor + ";20\r\n";
        // Builds a small table with a single language column, 0x0009, the key asked for below. The
        // rows before contact_vendor are fillers with an empty text, so that the row's Index and
        // its place in the table agree, wherever txt::position puts the record.
        QByteArray table = "SectionCol;NameCol;Index;0x0009;Characters Limitation\r\n";
        for (int i = 1; i < position; ++i)
            table += "S;x;" + QByteArray::number(i) + ";;20\r\n";
        table += row;
        LanguageTable lt;
        ASSERT_TRUE(lt.loadFromBytes(table));
        TranslatedTexts t;
        translateTexts(t, lt, {"0x0009", 3});
        EXPECT_EQ(t.firmwareUpdateText, QString::fromLatin1(c.expected)) << c.contact_vendor;
    }
}

TEST(Substituter, FillsPercentSAndLeavesEverythingElse)
{
    // Arguments are used up from left to right, by a lower-case %s only. A placeholder without an
    // argument becomes empty, and surplus arguments are dropped. Unlike printf, "%%s" keeps both
    // percent signs. Inserted text is not searched again: "%s%s" with "%s" and "%d" ends as
    // "%s%d", not as a second round of filling.
    struct Case {
        const char *text;
        QStringList args;
        const char *expected;
    } cases[] = {
        {"Upgrade with the %s  version.", {"2.1"}, "Upgrade with the 2.1  version."},
        {"firmware %s with %s .", {"1.0", "2.0"}, "firmware 1.0 with 2.0 ."},
        {"%d %n %x %s", {"a"}, "%d %n %x a"},
        {"100%", {"a"}, "100%"},
        {"%%s stays", {"a"}, "%%s stays"},
        {"%s and %s", {"only"}, "only and "},
        {"no placeholder", {"extra"}, "no placeholder"},
        {"%S is not %s", {"x"}, "%S is not x"},
        {"%s%s", {"%s", "%d"}, "%s%d"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(substitutePlaceholders(QString::fromLatin1(c.text), c.args), QString::fromLatin1(c.expected)) << c.text;
}

TEST(ControlTexts, MainWindowCaptionsAndHints)
{
    const TranslatedTexts t = translated("0x0009");
    // The same texts give two separate lists, one for each window. The loop at the end of this
    // test holds them apart: a control and kind found in the patient page's list must have no row
    // in the main window's.
    const QList<ControlText> list = controlTexts(TranslatedWindow::Main, t);
    const QList<ControlText> patient = controlTexts(TranslatedWindow::PatientPage, t);
    using K = ControlTextKind;
    EXPECT_EQ(controlText(list, "Print1", K::Caption), "Print report") << "txt::viewPrint, not txt::print";
    EXPECT_EQ(controlText(list, "Fichier1", K::Caption), "File");
    EXPECT_EQ(pageTabCaption(PageTab::Detail, t), " Detail");
    EXPECT_EQ(controlText(patient, "Phone2Label", K::Caption), "Phone 2:");
    EXPECT_EQ(controlText(list, "DownloadBut", K::Hint), "Download data");
    EXPECT_EQ(controlText(patient, "IMCEdit", K::Hint), QString::fromUtf8("Weight (kg)/(Height (cm)/100)²"));
    // value() gives an empty text when the index is past the end, so a list that came out too
    // short fails the comparison instead of stopping the run.
    EXPECT_EQ(breathTexts(t).windowButtons.value(6), "30 s");
    EXPECT_EQ(calendarTexts(t).useHint, "Hours of use per day\n___ Minimum treatment per day");
    EXPECT_EQ(breathTexts(t).leakStatAxis, "Leakage l/min");
    EXPECT_EQ(controlText(patient, "SexEdit", K::Hint), "<missing>") << "no selection leaves the hint";
    // Each owner words its own controls: no row of the main window names a control of the patient page.
    for (const ControlText &p : patient)
        EXPECT_EQ(controlText(list, p.objectName, p.kind), "<missing>") << p.objectName.toStdString();
}

TEST(ControlTexts, DataSetDecidesAxesGridAndStatistics)
{
    const TranslatedTexts t = translated("0x0009");
    using K = ControlTextKind;
    // The contexts are filled by position, so reordering or inserting a field in
    // TranslationContext changes what these rows mean, mostly without a compile error. Check the
    // rows whenever that struct changes.
    struct Case {
        TranslationContext ctx;
        int columns;
        const char *lastHeader;
        const char *leakAxis;
        const char *realTimeLeakAxis;
    } cases[] = {
        {{}, 4, "P Mean cmH2O", "Leakage", "Leakage"},
        {{6, true, false, false, false}, 4, "Mean leakage", "Leakage", "Leakage"},
        {{7, true, false, true, true}, 5, "AHI", "Leakage", "Tidal volume"},
        {{2, false, false, true, true}, 5, "AHI", "Leakage", "Leakage"},
        {{5, false, true, false, true, true, true}, 6, "AHI", "Leakage,Flow", "Abnormal Resp"},
        {{5, false, true, false, true, false, true}, 6, "AHI", "Leakage", "Abnormal Resp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ctx.model);
        const UsageProfileTexts profile = usageProfileTexts(t, c.ctx);
        EXPECT_EQ(profile.columns, c.columns);
        // The last head is looked up through the expected number of columns: with 6 columns it is
        // index 5. A wrong count and a wrong head therefore show up as separate failures.
        EXPECT_EQ(profile.heads.value(c.columns - 1), QString::fromLatin1(c.lastHeader));
        EXPECT_EQ(profile.heads.value(0), "Date");
        EXPECT_EQ(breathTexts(t, c.ctx).leakAxis, QString::fromLatin1(c.leakAxis));
        // The breath texts take the whole context, while the detail page takes the model's
        // descriptor and the detail flag. That is why the two leak axes may differ for one row:
        // model 7 expects "Leakage" in the first and "Tidal volume" in the second.
        const device::ModelDescriptor &model = device::modelDescriptor(device::DeviceModel(c.ctx.model));
        EXPECT_EQ(analysis::detailPageTexts(t, model, c.ctx.hasDetailData).leakAxis, QString::fromLatin1(c.realTimeLeakAxis));
        const CalendarTexts calendar = calendarTexts(t, c.ctx);
        // Without capabilityH the label must be empty, not merely different.
        EXPECT_EQ(calendar.meanAhi, c.ctx.capabilityH ? "Mean AHI" : "");
        // Counts the line breaks of the statistics label. capabilityB is asked first, so a data
        // set with both B and E would expect 5; only E without B expects 6.
        EXPECT_EQ(calendar.label1Stat.count('\n'), c.ctx.capabilityB ? 5 : c.ctx.capabilityE ? 6 : 5);
    }
    // Item 1 selected gives the hint "Male". The default context selects nothing and leaves no row
    // at all, as the test of the main window's captions shows.
    TranslationContext male;
    male.sexItem = 1;
    EXPECT_EQ(controlText(controlTexts(TranslatedWindow::PatientPage, t, male), "SexEdit", K::Hint), "Male");
}

// The load and the translation caption the detail view's flow and third plots by one rule.
TEST(ControlTexts, DetailPlotCaptionsFollowTheModel)
{
    const TranslatedTexts t = translated("0x0009");
    using device::DeviceModel;
    // The third caption depends on the model alone: both K5 rows expect "Abnormal Resp". The flow
    // caption depends on the detail data too. Where the third plot already shows leakage, as on K2
    // and K6, flow stands alone even with detail data; on K5 and K7 leakage joins the flow plot
    // instead.
    const struct {
        DeviceModel model;
        bool detailData;
        const char *flow;
        const char *third;
    } cases[] = {
        {DeviceModel::PeloraK2, true, "Flow", "Leakage"},
        {DeviceModel::PeloraK5, true, "Flow,Leakage", "Abnormal Resp"},
        {DeviceModel::PeloraK5, false, "Flow", "Abnormal Resp"},
        {DeviceModel::PeloraK6, true, "Flow", "Leakage"},
        {DeviceModel::PeloraK7, true, "Flow,Leakage", "Tidal volume"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(device::modelDescriptor(c.model).code) + (c.detailData ? " with detail data" : ""));
        const DetailPlotCaptions captions = detailPlotCaptions(t, device::modelDescriptor(c.model), c.detailData);
        EXPECT_EQ(captions.flow, QString::fromLatin1(c.flow));
        EXPECT_EQ(captions.third, QString::fromLatin1(c.third));
        // The page must word its axes exactly as detailPlotCaptions does, with the third caption
        // on leakAxis, or a plot would change its caption between loading and translating.
        const analysis::DetailPageTexts page = analysis::detailPageTexts(t, device::modelDescriptor(c.model), c.detailData);
        EXPECT_EQ(page.flowAxis, captions.flow);
        EXPECT_EQ(page.leakAxis, captions.third);
    }
}

TEST(TranslatedTexts, InitMainTextsGivesEnglishDefaults)
{
    TranslatedTexts t;
    // Starts from the French key to show that InitMainTexts overwrites a language already set, and
    // does not just fill in a missing one.
    t.languageColumnKey = "0x000C";
    InitMainTexts(t);
    EXPECT_EQ(t.languageColumnKey, "0x0009");
    EXPECT_EQ(t.text(txt::quit_question), "Do you really want to quit?");
    EXPECT_EQ(t.confirmLoadingText, "Confirm: Loading data...");
}

// The Data Summary's heads and boxes, and the usage profile's heads, name each column once in
// every language: no first letter stands for two values ("P" for the pressure and for "Perdita").
// The grid's hint names the two short heads as the table spells them.
TEST(TranslatedTexts, ColumnHeadsAndBoxesAreUniqueInEveryLanguage)
{
    LanguageTable table;
    ASSERT_TRUE(table.loadFromBytes(LanguageTable::builtInBytes()));
    const QList<int> languages = table.languageIds();
    // Adding or removing a language column in the built-in table means changing this number. It
    // also keeps the loop below from passing on an empty list.
    ASSERT_EQ(languages.size(), 11);
    // Returns each head that repeats an earlier one once spaces at the ends and letter case are
    // ignored, so "P" and " p" clash. The later one is returned as it is spelled, which makes the
    // failure readable. Blank heads are skipped, since several columns may go without one.
    const auto clashes = [](const QStringList &heads) {
        QStringList seen, clash;
        for (const QString &h : heads) {
            const QString plain = h.trimmed().toCaseFolded();
            if (plain.isEmpty())
                continue;
            if (seen.contains(plain))
                clash << h;
            seen << plain;
        }
        return clash;
    };
    for (const int id : languages) {
        const QString key = LanguageTable::columnKeyOf(id);
        SCOPED_TRACE(key.toStdString());
        const TranslatedTexts t = translated(key);
        const analysis::DataSummaryTexts texts = analysis::dataSummaryTexts(t, t.text(txt::mask) + QLatin1Char(':'));
        const QStringList heads = analysis::dataSummaryHeader(texts);
        // Must stop the test, because heads[8] and heads[9] are read below and a shorter list
        // would be indexed past its end.
        ASSERT_EQ(heads.size(), analysis::kDataSummaryColumns);
        EXPECT_EQ(clashes(heads), QStringList()) << heads.join(QLatin1Char('|')).toStdString();
        // The boxes under the grid, in the order of their columns 8 to 15.
        const QStringList boxes{heads[8], heads[9], "P95", "P90", "P85", "P80", "ARDI", t.text(txt::index)};
        EXPECT_EQ(clashes(boxes), QStringList()) << boxes.join(QLatin1Char('|')).toStdString();
        for (const QString &shortHead : {heads[8], heads[9]}) {
            EXPECT_FALSE(shortHead.trimmed().isEmpty());
            // Looks for the head at the start of the hint or of one of its lines, followed by "
            // =". A head "X=" is searched as "X =". The copy is needed because remove() changes
            // the string in place, and escape() keeps dots or brackets in a head from acting as
            // pattern signs.
            const QRegularExpression named(QStringLiteral("(^|\\n)") + QRegularExpression::escape(QString(shortHead).remove(QLatin1Char('='))) + QStringLiteral(" ="));
            EXPECT_TRUE(named.match(t.text(txt::Main_hint_317)).hasMatch()) << shortHead.toStdString();
        }
        // Fields are set by name here; the ones not set keep their defaults.
        TranslationContext k5;
        k5.model = 5;
        k5.capabilityE = true;
        k5.capabilityH = true;
        const UsageProfileTexts profile = usageProfileTexts(t, k5);
        EXPECT_EQ(clashes(profile.heads), QStringList()) << profile.heads.join(QLatin1Char('|')).toStdString();
    }
}
