// A second program instance for the tests: changes the shared files at the same time as another
// one, or walks a drive as an unprivileged user.
//   add <database> <folder> <first> <count>  registers <folder>/P<n>.TDF for n = first .. first + count - 1
//   register <database> <folder> <first> <count> <batch> <pause ms> [<bytes>]
//                                            registers the same files as a drive scan does, a batch at a
//                                            time with a pause after each; with bytes, the file may grow
//                                            by no more than that (a full disk)
//   ini <ini file> <prefix> <count>          writes [Config] <prefix><n>=<n>
//   scan <mount table>                       prints every file the drive scan accepts, one a line
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

#include "patients/core/DiskScanThread.h"
#include "patients/core/PatientDatabase.h"
#include "patients/core/ScanHitRegister.h"
#include "platform/core/DriveWatch.h"
#include "platform/core/IniFile.h"

namespace {

constexpr uid_t kNobody = 65534;

int add(const QStringList &args)
{
    const QString db = args.value(0);
    const QDir folder(args.value(1));
    const int first = args.value(2).toInt();
    const int count = args.value(3).toInt();
    int failed = 0;
    for (int n = first; n < first + count; ++n) {
        const PatientDbResult r =
            PatientDatabase::AddTDFFileToDatabaseOpen(db, folder.filePath(QStringLiteral("P%1.TDF").arg(n)));
        failed += r.status == PatientDbStatus::Written ? 0 : 1;
    }
    return failed == 0 ? 0 : 1;
}

int registerScan(const QStringList &args)
{
    const QString db = args.value(0);
    const QDir folder(args.value(1));
    const int first = args.value(2).toInt();
    const int count = args.value(3).toInt();
    const int batch = std::max(1, args.value(4).toInt());
    const int pauseMs = args.value(5).toInt();
    ScanHitRegister hits(db);
    if (hits.open().status == PatientDbStatus::LockFailed)
        return 1;
    if (args.size() > 6) {
        // Writes past the limit stop short, as on a full disk, instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{rlim_t(QFileInfo(db).size() + args.value(6).toLongLong()), RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 2;
    }
    int failed = 0;
    for (int n = first; n < first + count; n += batch) {
        QStringList paths;
        for (int k = n; k < std::min(n + batch, first + count); ++k)
            paths << folder.filePath(QStringLiteral("P%1.TDF").arg(k));
        const PatientDbResult r = hits.add(paths);
        std::printf("%d %d\n", int(r.status), r.rowsAdded);
        std::fflush(stdout);
        failed += r.status == PatientDbStatus::Written || r.status == PatientDbStatus::Unchanged ? 0 : 1;
        QThread::msleep(pauseMs);
    }
    return failed == 0 ? 0 : 1;
}

int ini(const QStringList &args)
{
    platform::IniFile file(args.value(0));
    const int count = args.value(2).toInt();
    for (int n = 0; n < count; ++n)
        if (!file.writeInteger(QStringLiteral("Config"), args.value(1) + QString::number(n), n))
            return 1;
    return 0;
}

int scan(const QStringList &args)
{
    // Permissions only hold for an ordinary user: the superuser reads every folder.
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
        return 2;
    platform::DriveWatch::setSystemFiles(args.value(0), QString());
    TDiskScanThread walker(false);
    QObject::connect(&walker, &TDiskScanThread::fileFound, [](const QString &path, int) {
        std::printf("%s\n", QFile::encodeName(path).constData());
    });
    walker.Execute();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    if (command == QLatin1String("add"))
        return add(args);
    if (command == QLatin1String("register"))
        return registerScan(args);
    if (command == QLatin1String("ini"))
        return ini(args);
    if (command == QLatin1String("scan"))
        return scan(args);
    std::fprintf(stderr, "usage: add|register|ini|scan ...\n");
    return 2;
}
