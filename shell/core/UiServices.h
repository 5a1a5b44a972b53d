#pragma once
// What a page, a command or the report needs of the program's face, one value in place of the
// window: the texts of the interface language and its short date, the language, the prefix and
// the showing of a message, and the report of a write that failed. The texts and the state are
// read when asked, so a value given to a page stays true after a change of language or model.
// A value typed that cannot be taken is told as the program tells its handlers' errors.
#include <QString>

#include <functional>

#include "TextRecords.h"
#include "shell/core/ConfigState.h"
#include "shell/core/Mlb2.h"
#include "shell/core/Message.h"
#include "shell/core/SettingsStore.h"
#include "shell/core/TranslatedTexts.h"

namespace shell {

struct UiServices {
    // The texts of the interface language with its short date; none read as English defaults.
    const TranslatedTexts *texts = nullptr;
    // The interface language, the prefix of every message ("Pelora:" or the model's) and the
    // memory card's folder.
    const ConfigState *state = nullptr;
    std::function<MessageAnswer(const Message &message)> message;
    // Tells the user of a write that failed; false when it failed.
    std::function<bool(bool written, const QString &path)> reportWrite;
    // Tells the user of a value the program's handlers cannot take.
    std::function<void(const QString &text)> reportError;

    const TranslatedTexts &translated() const
    {
        static const TranslatedTexts none;
        return texts ? *texts : none;
    }
    QString text(txt::Id record) const { return translated().text(record); }
    // The texts of the interface language by record, each read when asked.
    std::function<QString(txt::Id record)> records() const
    {
        return [ui = *this](txt::Id record) { return ui.text(record); };
    }
    QString dateFormat() const { return translated().languageDateFormat; }
    int languageId() const { return state ? state->uiLanguageId : ConfigState().uiLanguageId; }
    QString messagePrefix() const { return state ? state->messagePrefix : ConfigState().messagePrefix; }
    // The program's settings, asked for every value the ini keeps: the store the state is handed
    // (the main window's own, a test's over its ini).
    SettingsStore &settings() const
    {
        Q_ASSERT(state && state->settings);
        return *state->settings;
    }
    // The memory card's folder as the program knows it now; empty when no state is given.
    QString cardFolder() const { return state ? state->cardFolder : QString(); }
    // Tells the user that a table file cannot be read whole (which file, which line, what is
    // wrong, that it is left untouched; after it what the program does instead), once a run for
    // each damage; nothing for a file read whole.
    void reportDamagedTable(const QString &path, const TMlb2Flaw &damage, const QString &after = QString()) const
    {
        if (!damage.whole() && message && firstTellingOf(path, damage))
            message(damagedTableMessage(messagePrefix(), path, damage, translated(), after));
    }
    // Notes the damage as told (a question that named it); true when it was not told before.
    bool firstTellingOf(const QString &path, const TMlb2Flaw &damage) const
    {
        if (!state)
            return true;
        const QString key = path + QLatin1Char('\n') + QString::number(damage.line) + QLatin1Char(' ')
            + QString::number(int(damage.kind));
        if (state->damagesTold.contains(key))
            return false;
        state->damagesTold.insert(key);
        return true;
    }
};

} // namespace shell
