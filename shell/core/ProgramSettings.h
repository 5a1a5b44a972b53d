#pragma once
// The settings the user edits in the settings window, as one value. Only the program ini reads
// and writes it (ProgramIni::readSettings, writeSettings), through the settings store, which holds
// the value in effect; the settings window edits a copy, and the decoders, statistics, trees and
// reports read the store's value.
#include <QString>
#include <QTime>

// [Sessions]: where a therapy day starts and which sessions and days count.
struct SessionSettings {
    static constexpr int kDefaultDayStartHour = 12;
    static constexpr int kDefaultMinSessionMinutes = 30;
    static constexpr int kDefaultMinTreatmentHours = 3;
    static constexpr int kMaxMinSessionMinutes = 105;  // the settings window's range, from 0
    static constexpr int kMaxMinTreatmentHours = 5;

    QTime dayStart{kDefaultDayStartHour, 0};           // StartDayTime: a therapy day begins here and lasts 24 h
    int minSessionMinutes = kDefaultMinSessionMinutes; // SessMinDur: days at or below this many minutes count as unused
    int minTreatmentHours = kDefaultMinTreatmentHours; // TreatMinDur: treated days have more use than this

    bool operator==(const SessionSettings &) const = default;
};

// [Provider]: the report header, and the hospital field a download fills.
struct ProviderSettings {
    QString name = QStringLiteral("Aldmark");  // ProviderName
    QString address;                           // ProviderAdress
    QString town;                              // ProviderTown
    QString tel;                               // ProviderTel
    QString web = QStringLiteral("www.aldmark.com"); // ProviderWeb
    bool keepHospitalName = false;             // KeepHospitalName: a download puts the name into the hospital field

    bool operator==(const ProviderSettings &) const = default;
};

struct ProgramSettings {
    SessionSettings sessions;
    ProviderSettings provider;

    bool operator==(const ProgramSettings &) const = default;
};
