// A second program instance for the tests: changes the shared files at the same time as another
// one, or walks a drive as an unprivileged user.
//   add <database> <folder> <first> <count>  registers <folder>/P<n>.TDF for n = first .. first + count - 1
//   ini <ini file> <prefix> <count>          writes [Config] <prefix><n>=<n>
//   scan <mount table>                       prints every file the drive scan accepts, one a line
#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <cstdio>
#include <unistd.h>

#include "patients/core/DiskScanThread.h"
#include "patients/core/PatientDatabase.h"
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
    if (command == QLatin1String("ini"))
        return ini(args);
    if (command == QLatin1String("scan"))
        return scan(args);
    std::fprintf(stderr, "usage: add|ini|scan ...\n");
    return 2;
}
