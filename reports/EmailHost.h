#pragma once
// What the e-mail window asks of the window it stands in beyond the program's face
// (shell::UiServices) and the document, read when it asks: colours, the captions it shares and
// a text in every language.
#include "TextRecords.h"
#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>

struct EmailHost {
    // The window's background and its buttons' face.
    std::function<QColor()> windowColour;
    std::function<QColor()> buttonFace;
    // Captions the e-mail window repeats: the patient notes' box (the message body), the
    // window's Close command and its settings menu.
    std::function<QString()> notesCaption;
    std::function<QString()> closeCaption;
    std::function<QString()> settingsCaption;
    // A record's text in every language of the table.
    std::function<QStringList(txt::Id record)> textInEveryLanguage;
};
