#pragma once
// The messages of opening an enciphered data file, captioned with the decipher text.
#include <QString>

#include "shell/core/Message.h"

struct TranslatedTexts;

namespace data {

enum class TefRefusal {
    PasswordNotInCodePage,  // the interface's code page cannot carry the password
    WrongPasswordOrDamaged, // the cipher cannot tell the two apart
};

// A wrong password or a damaged file names the file it is about.
shell::Message tefRefusalMessage(TefRefusal refusal, const QString &messagePrefix, const QString &tefPath,
                                 const TranslatedTexts &texts);

// Whether to replace the deciphered copy already at `output`: Yes or No.
shell::Message tefOutputExistsQuestion(const QString &messagePrefix, const QString &output, const TranslatedTexts &texts);

} // namespace data
