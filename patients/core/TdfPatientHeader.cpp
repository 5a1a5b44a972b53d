#include "patients/core/TdfPatientHeader.h"

#include <QFile>

#include "platform/core/FileAccess.h"

#include <algorithm>

namespace {

quint16 wordAt(const QByteArray &bytes, qsizetype index)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData()) + index * 2;
    return static_cast<quint16>((p[0] << 8) | p[1]);
}

} // namespace

int readTdfPatientHeaderBytes(const QByteArray &bytes, PatientHeaderFields &lines)
{
    lines.clear();
    // Words missing from a short file read as 0, so an empty file fails the magic word.
    QByteArray lead = bytes.left(6);
    if (lead.size() < 6)
        lead.append(6 - lead.size(), '\0');
    if (wordAt(lead, 0) != kTdfHeaderMagic)
        return kTdfHeaderBadMagic;
    if (wordAt(lead, 1) > kTdfHeaderMaxVersion)
        return kTdfHeaderVersionTooHigh;
    const qsizetype length = wordAt(lead, 2);
    const qsizetype words = std::min<qsizetype>(length, bytes.size() / 2);

    bool collecting = false;
    PatientHeaderField field;
    QString text;
    for (qsizetype k = 3; k < words; ++k) {
        const quint16 w = wordAt(bytes, k);
        if (w >= 0xFF00) {
            if (collecting)
                lines.append({field.tag, text});
            field.tag = w;
            text.clear();
            collecting = true;
        } else if (w == kTdfHeaderEnd) {
            if (collecting)
                lines.append({field.tag, text});
            collecting = false;
        } else if (collecting) {
            text.append(QChar(w));
        }
    }
    return static_cast<int>(words);
}

int ReadTdfPatientHeader(const QString &path, PatientHeaderFields &lines)
{
    lines.clear();
    // Only regular files: a pipe or device named like a data file would block or never end.
    QFile file;
    if (platform::openForReading(file, path))
        return kTdfHeaderOpenFailed;
    const QByteArray lead = file.read(6);
    // The length word bounds the read: at most 65,535 words.
    const qint64 length = lead.size() >= 6 ? ((uchar(lead[4]) << 8) | uchar(lead[5])) : 0;
    const QByteArray rest = length > 3 ? file.read((length - 3) * 2) : QByteArray();
    return readTdfPatientHeaderBytes(lead + rest, lines);
}
