#pragma once
// The message body's template lines and their two tokens: "$F$" for the attachments' file
// names, "$D$" for the date and time of the message.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace reports {

// A template line as a message line: when it holds "$F$" exactly so, every "$F$" in any
// letter case becomes the names joined with " & "; then every "$D$" in any case the date text.
QString expandBodyLine(const QString &line, const QStringList &fileNames, const QString &dateTimeText);

// The short date of the interface language (four-digit year) and the system's long time
// (without a time-zone part), as the log and body show them.
QString mailDateTimeText(const QDateTime &when, int languageId);

} // namespace reports
