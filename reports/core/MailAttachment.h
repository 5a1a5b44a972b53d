#pragma once
// An attachment of the e-mail window: the file on disk and the patient's file it stands for.
// A copy the program made for the document (a deciphered .TEF, data read from a device or a
// card and not saved) travels under the name of the patient's file, never its "~" name.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace data {
class Document;
}

namespace reports {

struct MailAttachment {
    QString source;          // the file read
    QString patientFileName; // the patient's file a copy stands for; empty for a file of its own

    bool isCopy() const { return !patientFileName.isEmpty(); }
    // The document's name: the patient's file, else the source's own name.
    QString documentName() const;
    // The name it travels under, enciphered (".TEF", ".XDF"); empty when it has no enciphered form.
    QString sentName() const;
};

// The attachment lines as attachments, empty lines left out; patientFileName names the
// patient's file of a copy (empty for any other file).
QList<MailAttachment> mailAttachments(const QStringList &lines, const std::function<QString(const QString &)> &patientFileName);
// The attachment lines as attachments, a copy the document made named by copyPatientFileName.
QList<MailAttachment> mailAttachments(const QStringList &lines, const data::Document &document);

// The name of the patient's file that a copy the document made stands for: the deciphered copy
// of a .TEF, or device or card data not saved, under the name Save As would give them; empty for
// any other file.
QString copyPatientFileName(const data::Document &document, const QString &path);

QStringList sentNames(const QList<MailAttachment> &attachments);

} // namespace reports
