#pragma once
// The rows of the patient database as the window shows them, read-only: the file's bytes, each
// cell resolved over its own place in them and ended there by a NUL, and where each cell begins.
// A large database takes a few blocks of memory, not one per cell.
#include <QByteArray>
#include <QByteArrayView>

#include <vector>

#include "shell/core/Mlb2.h"

class PatientRows {
public:
    int rowCount() const { return m_rows; }
    int fieldCount() const { return m_names.count(); }
    // Field p (from 1); empty outside 1..fieldCount.
    QByteArray fieldName(int position) const;
    // The position of the first field of that name; 0 when none has it.
    int fieldIndex(const QByteArray &name) const { return m_names.indexOf(name); }
    // The cell of row r (from 1) at position p (from 1) as stored; empty outside the rows and fields.
    QByteArrayView cell(int row, int position) const
    {
        if (row < 1 || row > m_rows || position < 1 || position > fieldCount())
            return {};
        const char *text = m_bytes.constData() + m_offsets[size_t(row - 1) * size_t(fieldCount()) + size_t(position - 1)];
        return QByteArrayView(text, qstrlen(text));
    }

    void clear();
    // The rows, names and cells of a loaded table.
    void assign(const TMlb2 &table);
    // Reads the table file as loadFromFile would for a table of that shape (flaw what it would
    // note); false, and no rows, where that load would fail.
    bool loadFile(const QString &path, TMlb2Flaw &flaw, const TMlb2Shape &shape = {}, TMlb2Status *status = nullptr);

private:
    class Reader;
    QByteArray m_bytes;
    TMLBStringList m_names;
    int m_rows = 0;
    // Per cell, row by row: where it begins in m_bytes, ended by a NUL (a load leaves none in a cell).
    std::vector<quint32> m_offsets;
};
