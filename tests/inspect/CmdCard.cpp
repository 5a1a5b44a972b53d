// card FOLDER OUT.tdf [--name NAME]: the temporary TDF file the card import writes.
#include "InspectCommands.h"
#include "InspectContext.h"
#include "InspectDocument.h"

#include "data/core/TdfCodec.h"

namespace inspect {

void cmdCard(InspectContext &context, const QStringList &arguments)
{
    QStringList args = arguments;
    const QString name = InspectContext::takeOption(args, QStringLiteral("--name"));
    InspectContext::requireArguments(args, 2, "card", "FOLDER OUT.tdf [--name NAME]");
    const InspectDocument doc = loadCardDocument(context, args.at(0), name);
    // The program writes the file only for decoded data with sessions; otherwise it says
    // the memory is empty (when it is) and writes nothing.
    if (!doc.decoded || (doc.set.sessionCount == 0 && doc.set.alarmCount == 0))
        InspectContext::fail(emptyMemoryText(context, doc));
    if (doc.set.sessionCount == 0)
        InspectContext::fail(QStringLiteral("the card holds no session: the program writes no file"));
    const std::optional<QByteArray> bytes = data::encodeTdf(doc.header, doc.set);
    if (!bytes)
        InspectContext::fail(QStringLiteral("cannot write %1: the header is too long").arg(args.at(1)));
    context.writeFile(args.at(1), *bytes);
    for (const QString &notice : doc.notices)
        context.print(notice);
}

} // namespace inspect
