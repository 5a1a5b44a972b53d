#include "patients/core/NewPatientFile.h"

#include <QtEndian>

#include "data/core/DocumentFileNames.h"
#include "data/core/PatientHeaderTag.h"
#include "data/core/PatientRules.h"
#include "data/core/TdfCodec.h"
#include "data/core/TdfFormat.h"

namespace NewPatientFile {

namespace {

void appendWord(QByteArray &out, quint16 word)
{
    out.append(char(word >> 8));
    out.append(char(word & 0xFF));
}

} // namespace

NameProblem lastNameProblem(const QString &lastName)
{
    if (lastName.isEmpty())
        return NameProblem::Empty;
    if (lastName.contains(QLatin1String("..")))
        return NameProblem::DotDot;
    for (QChar c : lastName) {
        if (data::isFileNameCharacter(c))
            return NameProblem::PathCharacter;
        if (c.category() == QChar::Other_Control)
            return NameProblem::ControlCharacter;
    }
    return NameProblem::None;
}

QString proposedFileName(const QString &lastName, const QString &serialNumber)
{
    return data::saveAsProposedName(lastName, serialNumber);
}

data::Patient newPatient(data::Patient typed)
{
    // The form shows "Not Given" there, a placeholder, never a value.
    typed.firmware.clear();
    typed.serialNumber.clear();
    typed.notes.clear();
    return typed;
}

std::optional<QByteArray> encode(const data::PatientHeader &header)
{
    QByteArray out;
    appendWord(out, data::kTdfMagic);
    appendWord(out, data::kTdfVersion);
    appendWord(out, 0); // the length, set below
    for (data::PatientHeaderTag tag : data::kPatientHeaderWriteOrder) {
        // The notes belong to a document with therapy data; a new patient has none.
        if (tag == data::PatientHeaderTag::Notes)
            continue;
        appendWord(out, quint16(tag));
        if (const QString *text = header.field(quint16(tag)))
            for (QChar c : data::headerSafeText(*text))
                appendWord(out, c.unicode());
        if (out.size() / 2 >= kMaxHeaderWords)
            return std::nullopt;
    }
    appendWord(out, data::kTdfHeaderEnd);
    qToBigEndian(quint16(out.size() / 2), out.data() + 4);
    // The end-of-data marker of a body without compliance, detail or breath data.
    out.append(char(data::kTdfEndOfData & 0xFF));
    out.append(char(data::kTdfEndOfData >> 8));
    return out;
}

WriteStatus write(const QString &path, const data::PatientHeader &header)
{
    const std::optional<QByteArray> bytes = encode(header);
    if (!bytes)
        return WriteStatus::TooLong;
    // The new patient's file is the clinic's: its group may open it as the umask lets it.
    return data::writeBytesAtomically(path, *bytes, platform::kSavedFile) == data::TdfStatus::Ok ? WriteStatus::Ok : WriteStatus::WriteFailed;
}

} // namespace NewPatientFile
