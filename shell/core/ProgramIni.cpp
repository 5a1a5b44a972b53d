#include "shell/core/ProgramIni.h"

#include <QLocale>
#include <QRegularExpression>

namespace {
const QString kConfig = QStringLiteral("Config");
const QString kDir = QStringLiteral("Dir");
const QString kOrganization = QStringLiteral("Organization");
const QString kSplash = QStringLiteral("SplashScreen");
const QString kMru = QStringLiteral("MRU");
const QString kSessions = QStringLiteral("Sessions");
const QString kProvider = QStringLiteral("Provider");
} // namespace

int ProgramIni::parseLanguageId(const QString &text)
{
    int v;
    return platform::IniFile::parseInteger(text, &v) ? v : 9;
}

QString ProgramIni::formatLanguageId(int id)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(id & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper();
}

int ProgramIni::languageId() const
{
    return parseLanguageId(m_ini.readString(kConfig, QStringLiteral("LAN"), QStringLiteral("0x0009")));
}

bool ProgramIni::setLanguageId(int id)
{
    return m_ini.writeString(kConfig, QStringLiteral("LAN"), formatLanguageId(id));
}

QString ProgramIni::comPort() const { return m_ini.readString(kConfig, QStringLiteral("COM"), QStringLiteral("COM1")); }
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
    return m_ini.readString(kDir, QStringLiteral("PatDBPath"), programFolder).left(259);
}

int ProgramIni::bckColor() const { return m_ini.readInteger(kOrganization, QStringLiteral("BckColor"), kDefaultColour); }
bool ProgramIni::setBckColor(int colour) { return m_ini.writeInteger(kOrganization, QStringLiteral("BckColor"), colour); }
QString ProgramIni::providerLogo() const { return m_ini.readString(kOrganization, QStringLiteral("ProviderLogo"), QString()); }
bool ProgramIni::setProviderLogo(const QString &path) { return m_ini.writeString(kOrganization, QStringLiteral("ProviderLogo"), path); }

bool ProgramIni::viewSplashScreen() const { return m_ini.readBool(kSplash, QStringLiteral("ViewSplashScreen"), true); }
bool ProgramIni::setViewSplashScreen(bool on) { return m_ini.writeBool(kSplash, QStringLiteral("ViewSplashScreen"), on); }

int ProgramIni::mruCount() const { return m_ini.readInteger(kMru, QStringLiteral("NoMRU"), kDefaultMruCount); }
QString ProgramIni::mruEntry(int index) const { return m_ini.readString(kMru, QString::number(index), QString()).left(259); }
bool ProgramIni::setMruEntry(int index, const QString &path) { return m_ini.writeString(kMru, QString::number(index), path); }

int ProgramIni::treatMinDur() const { return m_ini.readInteger(kSessions, QStringLiteral("TreatMinDur"), 3); }
bool ProgramIni::setTreatMinDur(int hours) { return m_ini.writeInteger(kSessions, QStringLiteral("TreatMinDur"), hours); }
int ProgramIni::sessMinDur() const { return m_ini.readInteger(kSessions, QStringLiteral("SessMinDur"), 30); }
bool ProgramIni::setSessMinDur(int minutes) { return m_ini.writeInteger(kSessions, QStringLiteral("SessMinDur"), minutes); }

QTime ProgramIni::parseTime(const QString &text)
{
    const QString t = text.trimmed();
    for (const QString &format : {QStringLiteral("HH:mm:ss"), QStringLiteral("H:mm:ss"), QStringLiteral("H:m:s")}) {
        const QTime time = QTime::fromString(t, format);
        if (time.isValid())
            return time;
    }
    const QLocale locale;
    QTime time = locale.toTime(t, QLocale::LongFormat);
    if (!time.isValid())
        time = locale.toTime(t, QLocale::ShortFormat);
    if (time.isValid())
        return time;
    // Long formats may carry a time-zone name that does not parse back: read the clock part.
    static const QRegularExpression clock(QStringLiteral("^(\\d{1,2})[:.](\\d{2})(?:[:.](\\d{2}))?\\s*([AaPp][Mm])?"));
    const QRegularExpressionMatch m = clock.match(t);
    if (!m.hasMatch())
        return QTime();
    int hour = m.captured(1).toInt();
    const QString ampm = m.captured(4).toUpper();
    if (ampm == QLatin1String("PM") && hour < 12)
        hour += 12;
    else if (ampm == QLatin1String("AM") && hour == 12)
        hour = 0;
    return QTime(hour, m.captured(2).toInt(), m.captured(3).toInt());
}

QTime ProgramIni::startDayTime() const
{
    const QTime t = parseTime(m_ini.readString(kSessions, QStringLiteral("StartDayTime"), QString()));
    return t.isValid() ? t : QTime(12, 0, 0);
}

bool ProgramIni::setStartDayTime(const QTime &time)
{
    return m_ini.writeString(kSessions, QStringLiteral("StartDayTime"), time.toString(QStringLiteral("HH:mm:ss")));
}

QString ProgramIni::providerName() const { return m_ini.readString(kProvider, QStringLiteral("ProviderName"), defaultProviderName()); }
QString ProgramIni::providerAddress(const QString &def) const { return m_ini.readString(kProvider, QStringLiteral("ProviderAdress"), def); }
QString ProgramIni::providerTown(const QString &def) const { return m_ini.readString(kProvider, QStringLiteral("ProviderTown"), def); }
QString ProgramIni::providerTel(const QString &def) const { return m_ini.readString(kProvider, QStringLiteral("ProviderTel"), def); }
QString ProgramIni::providerWeb() const { return m_ini.readString(kProvider, QStringLiteral("ProviderWeb"), defaultProviderWeb()); }
bool ProgramIni::keepHospitalName() const { return m_ini.readBool(kProvider, QStringLiteral("KeepHospitalName"), false); }
bool ProgramIni::setProviderName(const QString &v) { return m_ini.writeString(kProvider, QStringLiteral("ProviderName"), v); }
bool ProgramIni::setProviderAddress(const QString &v) { return m_ini.writeString(kProvider, QStringLiteral("ProviderAdress"), v); }
bool ProgramIni::setProviderTown(const QString &v) { return m_ini.writeString(kProvider, QStringLiteral("ProviderTown"), v); }
bool ProgramIni::setProviderTel(const QString &v) { return m_ini.writeString(kProvider, QStringLiteral("ProviderTel"), v); }
bool ProgramIni::setProviderWeb(const QString &v) { return m_ini.writeString(kProvider, QStringLiteral("ProviderWeb"), v); }
bool ProgramIni::setKeepHospitalName(bool v) { return m_ini.writeBool(kProvider, QStringLiteral("KeepHospitalName"), v); }
