#include "data/core/TefMessage.h"

#include "shell/core/TranslatedTexts.h"

namespace data {

shell::Message tefRefusalMessage(TefRefusal refusal, const QString &messagePrefix, const TranslatedTexts &texts)
{
    const txt::Id record = refusal == TefRefusal::PasswordNotInCodePage ? txt::passwordNotInCodePage : txt::wrongPasswordOrDamaged;
    return shell::notice(messagePrefix + QLatin1Char(' ') + texts.text(record), texts.text(txt::decrypt_file),
                         shell::MessageIcon::Error, 40);
}

shell::Message tefOutputExistsQuestion(const QString &messagePrefix, const QString &output, const TranslatedTexts &texts)
{
    return shell::question(messagePrefix + QLatin1Char(' ') + output + QLatin1Char(' ') + texts.text(txt::file_exists), texts.text(txt::decrypt_file),
                           shell::MessageButtons::YesNo, 40);
}

} // namespace data
