#pragma once
// The nickname files of a mail program's data folder ("nndbase.txt" and the "*.txt" files of
// its "NickName" folder): lines "alias <nickname> <words of a name> <address>...", "note"
// lines beside them.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace reports {

// (address, name) pairs in the order the walk from the last word to the first finds them.
QList<QPair<QString, QString>> parseNicknames(const QStringList &lines);

enum class NicknameStatus { Ok, BaseFileMissing };

// Adds the entries of a data folder's nickname files to the import's working list; the
// base file must be there, the "NickName" folder may be missing.
NicknameStatus readNicknameFolder(QStringList &entries, const QString &dataFolder, int codePage);

} // namespace reports
