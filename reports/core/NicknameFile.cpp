/*
 * Reads nickname files into address and name pairs and adds them to the import's list. The lines
 * of the base file and of the folder's files are joined into one run of words, which is walked
 * backwards from address to address. The words between two addresses describe the later one, so
 * line ends play no part once the words are split.
 */
#include "reports/core/NicknameFile.h"

#include <QDir>
#include <QFileInfo>

#include "reports/core/CommaText.h"
#include "reports/core/EmailRecipients.h"
#include "reports/core/PrivateTextFile.h"

namespace reports {

namespace {

bool holdsAt(const QString &word)
{
    return word.contains(QLatin1Char('@'));
}

QString bareAddress(QString word)
{
    word = word.trimmed();
    if (word.startsWith(QLatin1Char('<')))
        word.remove(0, 1);
    if (word.endsWith(QLatin1Char('>')))
        word.chop(1);
    return word;
}

} // namespace

QList<QPair<QString, QString>> parseNicknames(const QStringList &lines)
{
    QStringList kept;
    for (const QString &line : lines)
        if (!line.startsWith(QLatin1String("note ")))
            kept << line;
    const QStringList words = splitCommaText(kept.join(QStringLiteral("\r\n")));

    QList<QPair<QString, QString>> found;
    for (qsizetype i = words.size() - 1; i >= 0; --i) {
        if (!holdsAt(words.at(i)))
            continue;
        // Back to the nearest earlier address, or to the first word.
        qsizetype stop = i - 1;
        // Ends at word 0 without testing it, so whether an address stands there is asked below.
        while (stop > 0 && !holdsAt(words.at(stop)))
            --stop;
        if (stop < 0)
            stop = 0;
        const bool stoppedAtAddress = stop < i && holdsAt(words.at(stop));
        // k counts the words after stop, the address included. For "alias ann Ann Lee <address>"
        // at the start, i is 4 and stop 0, so k is 4: word 1 is the nickname and words 2 and 3 the
        // name. Further on, stop is the previous address and "alias" is counted too, hence the
        // step down.
        qsizetype k = i - stop;
        if (k >= 1 && words.at(i - (k - 1)) == QLatin1String("alias"))
            --k;
        QString nickname;
        if (k >= 1) {
            nickname = words.at(i - (k - 1));
            // With k at 1 the word taken is the address itself; right after another address it
            // must not serve as a nickname.
            if (holdsAt(nickname) && stoppedAtAddress)
                nickname.clear();
        }
        QString name;
        for (qsizetype w = i - (k - 2); w < i; ++w)
            name += QLatin1Char(' ') + words.at(w);
        name = name.trimmed();
        if (name.isEmpty())
            name = nickname;
        found.append({bareAddress(words.at(i)), name});
    }
    return found;
}

NicknameStatus readNicknameFolder(QStringList &entries, const QString &dataFolder, int codePage)
{
    const QDir folder(dataFolder);
    const QString base = folder.filePath(QStringLiteral("nndbase.txt"));
    if (!QFileInfo(base).isFile())
        return NicknameStatus::BaseFileMissing;
    QStringList lines = readTextLines(base, codePage);
    const QDir nicknames(folder.filePath(QStringLiteral("NickName")));
    // A missing folder lists no files, so the base file's lines stand alone.
    for (const QFileInfo &file : nicknames.entryInfoList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name))
        lines += readTextLines(file.filePath(), codePage);
    for (const auto &[address, name] : parseNicknames(lines))
        addImportedEntry(entries, address, name);
    return NicknameStatus::Ok;
}

} // namespace reports
