#include "shell/core/MenuAccelerators.h"

#include <QSet>

namespace shell {

namespace {

// A letter or digit that a keyboard of the script's own layout types with one key.
bool isKeyboardLetter(QChar c)
{
    if (!c.isLetterOrNumber())
        return false;
    switch (c.script()) {
    case QChar::Script_Latin:
    case QChar::Script_Cyrillic:
    case QChar::Script_Greek:
        return true;
    case QChar::Script_Common: // digits, and not the Japanese long-vowel mark
        return c.isDigit() || c.unicode() < 128;
    default:
        return false;
    }
}

// The marked letter of a caption (lower case), or a null character; fixes lone ampersands.
QChar markedLetter(QString &caption)
{
    QChar marked;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        const QChar next = i + 1 < caption.size() ? caption.at(i + 1) : QChar();
        if (next == QLatin1Char('&')) {
            ++i;
        } else if (marked.isNull() && isKeyboardLetter(next)) {
            marked = next.toLower();
            ++i;
        } else {
            caption.insert(i, QLatin1Char('&'));
            ++i;
        }
    }
    return marked;
}

// Index of the first letter of text (shown text, ampersands doubled) not in used, or -1.
qsizetype firstFreeLetter(const QString &text, const QSet<QChar> &used)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        if (isKeyboardLetter(text.at(i)) && !used.contains(text.at(i).toLower()))
            return i;
    }
    return -1;
}

} // namespace

QString shownCaption(const QString &caption)
{
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&')) {
            if (i + 1 >= caption.size())
                break;
            ++i;
        }
        shown += caption.at(i);
    }
    return shown;
}

QString plainCaption(const QString &caption)
{
    QString c = caption;
    if (c.size() >= 4 && c.endsWith(QLatin1Char(')')) && c.at(c.size() - 4) == QLatin1Char('(') &&
        c.at(c.size() - 3) == QLatin1Char('&'))
        c.chop(4);
    return shownCaption(c);
}

QStringList withAccelerators(const QStringList &captions, const QStringList &fallbacks)
{
    QStringList out = captions;
    QSet<QChar> used;
    QList<bool> marked(out.size(), false);
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar letter = markedLetter(out[i]);
        if (!letter.isNull()) {
            used.insert(letter);
            marked[i] = true;
        }
    }
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (marked[i] || shownCaption(out[i]).trimmed().isEmpty())
            continue;
        const qsizetype at = firstFreeLetter(out[i], used);
        if (at >= 0) {
            used.insert(out[i].at(at).toLower());
            out[i].insert(at, QLatin1Char('&'));
            continue;
        }
        // Only letters no key types: borrow an ASCII letter, the way such menus are written.
        QString pool = i < fallbacks.size() ? shownCaption(fallbacks.at(i)) : QString();
        pool += QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        for (QChar c : pool) {
            if (c.unicode() < 128 && c.isLetter() && !used.contains(c.toLower())) {
                used.insert(c.toLower());
                out[i] += QStringLiteral("(&") + c.toUpper() + QLatin1Char(')');
                break;
            }
        }
    }
    return out;
}

QString plainMenuCaption(const QString &caption)
{
    // The letter marked and a "(&X)" added do not show in the plain caption; only the doubling of
    // a lone ampersand does, and that depends on the caption alone.
    return plainCaption(withAccelerators({caption}).constFirst());
}

} // namespace shell
