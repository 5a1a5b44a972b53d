/*
 * Turns one column of the language table into the interface's texts. translateTexts picks the
 * column, copies every record into the TranslatedTexts and then joins records into the composed
 * texts, so the records have to be in place before a composed text is built. InitMainTexts runs
 * the same path on the built-in table in English. The composed texts are copies: a later setText
 * does not change them, and only the usage-days texts have a method of their own that builds them
 * again.
 */
#include "shell/core/TranslatedTexts.h"
#include "TextRecords.h"

#include "shell/core/LanguageTable.h"

namespace {

const QString kLf = QStringLiteral("\n");
const QString kTab = QStringLiteral("\t");

} // namespace

QString TranslatedTexts::text(txt::Id id) const
{
    // Records count from 1 and m_records has kRecordCount + 1 places, so a position indexes it
    // directly and place 0 is never filled.
    const int record = txt::position(id);
    if (record < 1 || record > kRecordCount)
        return QString();
    return m_records[static_cast<size_t>(record)];
}

void TranslatedTexts::setText(txt::Id id, const QString &text)
{
    const int record = txt::position(id);
    if (record >= 1 && record <= kRecordCount)
        m_records[static_cast<size_t>(record)] = text;
}

QString TranslatedTexts::calendarStatLabel(txt::Id record) const
{
    // Labels share the index of kCalendarStatRecords, the order in which translateTexts fills
    // them.
    for (size_t i = 0; i < kCalendarStatRecords.size(); ++i) {
        if (kCalendarStatRecords[i] == record)
            return calendarStatLabels[i];
    }
    return QString();
}

void TranslatedTexts::composeUsageDaysTexts(int treatMinDur)
{
    const QString hours = QString::number(treatMinDur);
    // The hours' unit of the interface language ("(h)", "(ч)", "(時間)"), bare after the figure.
    QString unit = text(txt::hoursUnit);
    if (unit.isEmpty())
        unit = QStringLiteral("(h)");
    // remove edits in place, so it works on a copy: with 4 hours and "(h)" the limit text ends in
    // "4 h :", while the percent text keeps the unit as "4(h)/".
    const QString bare = QString(unit).remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    usageDaysLimitText = text(txt::realusedaynumber) + hours + QLatin1Char(' ') + bare + QStringLiteral(" :");
    usageDaysPercentText = text(txt::PourREALUSEDAYS) + hours + unit + QLatin1Char('/') + text(txt::period) + QStringLiteral(":");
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
    // translateTexts leaves languageColumnKey alone, so it is set here, before it is passed on as
    // the column to read.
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
        // Both signs are consumed together, so "%%s" stays "%%s" and takes no argument.
        if (text.at(i) == QLatin1Char('%') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('%')) {
            out += QStringLiteral("%%"); // another "%" sequence: kept as it stands
            ++i;
            continue;
        }
        if (text.at(i) == QLatin1Char('%') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('s')) {
            // Arguments go straight to out and are not scanned again, so a "%s" inside one stays.
            // next counts on past the end: "%s of %s" with the single argument "3" gives "3 of ".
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
    // With no English column either, col is still 0 and every record is emptied, so no record of
    // an earlier language remains.
    for (int n = 1; n <= TranslatedTexts::kRecordCount; ++n)
        t.setText(txt::record(n), col != 0 ? table.text(txt::record(n), col) : QString());
    // Has to follow the loop, which would otherwise overwrite the German text with the table's
    // record.
    if (table.languageIdOfColumn(col) == 0x0007)
        t.setText(txt::saveFileBeforeEmail, germanSaveBeforeSendingText());

    auto r = [&t](txt::Id id) { return t.text(id); };
    t.saveChangesQuestionText = r(txt::save_changed_document_question) + kLf + kTab + r(txt::save_changes) + kLf + kTab + r(txt::dont_save_changes) + kLf + kTab + r(txt::keep_open) + kLf + kTab;
    // The captions of BirthDateLabel, WeightLabel, AgeLabel and HeightLabel are these records as they stand.
    const txt::Id fieldRecords[4] = {txt::dateOfBirth, txt::weight, txt::age, txt::height};
    for (int i = 0; i < 4; ++i)
        t.invalidFieldTexts[static_cast<size_t>(i)] = r(txt::invalid_data) + kLf + r(fieldRecords[i]);
    t.tdfReadErrorText = r(txt::TDFFILEReading) + QStringLiteral(": ") + r(txt::non_valid_info);
    t.confirmLoadingText = r(txt::confirm) + QStringLiteral(": ") + r(txt::loading);
    t.saveFailedPrefixText = r(txt::couldNotSaveFile) + QStringLiteral(": ") + kLf;
    t.tdfFileFilter = QStringLiteral("Aldmark ") + withoutAmpersands(r(txt::FileMenu)) + QStringLiteral("(*.tdf)|*.TDF");
    const QString vendor = r(txt::contact_vendor);
    // Keeps what follows the first full stop, skipping the stop and the character after it: "A. B"
    // gives "B", and a text without a stop stays whole.
    const int dot = vendor.indexOf(QLatin1Char('.'));
    t.firmwareUpdateText = dot < 0 ? vendor : vendor.mid(dot + 2);
    t.composeUsageDaysTexts(input.treatMinDur);
    for (size_t i = 0; i < TranslatedTexts::kCalendarStatRecords.size(); ++i)
        t.calendarStatLabels[i] = r(TranslatedTexts::kCalendarStatRecords[i]) + QStringLiteral(":");
    t.pMeanText = QStringLiteral("P ") + r(txt::mean);
    t.pMeanColonText = t.pMeanText + QStringLiteral(":");
    t.meanAhiText = r(txt::mean) + QStringLiteral(" ") + r(txt::index);
    t.rampActivationTimeText = r(txt::Calendar_RampActivation) + kLf;
    t.rampDeactivationTimeText = r(txt::RampDesactivation) + kLf;
    t.rampCountText = r(txt::Ramp) + QStringLiteral(" ") + r(txt::Number) + QStringLiteral(":");
    t.sessionNumberText = r(txt::sessions) + QStringLiteral(" ") + r(txt::Number) + QStringLiteral(":");
    t.alarmCodeText = r(txt::Alarm) + QStringLiteral(" code :");
    t.onDotText = r(txt::on) + QStringLiteral(".") + kLf;
    t.memoryEmptyText = r(txt::memory) + QStringLiteral(" ") + r(txt::empty);
    t.imageOpenErrorText = r(txt::not_open_bmp) + kLf;
    t.pdfPrintErrorText = QStringLiteral("PDF") + kLf + r(txt::print_error);
    t.pdfAssociationText = QStringLiteral("PDF:") + r(txt::file_association);
    t.loadingStatusTexts.fill(r(txt::Loading));
    t.firmwareCaptionText = r(txt::product_version) + QStringLiteral(":");
    t.notesCaptionText = r(txt::comments);
    t.rampVelviText = r(txt::Ramp) + QStringLiteral(": ") + r(txt::VelviDisabled);
    t.clearText = withoutAmpersands(r(txt::clear));
    t.clipboardCaptionText = withoutAmpersands(r(txt::clipboardCaption));
    t.alertHighPressureText = withoutAmpersands(r(txt::ALERT_HIGH_PRESSURE));
    t.alertHighLeakageText = withoutAmpersands(r(txt::ALERT_HIGH_LEAKAGE));
}
