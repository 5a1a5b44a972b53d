#pragma once
// What the e-mail window asks of the window it stands in, read when it asks: texts, the
// interface language, the program ini, messages, colours and the captions it shares.
#include "TextRecords.h"
#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>

#include "shell/core/Message.h"

struct EmailHost {
    std::function<QString(txt::Id record)> text;
    // The interface language (code page, date and time texts, fonts).
    std::function<int()> languageId;
    std::function<QString()> iniPath;
    // A message shown as the window shows its messages; the user's answer.
    std::function<shell::MessageAnswer(const shell::Message &message)> message;
    // The report of a write that failed (false when it failed).
    std::function<bool(bool written, const QString &path)> reportWrite;
    // The window's background and its buttons' face.
    std::function<QColor()> windowColour;
    std::function<QColor()> buttonFace;
    // Captions the e-mail window repeats: the patient notes' box (the message body), the
    // window's Close command and its settings menu.
    std::function<QString()> notesCaption;
    std::function<QString()> closeCaption;
    std::function<QString()> settingsCaption;
    // The name of the patient's file that a copy the window made for its document stands for
    // (the deciphered copy of a .TEF, device or card data not saved); empty for any other file.
    std::function<QString(const QString &path)> patientFileName;
    // A record's text in every language of the table.
    std::function<QStringList(txt::Id record)> textInEveryLanguage;
};
