// A second program instance's patient database window, reduced to its back channel: it polls
// the shared ini's [Config] Appliclose as the window's timer does and, when it finds the flag
// raised, says whether the saved file already had its database row.
//   appliclose_watcher INI DATABASE SAVED.TDF TIMEOUT_MS
// Prints "ready" once polling, then "row", "no row" or "no flag" (nothing raised in time).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

#include "patients/core/PatientKey.h"
#include "shell/core/Mlb2.h"
#include "shell/core/ProgramIni.h"

namespace {

constexpr int kPollMs = 2;

bool hasRow(const QString &database, const QString &tdf)
{
    TMlb2 table;
    if (!loadFromFile(table, database))
        return false;
    const PatientKey key = PatientKey::ofPath(tdf);
    for (int r = 1; r <= rowCount(table); ++r)
        if (PatientKey::ofRow(table, r).matches(key))
            return true;
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 4)
        return 2;
    ProgramIni ini(args.at(0));
    std::puts("ready");
    std::fflush(stdout);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < args.at(3).toInt()) {
        if (ini.appliclose(false) && ini.takeAppliclose()) {
            std::puts(hasRow(args.at(1), args.at(2)) ? "row" : "no row");
            return 0;
        }
        QThread::msleep(kPollMs);
    }
    std::puts("no flag");
    return 0;
}
