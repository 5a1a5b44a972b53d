#pragma once
// Builds TDF patient headers word by word for the tests.
#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <utility>

namespace tdftest {

inline void putWord(QByteArray &out, quint16 w)
{
    out.append(char(w >> 8));
    out.append(char(w & 0xFF));
}

// Magic, version, length, each tag with its UTF-16 text, terminator; the length counts every word.
inline QByteArray header(std::initializer_list<std::pair<quint16, QString>> fields, quint16 version = 3,
                         quint16 magic = 0xBBBB)
{
    QByteArray body;
    for (const auto &[tag, text] : fields) {
        putWord(body, tag);
        for (QChar c : text)
            putWord(body, c.unicode());
    }
    putWord(body, 0xEEEE);
    QByteArray out;
    putWord(out, magic);
    putWord(out, version);
    putWord(out, quint16(3 + body.size() / 2));
    out += body;
    out += QByteArray("\x00\x70", 2); // end of data: a file without therapy data
    return out;
}

inline QByteArray words(std::initializer_list<quint16> ws)
{
    QByteArray out;
    for (quint16 w : ws)
        putWord(out, w);
    return out;
}

} // namespace tdftest
