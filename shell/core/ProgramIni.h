#pragma once
// The keys of the program ini with their types and defaults, one accessor each.
#include <QString>
#include <QStringList>
#include <QTime>

#include "platform/core/IniFile.h"
#include "shell/core/ProgramSettings.h"

class ProgramIni {
public:
    static constexpr int kDefaultColour = 16768200; // 0xFFDCC8, a light blue
    static constexpr int kDefaultLanguage = 0x0009;
    static constexpr int kDefaultMruCount = 4;

    // legacyCodePage reads a file that is not UTF-8 (one copied from the older system).
    explicit ProgramIni(QString path, int legacyCodePage = platform::IniFile::kCodePageOfItsLanguage)
        : m_ini(std::move(path), legacyCodePage)
    {
    }
    platform::IniFile &file() { return m_ini; }

    // [Config] LAN: "0x" + four upper-case hex digits; no number reads as 9.
    static int parseLanguageId(const QString &text);
    static QString formatLanguageId(int id);
    int languageId() const;
    // The text stored in [Config] LAN as it stands; empty when the key is missing.
    QString languageKeyText() const;
    bool setLanguageId(int id);
    // [Config] COM: the device's serial port, "COM1" until one is chosen.
    static QString defaultComPort() { return QStringLiteral("COM1"); }
    QString comPort() const;
    bool setComPort(const QString &port);
    bool appliclose(bool def = true) const;
    bool setAppliclose(bool value);
    // Reads Appliclose (missing counts as true) and, when true, writes it false, under one lock.
    bool takeAppliclose();
    bool openFromDB() const;
    bool setOpenFromDB(bool value);

    // [Dir]
    bool setExeDir(const QString &folderWithSeparator);
    QString lastOpen(const QString &programFolder) const;
    bool setLastOpen(const QString &folder);
    QString lastSave(const QString &programFolder) const;
    bool setLastSave(const QString &folder);
    QString flashCard() const;
    bool setFlashCard(const QString &folder);
    QString patDBPath(const QString &programFolder) const; // at most 259 characters

    // [Organization]
    int bckColor() const;
    bool setBckColor(int colour);
    QString providerLogo() const;
    bool setProviderLogo(const QString &path);

    // [SplashScreen]
    bool viewSplashScreen() const;
    bool setViewSplashScreen(bool on);

    // [MRU]
    int mruCount() const;
    QString mruEntry(int index) const;             // 1-based; the whole path, as long as the ini holds it
    bool setMruEntry(int index, const QString &path);

    // [Sessions] and [Provider]: the settings window's values. Each key is read on its own with
    // its default from `defaults` (an unsaved provider address, town and telephone are texts of
    // the interface); numbers are kept to the settings window's ranges.
    ProgramSettings readSettings(const ProgramSettings &defaults = {}) const;
    // Written in one block, which stops at the first failing write.
    bool writeSettings(const ProgramSettings &settings);
    // StartDayTime: written as "HH:mm:ss"; read in that form or in the locale's long time format.
    static QTime parseTime(const QString &text);

private:
    platform::IniFile m_ini;
};
