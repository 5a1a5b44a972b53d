// decipher IN.tef OUT.tdf --password P
#include "InspectCommands.h"
#include "InspectContext.h"

#include "data/core/TdfFormat.h"
#include "data/core/TdfMessage.h"
#include "data/core/TefFile.h"
#include "shell/core/ProgramCaption.h"

namespace inspect {

void cmdDecipher(InspectContext &context, const QStringList &arguments)
{
    QStringList args = arguments;
    // As the window that opens an enciphered file words its messages.
    const QByteArray password = takePassword(context, args, "decipher", QStringLiteral("Pelora: "));
    InspectContext::requireArguments(args, 2, "decipher", "IN.tef OUT.tdf --password P");
    const QString in = args.at(0), out = args.at(1);
    // As the program: the output takes its name only when it reads as a whole TDF file.
    const data::CipherResult result = data::BlowfishFileTransform(false, in, out, password, data::decipheredTdfCheck(false));
    if (result.status == data::CipherStatus::Rejected) {
        data::TdfMessageTexts texts;
        texts.messagePrefix = QStringLiteral("Pelora:");
        texts.programCaption = kProgramCaption;
        texts.tdfReadErrorText = context.texts().tdfReadErrorText;
        InspectContext::fail(data::tdfMessage(data::TdfStatus::BadMagic, false, in, texts).text);
    }
    if (result.status != data::CipherStatus::Ok)
        InspectContext::fail(data::cipherFailureText(result, in, out));
}

} // namespace inspect
