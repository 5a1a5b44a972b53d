// guide OUT.pdf: the user guide as the Help menu writes it, with no data loaded.
#include <QFile>

#include "InspectCommands.h"
#include "InspectContext.h"
#include "InspectMainWindow.h"
#include "shell/UserGuide.h"
#include "shell/WindowServices.h"

namespace inspect {

void cmdGuide(InspectContext &context, const QStringList &arguments)
{
    InspectContext::requireArguments(arguments, 1, "guide", "OUT.pdf");
    InspectMainWindow window(context);
    const QString written = window.folder() + QStringLiteral("/Help.pdf");
    if (!shell::writeUserGuide(shell::guideParts(window.form()), written))
        InspectContext::fail(QStringLiteral("the user guide could not be written"));
    QFile file(written);
    if (!file.open(QIODevice::ReadOnly))
        InspectContext::fail(QStringLiteral("cannot read %1").arg(written));
    context.writeFile(arguments.first(), file.readAll());
}

} // namespace inspect
