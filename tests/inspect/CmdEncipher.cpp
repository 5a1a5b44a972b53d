// encipher IN OUT --password P
#include "InspectCommands.h"
#include "InspectContext.h"

#include "data/core/TefFile.h"

namespace inspect {

void cmdEncipher(InspectContext &context, const QStringList &arguments)
{
    QStringList args = arguments;
    // As the e-mail window words its message.
    const QByteArray password = takePassword(context, args, "encipher", QString());
    InspectContext::requireArguments(args, 2, "encipher", "IN OUT --password P");
    const data::CipherResult result = data::BlowfishFileTransform(true, args.at(0), args.at(1), password);
    if (result.status != data::CipherStatus::Ok)
        InspectContext::fail(data::cipherFailureText(result, args.at(0), args.at(1)));
}

} // namespace inspect
