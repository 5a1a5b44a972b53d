// pelora-inspect: runs one subcommand on the core code, without a display.
//   pelora-inspect [--ini FILE] COMMAND ARGUMENTS...
// Exit status 0 on success; otherwise 1 with one line on standard error.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QTextStream>

#include <cstdio>
#include <cstring>

#include "InspectCommands.h"
#include "InspectContext.h"
#include "platform/ExecModal.h"

namespace {

void printUsage(FILE *to)
{
    std::fprintf(to, "usage: pelora-inspect [--ini FILE] COMMAND ARGUMENTS...\ncommands:\n");
    for (const inspect::Command &c : inspect::commandTable())
        std::fprintf(to, "  %s %s\n", c.name, c.usage);
}

// Qt's own notices would add lines to standard error, which carries only the failure line.
void quietMessages(QtMsgType, const QMessageLogContext &, const QString &) {}

// The texts a dialog shows, in the order of its labels.
QString dialogMessage(const QDialog &dialog)
{
    QStringList texts;
    if (const auto *box = qobject_cast<const QMessageBox *>(&dialog))
        texts << box->text();
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        if (!label->text().trimmed().isEmpty() && !texts.contains(label->text()))
            texts << label->text().trimmed();
    return texts.isEmpty() ? dialog.windowTitle() : texts.join(QLatin1Char(' '));
}

} // namespace

int main(int argc, char *argv[])
{
    // The usage needs no application: without one no platform plugin or font set is loaded.
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        printUsage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 1 : 0;
    }
    // Plots are drawn into pictures; no display is ever opened.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietMessages);
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // Nobody answers a dialog here: the message it would show ends the command on standard error.
    platform::setModalHandler([](QDialog &dialog) -> int { throw inspect::InspectFailure{dialogMessage(dialog)}; });

    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty() || arguments.first() == QLatin1String("--help")) { // only Qt's own options were given
        printUsage(arguments.isEmpty() ? stderr : stdout);
        return arguments.isEmpty() ? 1 : 0;
    }
    try {
        const QString iniPath = inspect::InspectContext::takeOption(arguments, QStringLiteral("--ini"));
        if (arguments.isEmpty())
            inspect::InspectContext::fail(QStringLiteral("no command given"));
        const QString name = arguments.takeFirst();
        for (const inspect::Command &c : inspect::commandTable()) {
            if (name != QLatin1String(c.name))
                continue;
            inspect::InspectContext context(iniPath);
            c.run(context, arguments);
            const QByteArray out = context.output().toUtf8();
            std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        inspect::InspectContext::fail(QStringLiteral("unknown command %1").arg(name));
    } catch (const inspect::InspectFailure &failure) {
        QString line = failure.message;
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        std::fprintf(stderr, "pelora-inspect: %s\n", line.toLocal8Bit().constData());
        return 1;
    }
}
