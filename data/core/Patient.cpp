/*
 * Checks the texts typed for a patient and carries a patient between header texts and values.
 * Reading keeps a number or date next to the file's own text wherever the number alone would not
 * give that text back; writing prefers the kept text, so an untouched field leaves as it came. The
 * setters drop the kept text, which is what lets a new value reach the file. Age is worked out
 * from the birth date when there is one, else taken from the age text.
 */
#include "data/core/Patient.h"

#include <cmath>

#include "data/core/PatientRules.h"
#include "platform/core/DateTime.h"
#include "platform/core/TypedDate.h"

namespace data {

using platform::DateTime;

// Digits alone pass the loop, so "+5", "-5" and "5.0" are NotWhole. After it toInt can fail just
// by overflow, which is why that failure counts as OutOfRange: "99999999999" is a whole number,
// but too large.
TypedWhole parseTypedWhole(const QString &text, int min, int max)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {TypedWhole::NotWhole, 0};
    bool ok = false;
    const int value = t.toInt(&ok);
    if (!ok || value < min || value > max)
        return {TypedWhole::OutOfRange, 0};
    return {TypedWhole::Ok, value};
}

// OutOfRange still hands back the date that was read, while NotADate leaves it null; callers must
// look at the status before they use the date.
TypedBirthDate parseTypedBirthDate(const QString &text, const QString &format, const QDate &today)
{
    if (text.trimmed().isEmpty())
        return {};
    const std::optional<QDate> d = platform::parseTypedDate(text, format);
    if (!d)
        return {TypedBirthDate::NotADate, {}};
    if (*d < kFirstBirthDate || *d > today)
        return {TypedBirthDate::OutOfRange, *d};
    return {TypedBirthDate::Ok, *d};
}

namespace {

std::optional<double> numberFromText(const QString &text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString numberText(double v)
{
    return QLocale::c().toString(v, 'g', 15);
}

} // namespace

std::optional<double> heightFromText(const QString &text)
{
    std::optional<double> v = numberFromText(text);
    if (!v)
        return std::nullopt;
    // "1,8" becomes 180 cm. The limits are checked after the conversion, so "4" becomes 400 and is
    // refused.
    if (*v <= 4)
        *v *= 100; // metres
    if (*v < kHeightMinCm || *v > kHeightMaxCm)
        return std::nullopt;
    return v;
}

std::optional<double> weightFromText(const QString &text)
{
    const std::optional<double> v = numberFromText(text);
    if (!v || *v < kWeightMinKg || *v > kWeightMaxKg)
        return std::nullopt;
    return v;
}

std::optional<int> Patient::age(const QDate &today) const
{
    if (birthDate)
        return ageOn(*birthDate, today);
    // An age text that is no whole number from 0 to 130 gives no age here, though ageText still
    // returns it as it stands.
    const TypedWhole read = parseTypedWhole(ageAsRead, 0, kAgeMaxYears);
    if (read.status == TypedWhole::Ok)
        return read.value;
    return std::nullopt;
}

QString Patient::ageText(const QDate &today) const
{
    return birthDate ? QString::number(ageOn(*birthDate, today)) : ageAsRead;
}

std::optional<double> Patient::bodyMassIndex() const
{
    if (!heightCm || !weightKg)
        return std::nullopt;
    // 81 kg at 180 cm gives 81 / (1.8 * 1.8) = 25.
    const double m = *heightCm / 100;
    return *weightKg / (m * m);
}

QString Patient::heightText() const
{
    // The file's text wins over the number: a height read from "1,8" is written back as "1,8"
    // while heightCm holds 180.
    if (!heightAsRead.isEmpty())
        return heightAsRead;
    return heightCm ? numberText(*heightCm) : QString();
}

QString Patient::weightText() const
{
    if (!weightAsRead.isEmpty())
        return weightAsRead;
    return weightKg ? numberText(*weightKg) : QString();
}

void Patient::setHeight(std::optional<int> cm)
{
    // The range is not checked here; the caller does that. The kept text has to go as well, or
    // heightText would go on returning it in place of the new value.
    heightCm = cm ? std::optional<double>(*cm) : std::nullopt;
    heightAsRead.clear();
}

void Patient::setWeight(std::optional<int> kg)
{
    weightKg = kg ? std::optional<double>(*kg) : std::nullopt;
    weightAsRead.clear();
}

void Patient::setBirthDate(std::optional<QDate> date)
{
    // A null date sorts before every valid one, so it ends as no birth date too.
    birthDate = date && *date >= kFirstBirthDate ? date : std::nullopt;
    birthDateAsRead.clear();
}

Patient Patient::fromHeader(const PatientHeader &h, const QString &dateFormat)
{
    Patient p;
    p.name = h.patientName;
    p.firstName = h.firstName;
    p.socialSecurityNumber = h.socialSecurityNumber;
    p.address = h.address;
    p.city = h.city;
    p.phone1 = h.phone1;
    p.phone2 = h.phone2;
    p.sex = h.sex == QLatin1String("M") ? Sex::Male : h.sex == QLatin1String("F") ? Sex::Female : Sex::NotGiven;
    p.insurance = h.insurance;
    p.insuranceNumber = h.insuranceNumber;
    p.employer = h.employer;
    p.physician = h.physician;
    p.hospital = h.hospital;
    p.adminNotes = h.adminNotes;
    p.notes = h.notes;
    p.firmware = h.firmware;
    p.mask = h.mask;
    p.serialNumber = serialNumberFromHeader(h.serialNumber);

    // "2", the whole day of kNoBirthDate, leaves both the date and the kept text empty. Any other
    // text that gives no date from kFirstBirthDate on is kept for writing back.
    if (!h.birthDate.isEmpty()) {
        const std::optional<double> day = birthDateFromHeaderText(h.birthDate, dateFormat);
        const QDate date = day ? DateTime::toDate(*day) : QDate();
        if (date.isValid() && date >= kFirstBirthDate)
            p.birthDate = date;
        else if (!day || !DateTime::equal(std::trunc(*day), std::trunc(kNoBirthDate)))
            p.birthDateAsRead = h.birthDate;
    }
    if (!p.birthDate)
        p.ageAsRead = h.age;
    p.heightCm = heightFromText(h.height);
    // "180" reads as 180 and prints as "180", so nothing is kept; "180.0" prints differently and
    // is kept.
    if (!p.heightCm || numberText(*p.heightCm) != h.height)
        p.heightAsRead = h.height;
    p.weightKg = weightFromText(h.weight);
    if (!p.weightKg || numberText(*p.weightKg) != h.weight)
        p.weightAsRead = h.weight;
    return p;
}

PatientHeader Patient::toHeader(const QDate &today) const
{
    PatientHeader h;
    h.patientName = name;
    h.firstName = firstName;
    h.socialSecurityNumber = socialSecurityNumber;
    // The date goes out as its day number, the form that birthDateFromHeaderText tries first.
    h.birthDate = birthDate ? QString::number(qint64(DateTime::fromDate(*birthDate))) : birthDateAsRead;
    h.address = address;
    h.city = city;
    h.phone1 = phone1;
    h.phone2 = phone2;
    h.age = ageText(today);
    h.sex = sex == Sex::Male ? QStringLiteral("M") : sex == Sex::Female ? QStringLiteral("F") : QString();
    h.height = heightText();
    h.weight = weightText();
    h.insurance = insurance;
    h.insuranceNumber = insuranceNumber;
    h.employer = employer;
    h.physician = physician;
    h.hospital = hospital;
    h.adminNotes = adminNotes;
    h.notes = notes;
    h.firmware = firmware;
    h.mask = mask;
    h.serialNumber = serialNumber;
    return h;
}

QString bodyMassIndexText(double bmi, const QLocale &locale)
{
    // asprintf writes a point whatever the locale, so the replacement finds it.
    QString text = QString::asprintf("%2.1f", bmi);
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}

} // namespace data
