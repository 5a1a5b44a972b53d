// Another instance of the program holding a file open, for the tests of the open-file mark.
//   open_file_holder FILE
// Prints "held" or "elsewhere" once it has tried to mark FILE as open, then keeps the mark until
// its standard input ends.
#include <QCoreApplication>

#include <cstdio>

#include "platform/core/OpenFileLock.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1)
        return 2;
    platform::OpenFileLock mark;
    std::puts(mark.take(args.at(0)) ? "held" : "elsewhere");
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}
