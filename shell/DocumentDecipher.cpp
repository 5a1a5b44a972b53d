// Opening an enciphered data file (.tef): the password, the deciphered "~" file beside it,
// then the TDF reader.
#include "shell/MainForm.h"
#include "TextRecords.h"

#include <QApplication>
#include <QFileInfo>

#include "data/QueryText.h"
#include "data/core/DocumentFileNames.h"
#include "data/core/TdfFormat.h"
#include "data/core/TefFile.h"
#include "data/core/TefMessage.h"
#include "platform/core/CodePage.h"
#include "shell/DeviceRoomHosts.h"
#include "shell/core/ApplicationTitle.h"

void TMainForm::DecryptTEF(const QString &path)
{
    const ExclusiveWork work(*this);
    const QString tefPath = path.isEmpty() ? commandLine().value(0) : path;
    const QFileInfo info(tefPath);
    if (tefPath.isEmpty() || !info.isFile() || info.suffix().compare(QLatin1String("TEF"), Qt::CaseInsensitive) != 0)
        return;
    QString password;
    if (!QueryText(shell::passwordQueryHost(shell::deviceRoomParts(*this)), recordText(txt::decrypt_file), QString(), password, true))
        return;
    // The key is made from the password's bytes in the interface's code page; a password that
    // page cannot carry would lose characters and open the file with a weaker key.
    const std::optional<QByteArray> passwordBytes =
        data::tefPasswordBytes(password, platform::CodePage::forLanguage(configState.uiLanguageId));
    if (!passwordBytes) {
        MyMessageBox(data::tefRefusalMessage(data::TefRefusal::PasswordNotInCodePage, configState.messagePrefix, tefPath, translatedTexts));
        return;
    }

    const QString output = data::decryptOutputName(tefPath);
    if (QFileInfo::exists(output)) {
        if (MyMessageBox(data::tefOutputExistsQuestion(configState.messagePrefix, output, translatedTexts)) != shell::MessageAnswer::Yes)
            return;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const data::CipherResult result =
        data::BlowfishFileTransform(false, tefPath, output, *passwordBytes,
                                    data::decipheredTdfCheck(capabilityFlags.hasDetailLog));
    QApplication::restoreOverrideCursor();
    if (result.status == data::CipherStatus::Rejected || result.status == data::CipherStatus::InvalidFileFormat) {
        // The cipher cannot tell a wrong password from a damaged file: the message names both.
        MyMessageBox(data::tefRefusalMessage(data::TefRefusal::WrongPasswordOrDamaged, configState.messagePrefix, tefPath, translatedTexts));
        return;
    }
    if (result.status != data::CipherStatus::Ok) {
        // The box names the file being opened, not the one opened before it.
        const QString kept = applicationTitle();
        setApplicationTitle(tefPath);
        reportHandlerError(data::cipherFailureText(result, tefPath, output));
        setApplicationTitle(kept);
        return;
    }
    // The deciphered copy is the document's temporary file, not a patient file of its own.
    DocumentState.decipheredFile = output;
    if (ReadTdf(output) != 0)
        discardTemporaryFiles();
}
