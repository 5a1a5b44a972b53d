#pragma once
// File filters written the Windows way ("Text(*.tdf)|*.TDF", pairs of description and
// patterns joined by "|", patterns by ";") as the file dialogs of this system take them.
#include <QString>
#include <QStringList>

namespace platform {

// One Qt name filter per description: "Text (*.tdf *.TDF)". Each pattern is given in lower
// and in upper case, so that a file matches whatever case its name has on a case-sensitive
// file system. A text without "|" counts as its own pattern list.
QStringList qtNameFilters(const QString &windowsFilter);

} // namespace platform
