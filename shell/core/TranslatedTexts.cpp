#include "shell/core/TranslatedTexts.h"

#include "shell/core/LanguageTable.h"

namespace {

const QString kLf = QStringLiteral("\n");
const QString kTab = QStringLiteral("\t");

} // namespace

QString TranslatedTexts::text(int record) const
{
    if (record < 1 || record > kRecordCount)
        return QString();
    return m_records[static_cast<size_t>(record)];
}

void TranslatedTexts::setText(int record, const QString &text)
{
    if (record >= 1 && record <= kRecordCount)
        m_records[static_cast<size_t>(record)] = text;
}

void TranslatedTexts::composeUsageDaysTexts(int treatMinDur)
{
    const QString hours = QString::number(treatMinDur);
    usageDaysLimitText = text(69) + hours + QStringLiteral(" h :");
    usageDaysPercentText = text(70) + hours + QStringLiteral("(h)/") + text(71) + QStringLiteral(":");
}

QString withoutAmpersands(QString text)
{
    text.remove(QLatin1Char('&'));
    return text;
}

void InitMainTexts(TranslatedTexts &texts)
{
    LanguageTable table;
    table.loadFromBytes(LanguageTable::builtInBytes());
    texts.languageColumnKey = LanguageTable::columnKeyOf(LanguageTable::kEnglishId);
    translateTexts(texts, table, {texts.languageColumnKey, SessionSettings::kDefaultMinTreatmentHours});
}

QString germanSaveBeforeSendingText()
{
    return QStringLiteral("Speichern vor dem Senden dieser Datei");
}

QString substitutePlaceholders(const QString &text, const QStringList &args)
{
    QString out;
    out.reserve(text.size());
    int next = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('%') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('%')) {
            out += QStringLiteral("%%"); // another "%" sequence: kept as it stands
            ++i;
            continue;
        }
        if (text.at(i) == QLatin1Char('%') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('s')) {
            if (next < args.size())
                out += args.at(next);
            ++next;
            ++i;
            continue;
        }
        out += text.at(i);
    }
    return out;
}

void translateTexts(TranslatedTexts &t, const LanguageTable &table, const TranslationInput &input)
{
    int col = table.columnOf(input.columnKey);
    if (col == 0) // a language without a column reads English rather than leaving every text empty
        col = table.columnOf(LanguageTable::columnKeyOf(LanguageTable::kEnglishId));
    for (int n = 1; n <= TranslatedTexts::kRecordCount; ++n)
        t.setText(n, col != 0 ? table.text(n, col) : QString());
    if (table.languageIdOfColumn(col) == 0x0007)
        t.setText(330, germanSaveBeforeSendingText());

    auto r = [&t](int n) { return t.text(n); };
    t.saveChangesQuestionText = r(203) + kLf + kTab + r(204) + kLf + kTab + r(205) + kLf + kTab + r(206) + kLf + kTab;
    // The captions of BirthDateLabel, WeightLabel, AgeLabel and HeightLabel are these records as they stand.
    const int fieldRecords[4] = {22, 26, 24, 25};
    for (int i = 0; i < 4; ++i)
        t.invalidFieldTexts[static_cast<size_t>(i)] = r(208) + kLf + r(fieldRecords[i]);
    t.tdfReadErrorText = r(89) + QStringLiteral(": ") + r(195);
    t.confirmLoadingText = r(17) + QStringLiteral(": ") + r(194);
    t.saveFailedPrefixText = r(16) + QStringLiteral(": ") + kLf;
    t.tdfFileFilter = QStringLiteral("Aldmark ") + withoutAmpersands(r(94)) + QStringLiteral("(*.tdf)|*.TDF");
    const QString vendor = r(211);
    const int dot = vendor.indexOf(QLatin1Char('.'));
    t.firmwareUpdateText = dot < 0 ? vendor : vendor.mid(dot + 2);
    t.composeUsageDaysTexts(input.treatMinDur);
    for (int i = 0; i < 8; ++i)
        t.calendarStatLabels[static_cast<size_t>(i)] = r(37 + i) + QStringLiteral(":");
    t.pMeanText = QStringLiteral("P ") + r(35);
    t.pMeanColonText = t.pMeanText + QStringLiteral(":");
    t.meanAhiText = r(35) + QStringLiteral(" ") + r(179);
    t.rampActivationTimeText = r(77) + kLf;
    t.rampDeactivationTimeText = r(78) + kLf;
    t.rampCountText = r(75) + QStringLiteral(" ") + r(80) + QStringLiteral(":");
    t.sessionNumberText = r(19) + QStringLiteral(" ") + r(80) + QStringLiteral(":");
    t.alarmCodeText = r(76) + QStringLiteral(" code :");
    t.onDotText = r(196) + QStringLiteral(".") + kLf;
    t.memoryEmptyText = r(73) + QStringLiteral(" ") + r(209);
    t.imageOpenErrorText = r(210) + kLf;
    t.pdfPrintErrorText = QStringLiteral("PDF") + kLf + r(212);
    t.pdfAssociationText = QStringLiteral("PDF:") + r(213);
    t.loadingStatusTexts.fill(r(91));
    t.firmwareCaptionText = r(224) + QStringLiteral(":");
    t.notesCaptionText = r(226);
    t.rampVelviText = r(75) + QStringLiteral(": ") + r(379);
    t.clearText = withoutAmpersands(r(247));
    t.clipboardCaptionText = withoutAmpersands(r(396));
    for (int i = 0; i < 6; ++i)
        t.oximetryTexts[static_cast<size_t>(i)] = withoutAmpersands(r(397 + i));
    t.alertHighPressureText = withoutAmpersands(r(403));
    t.alertHighLeakageText = withoutAmpersands(r(404));
}
