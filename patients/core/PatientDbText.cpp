#include "patients/core/PatientDbText.h"

#include "platform/core/CodePage.h"
#include "shell/core/Mlb2.h"

namespace patientdb {

namespace {

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF), without allocating.
bool validUtf8(const unsigned char *p, qsizetype n)
{
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else {
            return false;
        }
        if (i + more >= n)
            return false;
        if (p[i + 1] < lo || p[i + 1] > hi)
            return false;
        for (int k = 2; k <= more; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        i += more + 1;
    }
    return true;
}

bool convert(QByteArray &text, int legacyCodePage)
{
    if (isUtf8(text))
        return false;
    text = platform::CodePage::toUnicode(legacyCodePage, text).toUtf8();
    return true;
}

} // namespace

bool isUtf8(QByteArrayView bytes)
{
    return validUtf8(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
}

QByteArray cellBytes(const QString &text)
{
    return text.toUtf8();
}

QString cellText(const QByteArray &cell, int legacyCodePage)
{
    return isUtf8(cell) ? QString::fromUtf8(cell) : platform::CodePage::toUnicode(legacyCodePage, cell);
}

bool convertLegacyCells(TMlb2 &table, int legacyCodePage)
{
    bool changed = false;
    for (int i = 1; i <= fieldCount(table); ++i) {
        QByteArray name = fieldName(table, i);
        // A byte-order mark from an editor is no part of the first name.
        const bool marked = i == 1 && name.startsWith("\xEF\xBB\xBF");
        if (marked)
            name.remove(0, 3);
        if (convert(name, legacyCodePage) || marked) {
            table.fieldNames.setAt(i, name);
            changed = true;
        }
    }
    bool cellChanged = false;
    for (int r = 1; r <= rowCount(table); ++r) {
        TMLBStringList &row = table.rows.at(r);
        for (int i = 1; i <= row.count(); ++i) {
            const QByteArray &cell = row.at(i);
            if (isUtf8(cell))
                continue;
            QByteArray text = cell;
            convert(text, legacyCodePage);
            row.setAt(i, text);
            cellChanged = true;
        }
    }
    return changed || cellChanged;
}

} // namespace patientdb
