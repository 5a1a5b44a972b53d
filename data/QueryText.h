#pragma once
#include <QString>

#include <functional>

class QWidget;

// The text query used for passwords: a caption, the prompt "Enter password" in the interface
// language (whatever prompt is passed), an edit that shows '*' in password mode, OK and
// Cancel. True when confirmed; value then holds the text typed, otherwise it is unchanged.
struct QueryTextHost {
    // The window the query stands over; none when there is no window.
    std::function<QWidget *()> parent;
    // The query's prompt and its buttons' captions in the interface language; empty stands for English.
    std::function<QString()> prompt;
    std::function<QString()> ok;
    std::function<QString()> cancel;
};
bool QueryText(const QueryTextHost &host, const QString &caption, const QString &prompt, QString &value, bool passwordMode);
