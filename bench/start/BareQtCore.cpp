// The floor of a tool's start on this machine: a program linked with Qt Core alone that makes its
// application object and prints one line.
#include <QCoreApplication>
#include <QString>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::puts(qPrintable(QCoreApplication::applicationName()));
    return 0;
}
