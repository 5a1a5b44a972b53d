/*
 * Holds the typed settings in memory and passes the other keys straight to the ini. open, reload
 * and save all end in take, the one place that replaces m_settings and emits changed, and it does
 * so only for a real difference. The remaining accessors build a short-lived ProgramIni or IniFile
 * on m_path for each call and keep no value here, so open must have set the path before they are
 * used.
 */
#include "shell/core/SettingsStore.h"

#include "platform/core/IniFile.h"
#include "shell/core/ProgramIni.h"
#include "shell/core/RecentFiles.h"

namespace shell {

namespace {
const QString kReport = QStringLiteral("REPORT");
const QString kDataSummary = QStringLiteral("DataSummary");
// Must match the format ProgramIni writes the day start with, or dayStartChanged would no longer
// compare what is stored.
const QString kStoredTimeFormat = QStringLiteral("HH:mm:ss");
} // namespace

bool SettingsChange::dayStartChanged() const
{
    // Comparing the texts ignores milliseconds: 12:00:00.000 and 12:00:00.500 are the same day
    // start. The settings themselves still differ, so changed can be emitted while this returns
    // false.
    return before.sessions.dayStart.toString(kStoredTimeFormat) != after.sessions.dayStart.toString(kStoredTimeFormat);
}

SettingsStore::SettingsStore(QObject *parent) : QObject(parent) {}

void SettingsStore::open(const QString &iniPath)
{
    // The path is set before reloading, so a slot that runs on the change already reads the other
    // keys from the new ini.
    m_path = iniPath;
    reload();
}

void SettingsStore::take(const ProgramSettings &now)
{
    // Equal settings end here silently, so saving or reloading without a difference does not make
    // listeners recompute.
    if (now == m_settings)
        return;
    const SettingsChange change{m_settings, now};
    // The new value is stored before the signal, so a directly connected slot that calls
    // settings() sees the same value as change.after.
    m_settings = now;
    emit changed(change);
}

void SettingsStore::reload(const ProgramSettings &defaults)
{
    take(ProgramIni(m_path).readSettings(defaults));
}

bool SettingsStore::save(const ProgramSettings &settings)
{
    // On failure the held settings serve as the defaults of the new read, so a key the ini lacks
    // keeps its present value instead of falling back to the built-in one.
    const bool written = ProgramIni(m_path).writeSettings(settings);
    // A write cut short may have stored some keys: what counts is what the ini holds now.
    take(written ? settings : ProgramIni(m_path).readSettings(m_settings));
    return written;
}

StartValues SettingsStore::startRun(const QString &programFolderWithSeparator)
{
    ProgramIni ini(m_path);
    StartValues start{ProgramIni::kDefaultColour, ProgramIni::defaultComPort(), QString()};
    // The block works on the same IniFile that `ini` uses, and its ok() gathers the outcome of
    // both writes below.
    platform::IniWriteBlock block(ini.file());
    block.writeString(QStringLiteral("Dir"), QStringLiteral("ExeDir"), programFolderWithSeparator);
    start.windowColour = block.readInteger(QStringLiteral("Organization"), QStringLiteral("BckColor"), start.windowColour);
    block.writeBool(QStringLiteral("Config"), QStringLiteral("Appliclose"), false);
    // The port is read only when both writes succeeded; otherwise it stays "COM1", set above.
    if (block.ok())
        start.comPort = ini.comPort();
    start.cardFolder = block.readString(QStringLiteral("Dir"), QStringLiteral("FlashCard"), QString());
    // Asked last, so that it covers the whole block.
    start.written = block.ok();
    return start;
}

bool SettingsStore::setComPort(const QString &port) { return ProgramIni(m_path).setComPort(port); }
int SettingsStore::languageId() const { return ProgramIni(m_path).languageId(); }
QString SettingsStore::languageKeyText() const { return ProgramIni(m_path).languageKeyText(); }
bool SettingsStore::setLanguageId(int id) { return ProgramIni(m_path).setLanguageId(id); }
bool SettingsStore::openFromDB() const { return ProgramIni(m_path).openFromDB(); }
bool SettingsStore::setOpenFromDB(bool value) { return ProgramIni(m_path).setOpenFromDB(value); }
bool SettingsStore::setAppliclose(bool value) { return ProgramIni(m_path).setAppliclose(value); }
bool SettingsStore::takeAppliclose() { return ProgramIni(m_path).takeAppliclose(); }
QString SettingsStore::lastOpen(const QString &programFolder) const { return ProgramIni(m_path).lastOpen(programFolder); }
bool SettingsStore::setLastOpen(const QString &folder) { return ProgramIni(m_path).setLastOpen(folder); }
QString SettingsStore::lastSave(const QString &programFolder) const { return ProgramIni(m_path).lastSave(programFolder); }
bool SettingsStore::setLastSave(const QString &folder) { return ProgramIni(m_path).setLastSave(folder); }
bool SettingsStore::setFlashCard(const QString &folder) { return ProgramIni(m_path).setFlashCard(folder); }
bool SettingsStore::setOffLineFlashCard(const QString &folder)
{
    ProgramIni ini(m_path);
    // The second write is tried only after the first succeeded, so true means both sections hold
    // the folder, while false may leave [INI_DIR] already changed.
    return ini.file().writeString(QStringLiteral("INI_DIR"), QStringLiteral("FlashCard"), folder) && ini.setFlashCard(folder);
}

// These are the raw places, empty and repeated ones included; RecentFiles::listed reduces them to
// what the menu numbers.
QStringList SettingsStore::recentFiles() const { return RecentFiles::read(ProgramIni(m_path)); }

QStringList SettingsStore::addRecentFile(const QString &path, bool *written)
{
    ProgramIni ini(m_path);
    return RecentFiles::add(ini, path, written);
}

bool SettingsStore::setShowFirmwareMessage(bool on)
{
    return platform::IniFile(m_path).writeBool(QStringLiteral("FW"), QStringLiteral("ShowMessage"), on);
}

QString SettingsStore::patDBPath(const QString &programFolder) const { return ProgramIni(m_path).patDBPath(programFolder); }
int SettingsStore::bckColor() const { return ProgramIni(m_path).bckColor(); }
bool SettingsStore::setBckColor(int colour) { return ProgramIni(m_path).setBckColor(colour); }
QString SettingsStore::providerLogo() const { return ProgramIni(m_path).providerLogo(); }
bool SettingsStore::setProviderLogo(const QString &path) { return ProgramIni(m_path).setProviderLogo(path); }
bool SettingsStore::viewSplashScreen() const { return ProgramIni(m_path).viewSplashScreen(); }
bool SettingsStore::setViewSplashScreen(bool on) { return ProgramIni(m_path).setViewSplashScreen(on); }

bool SettingsStore::reportSwitch(const QString &key) const
{
    // Any number other than 0 counts as on, although setReportSwitch writes just "1" or "0".
    return platform::IniFile(m_path).readInteger(kReport, key, 0) != 0;
}

bool SettingsStore::setReportSwitch(const QString &key, bool on)
{
    return platform::IniFile(m_path).writeString(kReport, key, on ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList SettingsStore::summaryBoxStates(const QStringList &names) const
{
    return platform::IniFile(m_path).readStrings(kDataSummary, names, QString());
}

bool SettingsStore::setSummaryBoxStates(const QList<QPair<QString, QString>> &states)
{
    return platform::IniFile(m_path).writeStrings(kDataSummary, states);
}

} // namespace shell
