#include "launcher/core/RunDocument.h"

#include "launcher/core/DocumentHeader.h"
#include "launcher/core/FileAssociation.h"
#include "launcher/core/LauncherTexts.h"
#include "launcher/core/ProgramChoice.h"
#include "platform/core/Registry.h"

#include <QFileInfo>
#include <QProcess>

namespace {

int startAndWait(const QString &program, const QString &document, const QString &ownPath, const LauncherSetup &setup)
{
    const auto message = [&](LauncherText text) {
        setup.showMessage(launcherMessage(text, setup.languageId, document, program));
        return kLauncherProgramNotStarted;
    };
    switch (ProgramChoice::check(program, ownPath)) {
    case ProgramChoice::Problem::NotSet:
        return message(LauncherText::NoOlderProgram);
    case ProgramChoice::Problem::NotFound:
        return message(LauncherText::ProgramNotFound);
    case ProgramChoice::Problem::NotExecutable:
        return message(LauncherText::ProgramNotStarted);
    case ProgramChoice::Problem::IsLauncher:
        return message(LauncherText::ProgramIsLauncher);
    case ProgramChoice::Problem::None:
        break;
    }
    QProcess process;
    // An absolute path, so that no search path decides which program runs.
    process.setProgram(QFileInfo(program).absoluteFilePath());
    process.setArguments({document});
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start();
    if (!process.waitForStarted(-1))
        return message(LauncherText::ProgramNotStarted);
    process.waitForFinished(-1);
    return kLauncherDone;
}

} // namespace

int runDocument(const QString &document, const QString &ownPath, const LauncherSetup &setup)
{
    // An absolute path can never be taken for an option of the started program.
    const QString path = QFileInfo(document).absoluteFilePath();
    const DocumentHeader header = DocumentHeader::read(path);
    if (header.status != DocumentHeader::Status::Read) {
        const LauncherText text = header.status == DocumentHeader::Status::NotFound ? LauncherText::FileNotFound
                                                                                      : LauncherText::FileUnreadable;
        setup.showMessage(launcherMessage(text, setup.languageId, path));
        return kLauncherDocumentUnreadable;
    }
    // Only the current program deciphers, so an enciphered version word decides nothing.
    const bool older = !isEncipheredDocumentPath(path) && header.version < ProgramChoice::kFirstCurrentVersion;
    const platform::Registry registry(setup.registryPath);
    const QString program = ProgramChoice::choose(older, ownPath, registry);
    const int exit = startAndWait(program, path, ownPath, setup);
    // The older program takes the association for itself; it goes back to the launcher.
    if (older)
        FileAssociation::writeForUser(ownPath);
    return exit;
}
