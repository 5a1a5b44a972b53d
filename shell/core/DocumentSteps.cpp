#include "shell/core/DocumentSteps.h"

namespace shell {

MessageAnswer askPatientNameUntilGiven(DocumentPrompts &prompts, QString &name, const QString &caption,
                                       const QString &head, const QString &mustType, const QString &nameLabel)
{
    const QString nameLine = QStringLiteral("\n\t") + nameLabel;
    MessageAnswer answer = prompts.askPatientName(name, caption, head + nameLine);
    while (answer == MessageAnswer::Ok && name.isEmpty())
        answer = prompts.askPatientName(name, caption, head + QLatin1Char('\n') + mustType + nameLine);
    return answer;
}

} // namespace shell
