#pragma once
// Comma text: cells separated by commas, a cell that holds a blank, a control character, a
// comma or a double quote written in double quotes with inner quotes doubled. Reading also
// ends an unquoted cell at a blank or control character.
#include <QString>
#include <QStringList>

namespace reports {

QString joinCommaText(const QStringList &cells);
QStringList splitCommaText(const QString &text);

} // namespace reports
