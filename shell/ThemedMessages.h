#pragma once
// The themed message box and the reports shown in it, as the main window owns them: built from
// what a message needs of the window (the widget that owns the boxes, the colours, the texts and
// the language), so that what takes them never takes the window.
#include <QStringList>

#include "shell/core/UiServices.h"

class QFontMetrics;
class QWidget;
struct ThemeColours;

namespace shell {

class ThemedMessages {
public:
    ThemedMessages(QWidget &owner, const ThemeColours &colours, const TranslatedTexts &texts, const ConfigState &state);

    // Shows the message in the themed box, owned by the window in front; the close box answers Cancel.
    MessageAnswer show(const Message &message) const;
    // Tells the user that `path` was not written when `written` is false, and why when the
    // failure was noted on the path; returns `written`.
    bool reportWrite(bool written, const QString &path) const;
    // The noted cause of the last failure on the path in the interface language, which is then
    // forgotten; empty when none was noted.
    QString failureText(const QString &path) const;
    // Yes/No/Cancel (whatever the message's buttons) with a "View report" tick box, whose every
    // change lands in viewReport.
    MessageAnswer askWithReportView(const Message &message, bool &viewReport) const;
    // A value the handlers cannot take, in the standard error box.
    void reportError(const QString &text) const;
    // The texts, the state and these boxes as pages, commands and the report take them.
    UiServices services() const;

private:
    QWidget &m_owner;
    const ThemeColours &m_colours;
    const TranslatedTexts &m_texts;
    const ConfigState &m_state;
};

// The width in characters (Message::widthChars) a themed box needs for none of these lines to
// wrap, as the font sets them: a script's wide letters and tabs count as wide as they are.
int messageWidthChars(const QStringList &lines, const QFontMetrics &metrics);

} // namespace shell
