#pragma once
// What a page, a command or the report needs of the program's face, one value in place of the
// window: the texts of the interface language, the language and its short date, the prefix and
// the showing of a message, and the report of a write that failed.
#include <QString>

#include <functional>

#include "TextRecords.h"
#include "shell/core/Message.h"
#include "shell/core/TranslatedTexts.h"

namespace shell {

struct UiServices {
    // The texts of the interface language; no texts read as empty.
    const TranslatedTexts *texts = nullptr;
    int languageId = 0x0009;
    // The short date of the interface language.
    QString dateFormat;
    // The prefix of every message's text ("Pelora:" or the model's).
    QString messagePrefix;
    std::function<MessageAnswer(const Message &message)> message;
    // Tells the user of a write that failed; false when it failed.
    std::function<bool(bool written, const QString &path)> reportWrite;

    QString text(txt::Id record) const { return texts ? texts->text(record) : QString(); }
    const TranslatedTexts &translated() const
    {
        static const TranslatedTexts none;
        return texts ? *texts : none;
    }
};

} // namespace shell
