#pragma once
#include <QString>
#include <QStringList>

#include <array>

#include "TextRecords.h"
#include "platform/core/LanguageLocale.h"
#include "shell/core/ProgramSettings.h"

class LanguageTable;

// The texts of the interface language, filled by each translation: every record of the
// language table, the texts composed from them and the few texts no language changes.
struct TranslatedTexts {
    static constexpr int kRecordCount = txt::kRecordCount;

    // A record of the chosen column; empty for a position outside 1..kRecordCount.
    QString text(txt::Id record) const;
    void setText(txt::Id record, const QString &text);

    // Composed texts.
    QString saveChangesQuestionText;
    std::array<QString, 4> invalidFieldTexts; // birth date, weight, age, height
    QString tdfReadErrorText;
    QString confirmLoadingText;
    QString saveFailedPrefixText;
    QString tdfFileFilter;
    QString firmwareUpdateText = QStringLiteral("Firmware update!!");
    QString usageDaysLimitText;
    QString usageDaysPercentText;
    // The calendar statistics' names in the table's order, and each with ":".
    static constexpr std::array<txt::Id, 8> kCalendarStatRecords = {
        txt::totalPowerOnTime,     txt::numberOfPowerOn,      txt::averagePressure, txt::totalTherapyPeriod,
        txt::averagePowerOn,       txt::averageUsageDuration, txt::averageMaskOff,  txt::numberOfPowerOnDays};
    std::array<QString, kCalendarStatRecords.size()> calendarStatLabels;
    // The label of one of kCalendarStatRecords; empty for another record.
    QString calendarStatLabel(txt::Id record) const;
    QString pMeanText;
    QString pMeanColonText;
    QString meanAhiText;
    QString rampActivationTimeText;
    QString rampDeactivationTimeText;
    QString rampCountText;
    QString sessionNumberText;
    QString alarmCodeText;
    QString onDotText;
    QString memoryEmptyText;
    QString imageOpenErrorText;
    QString pdfPrintErrorText;
    QString pdfAssociationText;
    std::array<QString, 3> loadingStatusTexts;
    QString firmwareCaptionText;
    QString notesCaptionText;
    QString rampVelviText;
    // Texts kept with every "&" removed.
    QString clearText;                        // txt::clear
    QString clipboardCaptionText;             // txt::clipboardCaption
    QString alertHighPressureText;            // txt::ALERT_HIGH_PRESSURE
    QString alertHighLeakageText;             // txt::ALERT_HIGH_LEAKAGE

    // The short date format of the interface language (English until the first translation).
    QString languageDateFormat = platform::LanguageLocale::shortDateFormat(0x0009);

    // Fixed texts that no language changes.
    QString odiText = QStringLiteral("ODI");
    QString spo2Text = QStringLiteral("SpO2 ");
    QString invalidDatesKeyText = QStringLiteral(" nb of invalidate dates :");
    QString languageColumnKey = QStringLiteral("0x0009");

    // Builds the usage-days texts again for a minimum treatment time in whole hours.
    void composeUsageDaysTexts(int treatMinDur);

private:
    std::array<QString, kRecordCount + 1> m_records;
};

// Every "&" removed.
QString withoutAmpersands(QString text);

// What a translation reads besides the table.
struct TranslationInput {
    QString columnKey = QStringLiteral("0x0009");
    int treatMinDur = SessionSettings::kDefaultMinTreatmentHours; // [Sessions] TreatMinDur
};

// Fills the records and composed texts of texts from one column of table; the date format,
// the fixed texts and languageColumnKey stay as they are.
void translateTexts(TranslatedTexts &texts, const LanguageTable &table, const TranslationInput &input);

// The English defaults that every translated text holds before the first translation,
// from the carried table; languageColumnKey becomes "0x0009".
void InitMainTexts(TranslatedTexts &texts);

// The text that replaces txt::saveFileBeforeEmail in the German column.
QString germanSaveBeforeSendingText();

// Fills every "%s" of text with the next argument (an empty text once they run out) and
// leaves every other "%" as it stands: table texts are never used as printf formats.
QString substitutePlaceholders(const QString &text, const QStringList &args);
