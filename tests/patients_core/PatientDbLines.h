#pragma once
// Lines of the patient database file as the program writes them, and files put and read whole,
// for the tests to build databases from and compare them.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <optional>

#include <initializer_list>
#include <utility>

#include "patients/core/PatientDbColumns.h"

namespace dbtest {

inline const QByteArray kHeaderLine =
    "#;1;PI_LASTNAME;PI_NAME;PI_DATE_OF_BIRTH;PI_ID;PI_STREET;PI_CITY;PI_PHONE1;PI_PHONE2;PI_AGE;PI_SEX;"
    "PI_HEIGHT;PI_WEIGHT;AI_INSURANCE_COMPANY;AI_INSURANCE_NUMBER;AI_EMPLOYER;AI_PHYSICIAN;AI_HOSPITAL;"
    "AI_ADMISSION_NOTE;AI_MACHINE;MASKTYPE;SERIALNO;FOLDER\r\n";

// One file line of `count` cells, the given positions filled.
inline QByteArray line(std::initializer_list<std::pair<int, QByteArray>> cells, int count = PatientDbColumns::kCount)
{
    QList<QByteArray> out(count);
    for (const auto &[position, text] : cells)
        out[position - 1] = text;
    return out.join(';') + "\r\n";
}

// The file's bytes, "<missing>" for no file.
inline QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The file at path replaced by bytes, or removed for none.
inline void put(const QString &path, const std::optional<QByteArray> &bytes)
{
    QFile::remove(path);
    if (!bytes)
        return;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(*bytes);
}

} // namespace dbtest
