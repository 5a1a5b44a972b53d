#pragma once
// The program's settings over its ini, the one place every window asks for them: the typed
// settings the analysis uses, kept as the ini last held them, and the other keys the windows
// read (folders, logo, splash, colour, language, the patient database's start flags, the report's
// switches, the Data Summary's boxes), read from the ini at each ask. Every write goes through to
// the ini and gives whether it reached it; a change of the typed settings is signalled with the
// values before and after, so that whatever depends on them follows.
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include "shell/core/ProgramSettings.h"

namespace shell {

// What a run takes from the ini at its start, once it has noted its own folder there and that it
// runs (Appliclose off). A write that fails leaves the rest at their defaults.
struct StartValues {
    int windowColour;
    QString comPort;
    QString cardFolder;
    bool written = true;
};

// What one change of the typed settings changed.
struct SettingsChange {
    ProgramSettings before;
    ProgramSettings after;

    // As stored: the day start to the second.
    bool dayStartChanged() const;
    bool minSessionChanged() const { return before.sessions.minSessionMinutes != after.sessions.minSessionMinutes; }
    bool minTreatmentChanged() const { return before.sessions.minTreatmentHours != after.sessions.minTreatmentHours; }
    bool sessionsChanged() const { return dayStartChanged() || minSessionChanged() || minTreatmentChanged(); }
    bool providerChanged() const { return !(before.provider == after.provider); }
};

class SettingsStore : public QObject {
    Q_OBJECT
public:
    explicit SettingsStore(QObject *parent = nullptr);
    // The store over another ini: its settings are read, and a difference is signalled.
    void open(const QString &iniPath);
    QString path() const { return m_path; }

    // The typed settings as the ini last held them (the defaults before an ini is opened).
    const ProgramSettings &settings() const { return m_settings; }
    // Read again from the ini, each key on its own with its default from `defaults`; a
    // difference from the values held is signalled.
    void reload(const ProgramSettings &defaults = {});
    // Writes the settings to the ini in one block. The values held are then what the ini holds:
    // the new ones when the write reached it, else what it kept; a difference is signalled
    // either way. False when the write failed (the caller tells the user, naming path()).
    bool save(const ProgramSettings &settings);

    StartValues startRun(const QString &programFolderWithSeparator);

    // [Config]
    bool setComPort(const QString &port);
    int languageId() const;
    QString languageKeyText() const;
    bool setLanguageId(int id);
    bool openFromDB() const;
    bool setOpenFromDB(bool value);
    bool setAppliclose(bool value);
    // Reads Appliclose (missing counts as true) and, when true, writes it false, under one lock.
    bool takeAppliclose();
    // [Dir]: the folders, each with the program's default when the ini names none.
    QString lastOpen(const QString &programFolder) const;
    bool setLastOpen(const QString &folder);
    QString lastSave(const QString &programFolder) const;
    bool setLastSave(const QString &folder);
    bool setFlashCard(const QString &folder);
    // The off-line read-out keeps its card folder also under [INI_DIR], where it reads it.
    bool setOffLineFlashCard(const QString &folder);
    QString patDBPath(const QString &programFolder) const;
    // [Organization] and [SplashScreen]
    int bckColor() const;
    bool setBckColor(int colour);
    QString providerLogo() const;
    bool setProviderLogo(const QString &path);
    bool viewSplashScreen() const;
    bool setViewSplashScreen(bool on);
    // [MRU]: the recent files as stored, and `path` put first (the list written back, whether
    // the write reached the ini in `written`).
    QStringList recentFiles() const;
    QStringList addRecentFile(const QString &path, bool *written);
    // [FW] ShowMessage: the firmware message's "show again" tick.
    bool setShowFirmwareMessage(bool on);
    // [REPORT]: a switch of the report's options, off when the ini has none.
    bool reportSwitch(const QString &key) const;
    bool setReportSwitch(const QString &key, bool on);
    // [DataSummary]: the stored states of the Data Summary's boxes by name ("" when none), and
    // new states written in one go.
    QStringList summaryBoxStates(const QStringList &names) const;
    bool setSummaryBoxStates(const QList<QPair<QString, QString>> &states);

signals:
    void changed(const shell::SettingsChange &change);

private:
    void take(const ProgramSettings &now);

    QString m_path;
    ProgramSettings m_settings;
};

} // namespace shell
