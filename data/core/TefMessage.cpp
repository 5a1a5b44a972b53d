/*
 * Builds the two dialogs used when an enciphered file is opened: a refusal notice and a question
 * about replacing an existing output. Both functions only assemble translated text into a
 * shell::Message; showing it and acting on the answer are left to the caller.
 */
#include "data/core/TefMessage.h"

#include "data/core/FileMessageText.h"
#include "shell/core/TranslatedTexts.h"

namespace data {

shell::Message tefRefusalMessage(TefRefusal refusal, const QString &messagePrefix, const QString &tefPath,
                                 const TranslatedTexts &texts)
{
    if (refusal == TefRefusal::PasswordNotInCodePage)
        return shell::notice(messagePrefix + QLatin1Char(' ') + texts.text(txt::passwordNotInCodePage), texts.text(txt::decrypt_file),
                             shell::MessageIcon::Error, 40);
    // The file is named: a wrong password for one file says nothing of another.
    const QString text = fileMessageText(messagePrefix, tefPath, texts.text(txt::wrongPasswordOrDamaged));
    shell::Message m = shell::notice(text, texts.text(txt::decrypt_file), shell::MessageIcon::Error, 50);
    // The width follows the longer of the two parts, not the combined text, which would make the
    // box too wide.
    m.widthChars = shell::longerLength(prefixedFile(messagePrefix, tefPath), texts.text(txt::wrongPasswordOrDamaged));
    return m;
}

shell::Message tefOutputExistsQuestion(const QString &messagePrefix, const QString &output, const TranslatedTexts &texts)
{
    return shell::question(messagePrefix + QLatin1Char(' ') + output + QLatin1Char(' ') + texts.text(txt::file_exists), texts.text(txt::decrypt_file),
                           shell::MessageButtons::YesNo, 40);
}

} // namespace data
