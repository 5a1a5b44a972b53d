// Opening an enciphered data file (.tef): the password, the deciphered "~" file beside it,
// then the TDF reader.
#include "shell/DocumentCommands.h"
#include "TextRecords.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include "data/QueryText.h"
#include "data/core/DataFile.h"
#include "data/core/Document.h"
#include "data/core/DocumentFileNames.h"
#include "data/core/TdfFormat.h"
#include "data/core/TefFile.h"
#include "data/core/TefMessage.h"
#include "data/core/TdfMessage.h"
#include "platform/core/CodePage.h"
#include "platform/core/FileName.h"
#include "shell/DeviceRoomHosts.h"
#include "shell/ExclusiveWork.h"
#include "shell/core/ApplicationTitle.h"
#include "shell/core/FileFailureText.h"

namespace shell {

void DocumentCommands::openEnciphered(const QString &tefPath)
{
    const ExclusiveWork::Hold work(*m_parts.work);
    const UiServices &ui = m_parts.ui;
    const QFileInfo info(tefPath);
    if (!platform::isRegularFile(tefPath) || info.suffix().compare(QLatin1String("TEF"), Qt::CaseInsensitive) != 0)
        return;
    // Judged before the password is asked: a file no password could open (too large for its
    // kind, unreadable) is named with its cause, and nothing of it is read.
    {
        QFile file;
        if (data::openDataFile(file, tefPath)) {
            data::TdfMessageTexts texts = tdfMessageTexts();
            texts.cause = shell::fileFailureText(platform::takeFileFailure(tefPath), ui.records(), ui.languageId());
            ui.message(data::tdfMessage(data::TdfStatus::CannotOpen, false, tefPath, texts));
            return;
        }
    }
    QString password;
    if (!QueryText(owner(), ui, ui.text(txt::decrypt_file), QString(), password, true))
        return;
    // The key is made from the password's bytes in the interface's code page; a password that
    // page cannot carry would lose characters and open the file with a weaker key.
    const std::optional<QByteArray> passwordBytes =
        data::tefPasswordBytes(password, platform::CodePage::forLanguage(ui.languageId()));
    if (!passwordBytes) {
        ui.message(data::tefRefusalMessage(data::TefRefusal::PasswordNotInCodePage, ui.messagePrefix(), tefPath, ui.translated()));
        return;
    }

    const QString output = data::decryptOutputName(tefPath);
    if (QFileInfo::exists(output)) {
        if (ui.message(data::tefOutputExistsQuestion(ui.messagePrefix(), output, ui.translated())) != MessageAnswer::Yes)
            return;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const data::CipherResult result =
        data::BlowfishFileTransform(false, tefPath, output, *passwordBytes,
                                    data::decipheredTdfCheck(m_parts.document.dataSet().capabilityFlags.hasDetailLog));
    QApplication::restoreOverrideCursor();
    if (result.status == data::CipherStatus::Rejected || result.status == data::CipherStatus::InvalidFileFormat) {
        // The cipher cannot tell a wrong password from a damaged file: the message names both.
        ui.message(data::tefRefusalMessage(data::TefRefusal::WrongPasswordOrDamaged, ui.messagePrefix(), tefPath, ui.translated()));
        return;
    }
    if (result.status != data::CipherStatus::Ok) {
        // The box names the file being opened, not the one opened before it.
        const QString kept = applicationTitle();
        setApplicationTitle(tefPath);
        data::CipherResult told = result;
        // A cause the system has no words for (a name whose bytes are not text) in the language's.
        const platform::FileFailure noted =
            platform::takeFileFailure(result.status == data::CipherStatus::CannotOpen ? tefPath : output);
        if (told.systemError.isEmpty() && noted)
            told.systemError = shell::fileFailureText(noted, ui.records(), ui.languageId());
        ui.reportError(data::cipherFailureText(told, tefPath, output));
        setApplicationTitle(kept);
        return;
    }
    // The deciphered copy is the document's temporary file, not a patient file of its own.
    m_parts.document.deciphered(output);
    if (read(output) != 0)
        discardTemporaryFiles();
}

} // namespace shell
