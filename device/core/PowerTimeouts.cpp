/*
 * Reads the desktop's blanking, standby and screen saver delays by running gsettings, and lists
 * those that would cut in during a transfer. currentPowerTimeouts honours a replacement source,
 * held in one static shared by all callers, while readPowerTimeouts goes straight to the desktop.
 * Each query starts a process and blocks until it ends or its time limit passes, so a full read
 * can take seconds.
 */
#include "device/core/PowerTimeouts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace device {

namespace {

constexpr int kQueryTimeoutMs = 1000;

// An empty function, the initial state, means that the desktop is asked.
std::function<PowerTimeouts()> &source()
{
    static std::function<PowerTimeouts()> s;
    return s;
}

// One gsettings value as text; empty when gsettings or the key is not there.
QString gsetting(const QString &program, const QString &schema, const QString &key)
{
    QProcess p;
    p.start(program, {QStringLiteral("get"), schema, key});
    // A program that did not start, ran over the limit or returned an error ends up here. It is
    // killed and waited for, so that p is not destroyed while the program still runs.
    if (!p.waitForFinished(kQueryTimeoutMs) || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished(kQueryTimeoutMs);
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// "uint32 300" or "300" gives 300.
int seconds(const QString &value)
{
    // The last blank-separated field is the number, whatever type name precedes it; an empty or
    // non-numeric value gives 0.
    return value.section(QLatin1Char(' '), -1).toInt();
}

// Mains power: a supply of type Mains that is online; no supply at all counts as mains.
bool onMains()
{
    const QDir supplies(QStringLiteral("/sys/class/power_supply"));
    bool anyMains = false;
    for (const QString &name : supplies.entryList(QDir::Dirs | QDir::System | QDir::NoDotAndDotDot)) {
        QFile type(supplies.filePath(name + QStringLiteral("/type")));
        if (!type.open(QIODevice::ReadOnly) || type.readAll().trimmed() != "Mains")
            continue;
        anyMains = true;
        QFile online(supplies.filePath(name + QStringLiteral("/online")));
        if (online.open(QIODevice::ReadOnly) && online.readAll().trimmed() == "1")
            return true;
    }
    // Reached when no Mains supply is online: false only if at least one exists.
    return !anyMains;
}

} // namespace

PowerTimeouts readPowerTimeouts()
{
    PowerTimeouts t;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    // Without gsettings every time-out stays 0 and the screen saver inactive, so no warning line
    // results.
    if (program.isEmpty())
        return t;
    const QString session = QStringLiteral("org.gnome.desktop.session");
    const QString power = QStringLiteral("org.gnome.settings-daemon.plugins.power");
    const QString saver = QStringLiteral("org.gnome.desktop.screensaver");
    const int idleDelay = seconds(gsetting(program, session, QStringLiteral("idle-delay")));
    t.videoSeconds = idleDelay;
    const QString supply = onMains() ? QStringLiteral("ac") : QStringLiteral("battery");
    const QString sleepType = gsetting(program, power, QStringLiteral("sleep-inactive-%1-type").arg(supply));
    // gsettings prints strings in quotes, hence contains() instead of a comparison. With the type
    // "nothing" idleSeconds stays 0, even if a time-out is stored beside it.
    if (!sleepType.isEmpty() && !sleepType.contains(QLatin1String("nothing")))
        t.idleSeconds = seconds(gsetting(program, power, QStringLiteral("sleep-inactive-%1-timeout").arg(supply)));
    t.screenSaverActive = gsetting(program, saver, QStringLiteral("idle-activation-enabled")) == QLatin1String("true");
    // The saver starts after the same idle delay that blanks the screen, so both warning lines can
    // show the same number.
    if (t.screenSaverActive)
        t.screenSaverSeconds = idleDelay;
    return t;
}

void setPowerTimeoutsSource(std::function<PowerTimeouts()> s)
{
    source() = std::move(s);
}

PowerTimeouts currentPowerTimeouts()
{
    return source() ? source()() : readPowerTimeouts();
}

QString powerTimeoutLines(const PowerTimeouts &t, int seconds, const QString &videoText, const QString &standbyText,
                          const QString &screenSaverText)
{
    // For a transfer of 600 seconds a time-out of 300 counts, one of 600 does not, and 0 means
    // never.
    auto counts = [seconds](int timeout) { return timeout != 0 && timeout < seconds; };
    QString lines;
    if (counts(t.videoSeconds))
        lines += videoText + QStringLiteral(":\t\t") + QString::number(t.videoSeconds) + QStringLiteral("\n\r");
    if (counts(t.idleSeconds))
        lines += standbyText + QStringLiteral(":\t\t") + QString::number(t.idleSeconds) + QStringLiteral("\n\r");
    if (t.screenSaverActive && counts(t.screenSaverSeconds))
        lines += screenSaverText + QStringLiteral(":\t") + QString::number(t.screenSaverSeconds);
    return lines;
}

} // namespace device
