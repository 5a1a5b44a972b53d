/*
 * Gives the program ini's keys their types and defaults over the one IniFile held in m_ini. Most
 * accessors are a single read or write, so a missing key costs no more than its default.
 * readSettings and writeSettings move the whole settings value: reading repairs what it finds,
 * through parseTime, range limits and the removal of stored captions, while writing stores the
 * values as given. The language table's captions are kept for the whole process behind a mutex,
 * apart from any ProgramIni object.
 */
#include "shell/core/ProgramIni.h"

#include <algorithm>
#include <mutex>

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include "shell/core/LanguageTable.h"
#include "shell/core/ProviderCaptions.h"

namespace {
// Section and key names that readSettings and writeSettings share stand here once, so that both
// sides address the same key.
const QString kConfig = QStringLiteral("Config");
const QString kLan = QStringLiteral("LAN");
const QString kDir = QStringLiteral("Dir");
const QString kOrganization = QStringLiteral("Organization");
const QString kSplash = QStringLiteral("SplashScreen");
const QString kMru = QStringLiteral("MRU");
const QString kSessions = QStringLiteral("Sessions");
const QString kProvider = QStringLiteral("Provider");
const QString kStartDayTime = QStringLiteral("StartDayTime");
const QString kSessMinDur = QStringLiteral("SessMinDur");
const QString kTreatMinDur = QStringLiteral("TreatMinDur");
const QString kProviderName = QStringLiteral("ProviderName");
// Keep this spelling: an address stored under it would read as missing under any other, and the
// default would take its place.
const QString kProviderAdress = QStringLiteral("ProviderAdress");
const QString kProviderTown = QStringLiteral("ProviderTown");
const QString kProviderTel = QStringLiteral("ProviderTel");
const QString kProviderWeb = QStringLiteral("ProviderWeb");
const QString kKeepHospitalName = QStringLiteral("KeepHospitalName");
// This must stay a form that parseTime reads. It holds whole seconds, so milliseconds are lost on
// the way through the ini.
const QString kTimeFormat = QStringLiteral("HH:mm:ss");
} // namespace

int ProgramIni::parseLanguageId(const QString &text)
{
    // Text that is no integer gives 9, the same language as languageId's default "0x0009" for a
    // missing key.
    int v;
    return platform::IniFile::parseInteger(text, &v) ? v : 9;
}

QString ProgramIni::formatLanguageId(int id)
{
    // Only the low 16 bits are kept, padded to four digits: 1031 gives "0x0407" and 3082 gives
    // "0x0C0A". toUpper binds to the digits alone, so the "x" stays lower case.
    return QStringLiteral("0x") + QStringLiteral("%1").arg(id & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper();
}

int ProgramIni::languageId() const
{
    return parseLanguageId(m_ini.readString(kConfig, kLan, QStringLiteral("0x0009")));
}

QString ProgramIni::languageKeyText() const
{
    // The empty default lets a caller tell a missing key from a stored language, which languageId
    // cannot do because it answers 9 for both a missing key and a stored 9.
    return m_ini.readString(kConfig, kLan, QString());
}

bool ProgramIni::setLanguageId(int id)
{
    return m_ini.writeString(kConfig, kLan, formatLanguageId(id));
}

QString ProgramIni::comPort() const { return m_ini.readString(kConfig, QStringLiteral("COM"), defaultComPort()); }
bool ProgramIni::setComPort(const QString &port) { return m_ini.writeString(kConfig, QStringLiteral("COM"), port); }
bool ProgramIni::appliclose(bool def) const { return m_ini.readBool(kConfig, QStringLiteral("Appliclose"), def); }
bool ProgramIni::setAppliclose(bool value) { return m_ini.writeBool(kConfig, QStringLiteral("Appliclose"), value); }
bool ProgramIni::takeAppliclose() { return m_ini.exchangeBool(kConfig, QStringLiteral("Appliclose"), true, false); }
bool ProgramIni::openFromDB() const { return m_ini.readBool(kConfig, QStringLiteral("OpenFromDB"), false); }
bool ProgramIni::setOpenFromDB(bool value) { return m_ini.writeBool(kConfig, QStringLiteral("OpenFromDB"), value); }

bool ProgramIni::setExeDir(const QString &folder) { return m_ini.writeString(kDir, QStringLiteral("ExeDir"), folder); }

QString ProgramIni::lastOpen(const QString &programFolder) const
{
    return m_ini.readString(kDir, QStringLiteral("LastOpen"), programFolder);
}
bool ProgramIni::setLastOpen(const QString &folder) { return m_ini.writeString(kDir, QStringLiteral("LastOpen"), folder); }

QString ProgramIni::lastSave(const QString &programFolder) const
{
    // The separator is added only when absent, so "C:/App" and "C:/App/" both lead to
    // "C:/App/Patients".
    QString base = programFolder;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return m_ini.readString(kDir, QStringLiteral("LastSave"), base + QStringLiteral("Patients"));
}
bool ProgramIni::setLastSave(const QString &folder) { return m_ini.writeString(kDir, QStringLiteral("LastSave"), folder); }
QString ProgramIni::flashCard() const { return m_ini.readString(kDir, QStringLiteral("FlashCard"), QString()); }
bool ProgramIni::setFlashCard(const QString &folder) { return m_ini.writeString(kDir, QStringLiteral("FlashCard"), folder); }

QString ProgramIni::patDBPath(const QString &programFolder) const
{
    // The cut comes after the read, so it shortens the fallback folder as well as a stored path; a
    // longer path is truncated, not refused.
    return m_ini.readString(kDir, QStringLiteral("PatDBPath"), programFolder).left(259);
}

int ProgramIni::bckColor() const { return m_ini.readInteger(kOrganization, QStringLiteral("BckColor"), kDefaultColour); }
bool ProgramIni::setBckColor(int colour) { return m_ini.writeInteger(kOrganization, QStringLiteral("BckColor"), colour); }
QString ProgramIni::providerLogo() const { return m_ini.readString(kOrganization, QStringLiteral("ProviderLogo"), QString()); }
bool ProgramIni::setProviderLogo(const QString &path) { return m_ini.writeString(kOrganization, QStringLiteral("ProviderLogo"), path); }

bool ProgramIni::viewSplashScreen() const { return m_ini.readBool(kSplash, QStringLiteral("ViewSplashScreen"), true); }
bool ProgramIni::setViewSplashScreen(bool on) { return m_ini.writeBool(kSplash, QStringLiteral("ViewSplashScreen"), on); }

// The number comes back as stored, negative or huge included; RecentFiles::placeCount bounds it
// before it sizes a list.
int ProgramIni::mruCount() const { return m_ini.readInteger(kMru, QStringLiteral("NoMRU"), kDefaultMruCount); }
// The key is the place number in decimal, so the first place is key "1".
QString ProgramIni::mruEntry(int index) const { return m_ini.readString(kMru, QString::number(index), QString()); }
bool ProgramIni::setMruEntry(int index, const QString &path) { return m_ini.writeString(kMru, QString::number(index), path); }

// Goes from the strictest reading to the loosest and returns the first valid time. An invalid
// QTime means that none fitted, which readSettings answers with its default.
QTime ProgramIni::parseTime(const QString &text)
{
    const QString t = text.trimmed();
    // The written form comes first; the others take hours, then minutes and seconds, without a
    // leading zero, such as "8:05:00" and "8:5:0".
    for (const QString &format : {QStringLiteral("HH:mm:ss"), QStringLiteral("H:mm:ss"), QStringLiteral("H:m:s")}) {
        const QTime time = QTime::fromString(t, format);
        if (time.isValid())
            return time;
    }
    // The default locale's long form is tried before the short one, since a short form usually has
    // no seconds to give.
    const QLocale locale;
    QTime time = locale.toTime(t, QLocale::LongFormat);
    if (!time.isValid())
        time = locale.toTime(t, QLocale::ShortFormat);
    if (time.isValid())
        return time;
    // Long formats may carry a time-zone name that does not parse back: read the clock part.
    static const QRegularExpression clock(QStringLiteral("^(\\d{1,2})[:.](\\d{2})(?:[:.](\\d{2}))?\\s*([AaPp][Mm])?"));
    // The pattern is tied to the start of the text only, so whatever follows the clock is ignored:
    // "9:15 PM CET" gives hour 9, minute 15 and PM, which makes 21:15:00.
    const QRegularExpressionMatch m = clock.match(t);
    if (!m.hasMatch())
        return QTime();
    // A group that did not take part is an empty text and converts to 0, so absent seconds count
    // as 0.
    int hour = m.captured(1).toInt();
    const QString ampm = m.captured(4).toUpper();
    // Twelve is the special hour: 12 PM stays 12 and 12 AM becomes 0, while 1 to 11 PM move up by
    // 12.
    if (ampm == QLatin1String("PM") && hour < 12)
        hour += 12;
    else if (ampm == QLatin1String("AM") && hour == 12)
        hour = 0;
    // The pattern admits numbers no clock has, such as "25:00"; QTime is then invalid, and the
    // caller sees the same result as for no match.
    return QTime(hour, m.captured(2).toInt(), m.captured(3).toInt());
}

namespace {

// The captions of the language table beside the program, read once.
const ProviderCaptions &programTableCaptions()
{
    static std::mutex lock;
    static QHash<QString, ProviderCaptions> read;
    // The lock is held across the table read too, so threads asking at the same time cause one
    // read per path.
    const std::lock_guard<std::mutex> hold(lock);
    const QString path = LanguageTable::programTablePath();
    auto it = read.find(path);
    // The path is the key: another table path is read afresh, but a table changed in place keeps
    // its first captions until the program ends.
    if (it == read.end())
        it = read.insert(path, providerCaptions(path));
    return *it;
}

} // namespace

ProgramSettings ProgramIni::readSettings(const ProgramSettings &defaults) const
{
    ProgramSettings s;
    SessionSettings &sessions = s.sessions;
    // A missing key reads as empty text, which parseTime finds invalid, so a missing and an
    // unreadable day start both take the default.
    const QTime dayStart = parseTime(m_ini.readString(kSessions, kStartDayTime, QString()));
    sessions.dayStart = dayStart.isValid() ? dayStart : defaults.sessions.dayStart;
    // The clamp follows the default, so it bounds a caller's default too. A stored 200 becomes 105
    // and a stored -5 becomes 0.
    sessions.minSessionMinutes = std::clamp(m_ini.readInteger(kSessions, kSessMinDur, defaults.sessions.minSessionMinutes), 0,
                                            SessionSettings::kMaxMinSessionMinutes);
    sessions.minTreatmentHours = std::clamp(m_ini.readInteger(kSessions, kTreatMinDur, defaults.sessions.minTreatmentHours), 0,
                                            SessionSettings::kMaxMinTreatmentHours);
    ProviderSettings &provider = s.provider;
    const ProviderSettings &d = defaults.provider;
    // Defaults are filled in before the caption check below, so a default address, town or
    // telephone that is itself a caption also ends up empty.
    provider.name = m_ini.readString(kProvider, kProviderName, d.name);
    provider.address = m_ini.readString(kProvider, kProviderAdress, d.address);
    provider.town = m_ini.readString(kProvider, kProviderTown, d.town);
    provider.tel = m_ini.readString(kProvider, kProviderTel, d.tel);
    provider.web = m_ini.readString(kProvider, kProviderWeb, d.web);
    provider.keepHospitalName = m_ini.readBool(kProvider, kKeepHospitalName, d.keepHospitalName);
    // A caption stored as the clinic's address by an older version is no address: the field is empty.
    provider = withoutCaptions(provider, programTableCaptions());
    return s;
}

// Nothing is clamped here: a number outside the range is stored as it is and limited only when
// readSettings reads it back.
bool ProgramIni::writeSettings(const ProgramSettings &s)
{
    platform::IniWriteBlock block(m_ini);
    // An invalid day start is written as empty text, which reads back as the default. After a
    // failure the keys earlier in this chain may already be stored, so the caller must not assume
    // that the old values are intact.
    block.writeInteger(kSessions, kTreatMinDur, s.sessions.minTreatmentHours)
        .writeInteger(kSessions, kSessMinDur, s.sessions.minSessionMinutes)
        .writeString(kSessions, kStartDayTime, s.sessions.dayStart.toString(kTimeFormat))
        .writeString(kProvider, kProviderName, s.provider.name)
        .writeString(kProvider, kProviderAdress, s.provider.address)
        .writeString(kProvider, kProviderTown, s.provider.town)
        .writeString(kProvider, kProviderTel, s.provider.tel)
        .writeString(kProvider, kProviderWeb, s.provider.web)
        .writeBool(kProvider, kKeepHospitalName, s.provider.keepHospitalName);
    return block.ok();
}
