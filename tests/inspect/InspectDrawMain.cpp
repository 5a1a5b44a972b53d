// pelora-inspect-draw: the part of pelora-inspect that draws (reports, the user's guide), with
// Qt's window and drawing libraries; pelora-inspect runs it with its own command line. It runs
// every command as pelora-inspect does, without a display.
//   pelora-inspect-draw [--ini FILE] COMMAND ARGUMENTS...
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

namespace inspect {

CommandFunction drawingCommand(const char *name)
{
    const struct {
        const char *name;
        CommandFunction run;
    } drawing[] = {{"guide", &cmdGuide}, {"report", &cmdReport}};
    for (const auto &d : drawing)
        if (std::strcmp(name, d.name) == 0)
            return d.run;
    return nullptr;
}

} // namespace inspect

namespace {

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
        inspect::printUsage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 1 : 0;
    }
    // Plots are drawn into pictures; no display is ever opened.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietMessages);
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // Nobody answers a dialog here: the message it would show ends the command on standard error.
    platform::setModalHandler([](QDialog &dialog) -> int { throw inspect::InspectFailure{dialogMessage(dialog)}; });

    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty() || arguments.first() == QLatin1String("--help")) { // only Qt's own options were given
        inspect::printUsage(arguments.isEmpty() ? stderr : stdout);
        return arguments.isEmpty() ? 1 : 0;
    }
    return inspect::runCommand(arguments, &inspect::drawingCommand);
}
