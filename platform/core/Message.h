#pragma once
// A message of the themed message box as a value: what it says, how it looks and which answers
// it offers. Every area's core composes them; the window shows them and hands back the answer.
#include <QString>

#include <algorithm>

namespace platform {

enum class MessageIcon { Warning, Error, Information, Question, None };

// None shows no button: only the close box ends the box.
enum class MessageButtons { Ok, YesNo, YesNoCancel, None };

// The button Enter presses when the box opens.
enum class DefaultButton { First, Second };

// The button pressed; the close box and Escape answer Cancel.
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct Message {
    QString text;
    QString caption; // shown with every "&" removed
    MessageIcon icon = MessageIcon::Warning;
    MessageButtons buttons = MessageButtons::Ok;
    DefaultButton defaultButton = DefaultButton::First;
    int widthChars = 0;   // the box's width in characters
    int extraHeight = 40; // the height of the text in pixels
    bool operator==(const Message &) const = default;
};

// The length of the longer of two texts: the width most messages are given.
inline int longerLength(const QString &a, const QString &b)
{
    return int(std::max(a.size(), b.size()));
}

// A record that leads what follows it with ": ": the full stop or colon the record ends with in
// some languages is dropped, so that none shows ".:" or "::".
inline QString colonJoined(const QString &lead, const QString &rest)
{
    QString head = lead.trimmed();
    while (!head.isEmpty() && QStringView(u".:\u3002\uFF0E\uFF1A").contains(head.back()))
        head.chop(1);
    return head + QStringLiteral(": ") + rest;
}

// An OK message as wide as the longer of its text and caption.
inline Message notice(const QString &text, const QString &caption, MessageIcon icon, int extraHeight)
{
    return {text, caption, icon, MessageButtons::Ok, DefaultButton::First, longerLength(text, caption), extraHeight};
}

// An OK message of the given width.
inline Message notice(const QString &text, const QString &caption, MessageIcon icon, int widthChars, int extraHeight)
{
    return {text, caption, icon, MessageButtons::Ok, DefaultButton::First, widthChars, extraHeight};
}

// A question as wide as the longer of its text and caption.
inline Message question(const QString &text, const QString &caption, MessageButtons buttons, int extraHeight)
{
    return {text, caption, MessageIcon::Question, buttons, DefaultButton::First, longerLength(text, caption), extraHeight};
}

} // namespace platform
