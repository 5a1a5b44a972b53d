/*
 * Maps header tags to the text fields of a patient header, reads the fields from "tag=text" lines
 * and writes them back in the fixed order. Both directions go through field(), so a new tag needs
 * its case there as well as a place in the write order. headerSafeText works apart from these: it
 * prepares a text so that none of its code units is reserved by the header.
 */
#include "data/core/PatientHeader.h"

namespace data {

QString *PatientHeader::field(quint16 tag)
{
    switch (PatientHeaderTag(tag)) {
    case PatientHeaderTag::FirstName: return &firstName;
    case PatientHeaderTag::SocialSecurityNumber: return &socialSecurityNumber;
    case PatientHeaderTag::BirthDate: return &birthDate;
    case PatientHeaderTag::Address: return &address;
    case PatientHeaderTag::City: return &city;
    case PatientHeaderTag::Phone1: return &phone1;
    case PatientHeaderTag::Phone2: return &phone2;
    case PatientHeaderTag::Age: return &age;
    case PatientHeaderTag::Sex: return &sex;
    case PatientHeaderTag::Height: return &height;
    case PatientHeaderTag::Weight: return &weight;
    case PatientHeaderTag::Separator: return nullptr;
    case PatientHeaderTag::Insurance: return &insurance;
    case PatientHeaderTag::InsuranceNumber: return &insuranceNumber;
    case PatientHeaderTag::Employer: return &employer;
    case PatientHeaderTag::Physician: return &physician;
    case PatientHeaderTag::Hospital: return &hospital;
    case PatientHeaderTag::AdminNotes: return &adminNotes;
    case PatientHeaderTag::Notes: return &notes;
    case PatientHeaderTag::Firmware: return &firmware;
    case PatientHeaderTag::PatientName: return &patientName;
    case PatientHeaderTag::Mask: return &mask;
    case PatientHeaderTag::SerialNumber: return &serialNumber;
    }
    // Tags outside the enum end here, as the switch has no default.
    return nullptr;
}

const QString *PatientHeader::field(quint16 tag) const
{
    // The cast is sound because the other overload just picks an address and changes nothing.
    return const_cast<PatientHeader *>(this)->field(tag);
}

QString PatientHeader::value(PatientHeaderTag tag) const
{
    const QString *f = field(quint16(tag));
    return f ? *f : QString();
}

PatientHeader PatientHeader::fromLines(const QStringList &lines)
{
    PatientHeader header;
    // The low byte is enough as index because the known tags all lie in 0xFF00 to 0xFFFF and
    // differ in it: 0xFF01 uses entry 1. A tag with another high byte could collide.
    bool seen[256] = {};
    for (const QString &line : lines) {
        // The first "=" splits the line, so the text may hold more of them: "65281=a=b" sets the
        // first name to "a=b". A line without one is a bare tag with an empty text.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QStringView tagText = eq < 0 ? QStringView(line) : QStringView(line).left(eq);
        bool ok = false;
        const uint tag = tagText.toUInt(&ok);
        // Without the upper limit the cast below would wrap: 130817 would pass for 65281.
        if (!ok || tag > 0xFFFF)
            continue;
        QString *f = header.field(quint16(tag));
        if (!f || seen[tag & 0xFF])
            continue;
        seen[tag & 0xFF] = true;
        *f = eq < 0 ? QString() : line.mid(eq + 1);
    }
    return header;
}

QStringList PatientHeader::toLines() const
{
    QStringList lines;
    // Empty fields get a line too, such as "65281=".
    for (PatientHeaderTag tag : kPatientHeaderWriteOrder)
        if (const QString *f = field(quint16(tag)))
            lines << QString::number(quint16(tag)) + QLatin1Char('=') + *f;
    return lines;
}

QString headerSafeText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (!isHeaderReservedUnit(c.unicode())) {
            out += c;
            continue;
        }
        // U+FF21 becomes "A". 0xEEEE has no other form, stays reserved and ends as "?".
        const QString compat = QString(c).normalized(QString::NormalizationForm_KC);
        bool carried = !compat.isEmpty();
        for (QChar k : compat)
            carried = carried && !isHeaderReservedUnit(k.unicode());
        out += carried ? compat : QStringLiteral("?");
    }
    return out;
}

} // namespace data
