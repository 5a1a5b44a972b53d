/*
 * Converts patient table text between QString and the stored bytes. The encoding is tested for
 * each name and cell separately, so one table may mix UTF-8 with legacy bytes.
 */
#include "patients/core/PatientDbText.h"

#include "platform/core/CodePage.h"
#include "shell/core/Mlb2.h"

namespace patientdb {

namespace {


// Works in place; false means text was UTF-8 already, as plain ASCII is, and stays untouched.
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
    return platform::CodePage::isUtf8(bytes);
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
        // convert stands before marked so that it runs even when a mark was cut; a marked name
        // that is otherwise UTF-8 must still be stored back.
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
            // convert changes its argument, so it gets a copy, which setAt then puts in the row.
            QByteArray text = cell;
            convert(text, legacyCodePage);
            row.setAt(i, text);
            cellChanged = true;
        }
    }
    return changed || cellChanged;
}

} // namespace patientdb
