#include "reports/core/MailAttachment.h"

#include <QFileInfo>

#include "reports/core/AttachmentCipher.h"

namespace reports {

QString MailAttachment::documentName() const
{
    return isCopy() ? patientFileName : QFileInfo(source).fileName();
}

QString MailAttachment::sentName() const
{
    return encipheredName(documentName());
}

QList<MailAttachment> mailAttachments(const QStringList &lines, const std::function<QString(const QString &)> &patientFileName)
{
    QList<MailAttachment> attachments;
    for (const QString &line : lines)
        if (!line.trimmed().isEmpty())
            attachments.append({line, patientFileName ? patientFileName(line) : QString()});
    return attachments;
}

QStringList documentNames(const QList<MailAttachment> &attachments)
{
    QStringList names;
    for (const MailAttachment &a : attachments)
        names << a.documentName();
    return names;
}

QStringList sentNames(const QList<MailAttachment> &attachments)
{
    QStringList names;
    for (const MailAttachment &a : attachments)
        names << a.sentName();
    return names;
}

} // namespace reports
