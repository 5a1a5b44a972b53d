// STAND-IN for the whole-file cipher of .TEF files, to be replaced by it: a reversible
// keyed transform with the same calling form, so that attachments can be enciphered and
// read back until the real cipher is linked in. Nothing outside this file knows its format.
#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>

#include "reports/core/AttachmentCipher.h"

namespace reports {

namespace {

const QByteArray kStandInMagic = QByteArrayLiteral("TEF-STAND-IN\n");

QByteArray keyStream(const QString &password, qsizetype length)
{
    QByteArray stream;
    QByteArray block = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256);
    while (stream.size() < length) {
        stream += block;
        block = QCryptographicHash::hash(block + password.toUtf8(), QCryptographicHash::Sha256);
    }
    return stream.left(length);
}

} // namespace

CipherStatus tefFileTransform(bool encipher, const QString &source, const QString &target, const QString &password)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return CipherStatus::SourceUnreadable;
    QByteArray data = in.readAll();
    if (!encipher) {
        if (!data.startsWith(kStandInMagic))
            return CipherStatus::SourceUnreadable;
        data.remove(0, kStandInMagic.size());
    }
    const QByteArray key = keyStream(password, data.size());
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(data.at(i) ^ key.at(i));
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return CipherStatus::TargetUnwritable;
    if (encipher)
        out.write(kStandInMagic);
    out.write(data);
    return out.commit() ? CipherStatus::Ok : CipherStatus::TargetUnwritable;
}

} // namespace reports
