#include "patients/core/PatientRows.h"

#include <algorithm>

// Takes each row's cells where the parse left them in the file's bytes.
class PatientRows::Reader : public TMlb2CellSink {
public:
    explicit Reader(PatientRows &rows) : m_rows(rows) {}

    void beginRow() override
    {
        if (m_rows.m_rows == 0) {
            // Room for a row a line, found before the first row: the list never moves as it fills.
            const size_t lines = size_t(std::count(m_rows.m_bytes.cbegin(), m_rows.m_bytes.cend(), '\n')) + 1;
            m_rows.m_offsets.reserve(lines * size_t(m_rows.fieldCount()));
            m_bytes = m_rows.m_bytes.data();
        }
        m_first = m_rows.m_offsets.size();
        // A field the row does not give reads the NUL that ends the bytes.
        m_rows.m_offsets.resize(m_first + size_t(m_rows.fieldCount()), quint32(m_rows.m_bytes.size()));
        ++m_rows.m_rows;
    }

    void cell(int field, qsizetype offset, qsizetype size) override
    {
        // The byte after the cell was read already (its separator, or what its resolving left behind).
        m_bytes[offset + size] = '\0';
        m_rows.m_offsets[m_first + size_t(field - 1)] = quint32(offset);
    }

private:
    PatientRows &m_rows;
    char *m_bytes = nullptr;
    size_t m_first = 0;
};

QByteArray PatientRows::fieldName(int position) const
{
    return position >= 1 && position <= fieldCount() ? m_names.at(position) : QByteArray();
}

void PatientRows::clear()
{
    m_bytes.clear();
    m_names.clear();
    m_rows = 0;
    m_offsets.clear();
}

void PatientRows::assign(const TMlb2 &table)
{
    clear();
    m_names = table.fieldNames;
    m_rows = ::rowCount(table);
    const int fields = fieldCount();
    // Each cell with its NUL after one NUL that every cell a row does not give reads.
    qsizetype total = 1;
    for (int r = 1; r <= m_rows; ++r) {
        const TMLBStringList &row = table.rows.at(r);
        for (int p = 1; p <= fields && p <= row.count(); ++p)
            total += row.at(p).size() + 1;
    }
    m_bytes.reserve(total);
    m_bytes.append('\0');
    m_offsets.assign(size_t(m_rows) * size_t(fields), 0);
    size_t k = 0;
    for (int r = 1; r <= m_rows; ++r) {
        const TMLBStringList &row = table.rows.at(r);
        for (int p = 1; p <= fields; ++p, ++k) {
            if (p > row.count())
                continue;
            m_offsets[k] = quint32(m_bytes.size());
            m_bytes.append(row.at(p)).append('\0');
        }
    }
}

bool PatientRows::loadFile(const QString &path, TMlb2Flaw &flaw, const TMlb2Shape &shape, TMlb2Status *status)
{
    clear();
    // The names come first: the reader gives each row as many cells as they are.
    Reader reader(*this);
    if (!loadCellsFromFile(path, m_bytes, m_names, flaw, reader, shape, status)) {
        clear();
        return false;
    }
    return true;
}
