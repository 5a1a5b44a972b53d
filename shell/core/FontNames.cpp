#include "shell/core/FontNames.h"

#include <QBuffer>
#include <QFile>

int CodePageOfLocale(int languageId)
{
    const int primary = languageId & 0x3FF;
    const int sub = (languageId >> 10) & 0x3F;
    switch (primary) {
    case 0x11: return 932;                                  // Japanese
    // Chinese: Simplified (the neutral 0x0004, PRC, Singapore) is 936; Taiwan, Hong Kong, Macao and Traditional 950.
    case 0x04: return (sub == 0x00 || sub == 0x02 || sub == 0x04) ? 936 : 950;
    case 0x12: return 949;                                  // Korean
    case 0x19: case 0x22: case 0x23: case 0x02: case 0x2F:  // Russian, Ukrainian, Belarusian, Bulgarian, Macedonian
    case 0x3F: case 0x40: case 0x44: case 0x50:             // Kazakh, Kyrgyz, Tatar, Mongolian
        return 1251;
    case 0x05: case 0x15: case 0x0E: case 0x1B: case 0x24:  // Czech, Polish, Hungarian, Slovak, Slovenian
    case 0x18: case 0x1C:                                   // Romanian, Albanian
        return 1250;
    case 0x08: return 1253;                                 // Greek
    case 0x1F: return 1254;                                 // Turkish
    case 0x0D: return 1255;                                 // Hebrew
    case 0x01: case 0x29: case 0x20: return 1256;           // Arabic, Farsi, Urdu
    case 0x25: case 0x26: case 0x27: return 1257;           // Estonian, Latvian, Lithuanian
    case 0x2A: return 1258;                                 // Vietnamese
    case 0x1E: return 874;                                  // Thai
    case 0x09: case 0x0C: case 0x07: case 0x0A: case 0x1D:  // the Western languages of the table
    case 0x13: case 0x16: case 0x10: case 0x0B: case 0x06:  // ... and Danish, Norwegian, Icelandic,
    case 0x14: case 0x0F: case 0x03: case 0x2D: case 0x36:  // Catalan, Basque, Afrikaans, Indonesian,
    case 0x21: case 0x38: case 0x3E: case 0x41: case 0x56:  // Faroese, Malay, Swahili, Galician
        return 1252;
    default:
        return 0;
    }
}

WindowFont windowFontFor(int codePage)
{
    switch (codePage) {
    case 932:
        // The Japanese name of MS Gothic; a free Japanese Gothic stands in.
        return {QString::fromUtf8("\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF"), 128,
                {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), QStringLiteral("VL Gothic"),
                 QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Droid Sans Fallback")}};
    case 1251:
        return {QStringLiteral("Times New Roman Cyr"), 204,
                {QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Serif"), QStringLiteral("FreeSerif")}};
    default:
        return {QStringLiteral("MS Shell Dlg"), 1, {}};
    }
}

ReportFontSet reportFontSetFor(int codePage)
{
    auto cjk = [](const QString &regular, const QString &encoding) {
        return ReportFontSet{regular + QStringLiteral(",Italic"), regular + QStringLiteral(",Bold"), regular, encoding, 7.0f};
    };
    switch (codePage) {
    case 932: return cjk(QStringLiteral("HeiseiKakuGo-W5"), QStringLiteral("90ms-RKSJ-H"));
    case 936: return cjk(QStringLiteral("STSong-Light"), QStringLiteral("GB-EUC-H"));
    case 949: return cjk(QStringLiteral("HYGoThic-Medium"), QStringLiteral("KSC-EUC-H"));
    case 950: return cjk(QStringLiteral("MHei-Medium"), QStringLiteral("ETen-B5-H"));
    case 1251:
        return {QStringLiteral("timesi8"), QStringLiteral("timesbd8"), QStringLiteral("times8"),
                QStringLiteral("WinAnsiEncoding"), 6.0f};
    default:
        return {QStringLiteral("Times-Italic"), QStringLiteral("Times-Bold"), QStringLiteral("Times-Roman"),
                QStringLiteral("WinAnsiEncoding"), 9.0f};
    }
}

namespace {

// A font file far beyond this is not one we read names from.
constexpr qint64 kMaxFontFileBytes = 64LL * 1024 * 1024;
constexpr int kMaxFullNameBytes = 255;

bool readExact(QIODevice &in, qint64 offset, char *out, qint64 n)
{
    return offset >= 0 && in.seek(offset) && in.read(out, n) == n;
}

quint16 be16(const char *p)
{
    return static_cast<quint16>((static_cast<quint8>(p[0]) << 8) | static_cast<quint8>(p[1]));
}

quint32 be32(const char *p)
{
    return (quint32(be16(p)) << 16) | be16(p + 2);
}

QByteArray fullNameOf(QIODevice &in)
{
    char head[12];
    if (!readExact(in, 0, head, sizeof head))
        return QByteArray();
    const int tableCount = be16(head + 4);
    qint64 nameOffset = -1;
    for (int i = 0; i < tableCount; ++i) {
        char entry[16];
        if (!readExact(in, 12 + 16LL * i, entry, sizeof entry))
            return QByteArray(); // end of the file before a "name" entry
        if (QByteArray(entry, 4) == "name") {
            nameOffset = be32(entry + 8);
            break;
        }
    }
    if (nameOffset < 0)
        return QByteArray();
    char nameHead[6];
    if (!readExact(in, nameOffset, nameHead, sizeof nameHead))
        return QByteArray();
    const int count = be16(nameHead + 2);
    const qint64 stringOffset = be16(nameHead + 4);
    for (int j = 0; j < count; ++j) {
        char rec[12];
        if (!readExact(in, nameOffset + 6 + 12LL * j, rec, sizeof rec))
            return QByteArray();
        const int platformId = be16(rec);
        const int nameId = be16(rec + 6);
        if (platformId != 3 || nameId != 4)
            continue;
        const int length = qMin<int>(be16(rec + 8), kMaxFullNameBytes);
        const qint64 at = nameOffset + stringOffset + be16(rec + 10);
        if (!in.seek(at))
            return QByteArray();
        const QByteArray utf16 = in.read(length); // a short read keeps what the file holds
        QByteArray name;
        for (int k = 1; k < utf16.size(); k += 2)
            name.append(utf16.at(k));
        return name;
    }
    return QByteArray();
}

} // namespace

QString symbolFontResource()
{
    return QStringLiteral(":/fontsex");
}

QByteArray trueTypeFullName(const QByteArray &font)
{
    QBuffer buffer;
    buffer.setData(font);
    if (!buffer.open(QIODevice::ReadOnly))
        return QByteArray();
    return fullNameOf(buffer);
}

QByteArray trueTypeFullNameOfFile(const QString &path)
{
    QFile file;
    if (platform::openForReading(file, path) || file.size() > kMaxFontFileBytes)
        return QByteArray();
    return fullNameOf(file);
}
