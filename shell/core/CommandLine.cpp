#include "shell/core/CommandLine.h"

#include "platform/core/FileName.h"

#include <QFileInfo>

CommandLineRequest::FileKind CommandLineRequest::kindOf(const QString &path)
{
    // Only these exact spellings of the extension are recognised.
    if (path.endsWith(QLatin1String(".TDF")) || path.endsWith(QLatin1String(".tdf")))
        return TdfFile;
    if (path.endsWith(QLatin1String(".TEF")) || path.endsWith(QLatin1String(".tef")))
        return TefFile;
    return NoFile;
}

CommandLineRequest CommandLineRequest::parse(const QStringList &arguments)
{
    CommandLineRequest r;
    if (arguments.isEmpty())
        return r;
    if (arguments.first() == QLatin1String("/Remote")) {
        r.remoteMode = true;
        for (int i = 1; i < arguments.size(); ++i) {
            const QString &a = arguments[i];
            if (a.left(6).compare(QLatin1String("/port:"), Qt::CaseInsensitive) == 0) {
                r.portGiven = true;
                r.portName = a.mid(6);
            }
        }
        return r;
    }
    r.fileKind = kindOf(arguments.first());
    // A path given from the folder the program started in names the file from the root, as the
    // title, the report's footer and the recent files show it.
    if (r.fileKind != NoFile)
        r.filePath = QFileInfo(arguments.first()).absoluteFilePath();
    return r;
}

QStringList CommandLineRequest::arguments(int argc, const char *const *argv)
{
    QStringList list;
    for (int i = 1; i < argc; ++i)
        list << platform::fileNameFromBytes(argv[i]);
    return list;
}
