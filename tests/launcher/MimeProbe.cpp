// Prints the type the desktop's type database gives each file named on the command line,
// one a line, as any Qt program on the desktop would see it.
#include <QCoreApplication>
#include <QMimeDatabase>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QMimeDatabase db;
    const QStringList files = app.arguments().mid(1);
    for (const QString &file : files)
        out << db.mimeTypeForFile(file).name() << '\n';
    return 0;
}
