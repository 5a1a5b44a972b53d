/*
 * Turns the attachment lines of an e-mail into file and name pairs and works out the name each one
 * is sent under. The document decides which paths are its own copies; such a path gets the
 * patient's file name, and another keeps its own. The enciphered name is derived from that choice
 * on request, not stored.
 */
#include "reports/core/MailAttachment.h"

#include <QFileInfo>

#include "data/core/Document.h"
#include "data/core/DocumentFileNames.h"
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

QList<MailAttachment> mailAttachments(const QStringList &lines, const data::Document &document)
{
    return mailAttachments(lines, [&document](const QString &path) { return copyPatientFileName(document, path); });
}

QString copyPatientFileName(const data::Document &document, const QString &path)
{
    // Tested first, since an empty path would equal a document path that is empty too.
    if (path.isEmpty())
        return QString();
    if (path == document.state().decipheredFile)
        return data::decipheredPatientFileName(path);
    // Device or card data not saved travel under the name Save As would give them.
    if (path == document.state().deviceDataFile)
        return data::saveAsProposedName(document.patient().name, document.patient().serialNumber) + QStringLiteral(".TDF");
    return QString();
}

// One name per attachment in the same order, empty names included, so positions in both lists
// match.
QStringList sentNames(const QList<MailAttachment> &attachments)
{
    QStringList names;
    for (const MailAttachment &a : attachments)
        names << a.sentName();
    return names;
}

} // namespace reports
