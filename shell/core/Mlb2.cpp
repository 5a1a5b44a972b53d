#include "shell/core/Mlb2.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/core/FileAccess.h"
#include "shell/core/LikeMatcher.h"
#include "shell/core/TextLikeMatcher.h"
#include "shell/core/MlbText.h"

namespace {

using Byte = unsigned char;

constexpr char kLineEnd = '\n';
constexpr char kCr = '\r';
constexpr char kEndOfFile = 0x1A;

void setStatus(TMlb2Status *status, TMlb2Status value)
{
    if (status)
        *status = value;
}

bool rowExists(const TMlb2 &table, int r)
{
    return r >= 1 && r <= table.rows.count();
}

// The cell of field i in row r; empty when either does not exist.
QByteArray cellAt(const TMlb2 &table, int i, int r)
{
    if (!rowExists(table, r))
        return QByteArray();
    return table.rows.getAt(r)->getAt(i);
}

QByteArray foldedCopy(QByteArray text)
{
    toUpperAscii(text);
    return text;
}

// A name as read: "\n" gives an LF, "\\" one backslash, any other backslash stays.
QByteArray decodeName(const QByteArray &raw)
{
    if (!raw.contains('\\'))
        return raw;
    QByteArray out;
    out.reserve(raw.size());
    for (qsizetype k = 0; k < raw.size(); ++k) {
        const char c = raw[k];
        if (c == '\\' && k + 1 < raw.size() && (raw[k + 1] == 'n' || raw[k + 1] == '\\')) {
            out.append(raw[k + 1] == 'n' ? kLineEnd : '\\');
            ++k;
        } else {
            out.append(c);
        }
    }
    return out;
}

struct ParsedTable {
    TMLBStringList names;
    TMLBStringList types;
    TMLBList rows;
    TMlb2Flaw flaw;
};

// Keeps each cell as a copy of its own in a table's rows.
class RowsSink : public TMlb2CellSink {
public:
    RowsSink(TMLBList &rows, const QByteArray &bytes, int fields) : m_rows(rows), m_bytes(bytes), m_fields(fields) {}

    void beginRow() override
    {
        m_row = &m_rows.appendRow();
        m_row->reserve(m_fields);
        for (int k = 0; k < m_fields; ++k)
            m_row->append();
    }

    void cell(int field, qsizetype offset, qsizetype size) override
    {
        // A copy at the cell's own size, none for an empty cell.
        if (size > 0)
            m_row->setAt(field, QByteArray(m_bytes.constData() + offset, size));
    }

private:
    TMLBList &m_rows;
    const QByteArray &m_bytes;
    int m_fields;
    TMLBStringList *m_row = nullptr;
};

// Reads a flat table's bytes: the header line, then the rows. A 0x1A is a byte like any other
// except in the run that ends the file (the old end-of-file mark), and a backslash before a line
// end stays a backslash: neither may cut the table, since writing it back would lose the rest.
// Cells are resolved in place: a cell's bytes, escapes resolved and CRs left out, are written over
// its own bytes as read (never longer), so that each is handed on as a place in the bytes.
class FlatTableReader {
public:
    // Bytes that are only counted are never written.
    FlatTableReader(const QByteArray &bytes, char separator, const TMlb2Shape &shape = {})
        : FlatTableReader(bytes.constData(), bytes.size(), separator, shape)
    {
    }
    FlatTableReader(QByteArray &bytes, char separator, const TMlb2Shape &shape)
        : FlatTableReader(bytes.data(), bytes.size(), separator, shape)
    {
        m_out = bytes.data();
    }

    bool atEnd() const { return m_pos >= m_end; }
    const TMlb2Flaw &flaw() const { return m_flaw; }
    int rowsRead() const { return m_rows; }
    int fields() const { return m_fields; }

    // Header: every separator ends a name, escaped or not.
    TMlb2Status header(TMLBStringList &names)
    {
        QByteArray raw;
        bool held = false;
        bool ended = false;
        auto addName = [&] {
            QByteArray name = decodeName(raw);
            if (name.size() > kMlb2MaxTextBytes) {
                noteFlaw(TMlb2Flaw::Kind::LongText);
                name.truncate(kMlb2MaxTextBytes);
            }
            names.append(name);
            raw.clear();
        };
        while (m_pos < m_end) {
            const char c = static_cast<char>(m_p[m_pos++]);
            if (c == kCr)
                continue;
            held = true;
            if (c == kLineEnd) {
                ended = true;
                break;
            }
            if (c == 0) {
                noteFlaw(TMlb2Flaw::Kind::NulByte);
                continue;
            }
            if (c == m_separator) {
                if (names.count() >= kMlb2MaxFields)
                    return TMlb2Status::TooManyFields;
                addName();
                continue;
            }
            raw.append(c);
        }
        if (held) {
            if (names.count() >= kMlb2MaxFields)
                return TMlb2Status::TooManyFields;
            addName();
        }
        if (m_shape.columns && !m_shape.columns(names))
            noteLineFlaw(0, m_pos, TMlb2Flaw::Kind::NotColumns);
        if (ended)
            ++m_line;
        m_fields = names.count();
        return TMlb2Status::Ok;
    }

    // One row up to its line end; CRs are skipped, and CRs alone before the end of the file make no row.
    // Without a sink (or without bytes to write) the row is only counted: its cells are passed over.
    TMlb2Status row(TMlb2CellSink *sink)
    {
        if (!m_out)
            sink = nullptr;
        bool started = false;
        int field = 0;
        bool escape = false;
        bool ended = false;
        const qsizetype lineStart = m_pos;
        m_cellStart = m_w = m_pos;
        // A row the writer would have given a cell for every name: only an empty line holds none.
        auto checkWhole = [&] {
            if (m_shape.wholeRows && field < m_fields && heldByte(lineStart, m_pos))
                noteLineFlaw(lineStart, m_pos, TMlb2Flaw::Kind::MissingCells);
        };
        auto storeCell = [&] {
            if (sink) {
                if (field < m_fields)
                    sink->cell(field + 1, m_cellStart, m_w - m_cellStart);
                else if (m_w > m_cellStart)
                    noteFlaw(TMlb2Flaw::Kind::ExtraCells);
            }
            ++field;
            m_cellStart = m_w = m_pos;
        };
        auto endLine = [&] {
            storeCell();
            checkWhole();
            ++m_line;
            ended = true;
        };
        while (m_pos < m_end) {
            const Byte b = m_p[m_pos];
            if (b == Byte(kCr)) {
                ++m_pos;
                continue;
            }
            if (!started) {
                started = true;
                m_cells += m_fields;
                if (m_cells > kMlb2MaxCells || m_rows >= kMlb2MaxRows)
                    return TMlb2Status::TooManyCells;
                ++m_rows;
                if (sink)
                    sink->beginRow();
            }
            if (escape) {
                escape = false;
                ++m_pos;
                if (b == 0) {
                    noteFlaw(TMlb2Flaw::Kind::NulByte);
                    continue;
                }
                if (b == Byte(kLineEnd)) {
                    // The writer never puts a backslash before a line end: it is the cell's last byte.
                    if (sink)
                        appendByte('\\');
                    endLine();
                    break;
                }
                if (sink)
                    appendByte((b == 'n' || b == 'N') ? kLineEnd : static_cast<char>(b));
                continue;
            }
            if (!m_special[b]) {
                // A run of ordinary bytes goes in at once.
                const qsizetype start = m_pos;
                while (m_pos < m_end && !m_special[m_p[m_pos]])
                    ++m_pos;
                if (sink)
                    appendRun(start, m_pos - start);
                continue;
            }
            ++m_pos;
            if (b == '\\') {
                escape = true;
            } else if (b == 0) {
                noteFlaw(TMlb2Flaw::Kind::NulByte);
            } else if (b == Byte(m_separator)) {
                storeCell();
            } else if (b == Byte(kLineEnd)) {
                endLine();
                break;
            }
        }
        if (started && !ended) {
            // The end of the file ends a last line as a line end would; a lone final backslash stays.
            if (escape && sink)
                appendByte('\\');
            storeCell();
            checkWhole();
        }
        return TMlb2Status::Ok;
    }

private:
    FlatTableReader(const char *bytes, qsizetype size, char separator, const TMlb2Shape &shape)
        : m_p(reinterpret_cast<const Byte *>(bytes)), m_end(size), m_separator(separator), m_shape(shape)
    {
        while (m_end > 0 && m_p[m_end - 1] == Byte(kEndOfFile))
            --m_end;
        for (Byte b : {Byte(kCr), Byte(kLineEnd), Byte('\\'), Byte(0), Byte(separator)})
            m_special[b] = true;
    }

    void noteFlaw(TMlb2Flaw::Kind kind)
    {
        if (m_flaw.whole())
            m_flaw = {kind, m_line};
    }

    // Whether the bytes from..to (one line as read) hold a byte beside CRs and the line end.
    bool heldByte(qsizetype from, qsizetype to) const
    {
        for (qsizetype k = from; k < to; ++k)
            if (m_p[k] != Byte(kCr) && m_p[k] != Byte(kLineEnd))
                return true;
        return false;
    }

    // A line not of the shape: one whose cells a spreadsheet's commas or tabs separate, where the
    // table's separator stands nowhere in it, says so. The bytes from..to are the line as read
    // (a resolved cell lies over its own bytes and keeps every comma and tab).
    void noteLineFlaw(qsizetype from, qsizetype to, TMlb2Flaw::Kind kind)
    {
        if (!m_flaw.whole())
            return;
        char other = 0;
        for (qsizetype k = from; k < to; ++k) {
            const Byte b = m_p[k];
            if (b == Byte(m_separator))
                return noteFlaw(kind);
            if (!other && (b == ',' || b == '\t'))
                other = char(b);
        }
        m_flaw = {other ? TMlb2Flaw::Kind::OtherSeparator : kind, m_line, other, m_separator};
    }

    // The room the current cell has left under the length bound; a cut is noted.
    qsizetype roomFor(qsizetype len)
    {
        const qsizetype room = kMlb2MaxTextBytes - (m_w - m_cellStart);
        if (len > room)
            noteFlaw(TMlb2Flaw::Kind::LongText);
        return std::max<qsizetype>(0, std::min(len, room));
    }

    // The bytes read at start go on the cell; they lie at or after the place they go to.
    void appendRun(qsizetype start, qsizetype len)
    {
        // A cell that holds nothing yet begins where its bytes lie (after CRs passed over).
        if (m_w == m_cellStart)
            m_cellStart = m_w = start;
        const qsizetype n = roomFor(len);
        if (n > 0 && start != m_w)
            std::memmove(m_out + m_w, m_out + start, size_t(n));
        m_w += n;
    }

    // A byte an escape stands for: at least the escape's backslash was read before its place.
    void appendByte(char c)
    {
        if (roomFor(1) > 0)
            m_out[m_w++] = c;
    }

    const Byte *m_p;
    char *m_out = nullptr;
    qsizetype m_end = 0;
    qsizetype m_pos = 0;
    char m_separator;
    TMlb2Shape m_shape;
    std::array<bool, 256> m_special{};
    int m_fields = 0;
    qint64 m_cells = 0;
    int m_rows = 0;
    qint64 m_line = 1;
    TMlb2Flaw m_flaw;
    qsizetype m_cellStart = 0; // where the current cell's bytes begin
    qsizetype m_w = 0;         // where its next byte goes
};

// Reads the header and hands every row's cells to the sink the factory makes for the header's fields.
template <typename MakeSink>
TMlb2Status parseFlatCells(QByteArray &bytes, char separator, const TMlb2Shape &shape, TMLBStringList &names,
                           TMlb2Flaw &flaw, MakeSink makeSink)
{
    FlatTableReader reader(bytes, separator, shape);
    if (const TMlb2Status status = reader.header(names); status != TMlb2Status::Ok)
        return status;
    auto &&sink = makeSink(reader.fields());
    while (!reader.atEnd())
        if (const TMlb2Status status = reader.row(&sink); status != TMlb2Status::Ok)
            return status;
    flaw = reader.flaw();
    return TMlb2Status::Ok;
}

TMlb2Status parseFlatTable(QByteArray &bytes, char separator, const TMlb2Shape &shape, ParsedTable &out)
{
    const TMlb2Status status = parseFlatCells(bytes, separator, shape, out.names, out.flaw, [&](int fields) {
        return RowsSink(out.rows, bytes, fields);
    });
    if (status != TMlb2Status::Ok)
        return status;
    for (int k = 0; k < out.names.count(); ++k)
        out.types.append(QByteArrayLiteral("STRING"));
    return TMlb2Status::Ok;
}

// The rows the parse above would give, read the same way but with no cell kept.
TMlb2Status countFlatTableRows(const QByteArray &bytes, char separator, int &rows)
{
    FlatTableReader reader(bytes, separator);
    TMLBStringList names;
    rows = 0;
    if (const TMlb2Status status = reader.header(names); status != TMlb2Status::Ok)
        return status;
    while (!reader.atEnd()) {
        if (const TMlb2Status status = reader.row(nullptr); status != TMlb2Status::Ok)
            return status;
    }
    rows = reader.rowsRead();
    return TMlb2Status::Ok;
}

// Cells escape LF, backslash and the separator; every other byte, 0x1A included, is written as it is.
void appendEscaped(QByteArray &out, const QByteArray &text, char separator, bool escapeSeparator)
{
    const char *p = text.constData();
    const qsizetype n = text.size();
    auto plain = [&](char c) { return c != kLineEnd && c != '\\' && !(escapeSeparator && c == separator); };
    qsizetype k = 0;
    while (k < n) {
        const qsizetype start = k;
        while (k < n && plain(p[k]))
            ++k;
        out.append(p + start, k - start);
        if (k == n)
            break;
        const char c = p[k++];
        if (c == kLineEnd)
            out.append("\\n", 2);
        else if (c == '\\')
            out.append("\\\\", 2);
        else if (c == separator)
            out.append('\\').append(c);
    }
}

// Hoare-partition quicksort of positions lo..hi (from 0), exchanging keys and rows together.
void quickSort(std::vector<QByteArray> &keys, int base, TMLBList &rows, bool ascending, int lo, int hi)
{
    while (lo < hi) {
        const QByteArray pivot = keys[static_cast<size_t>((lo + hi) / 2 - base)];
        int i = lo, j = hi;
        auto key = [&](int p) -> const QByteArray & { return keys[static_cast<size_t>(p - base)]; };
        do {
            if (ascending) {
                while (compareBytes(key(i), pivot) < 0)
                    ++i;
                while (compareBytes(pivot, key(j)) < 0)
                    --j;
            } else {
                while (compareBytes(key(i), pivot) > 0)
                    ++i;
                while (compareBytes(pivot, key(j)) > 0)
                    --j;
            }
            if (i <= j) {
                if (i != j) {
                    std::swap(keys[static_cast<size_t>(i - base)], keys[static_cast<size_t>(j - base)]);
                    rows.swapItems(i + 1, j + 1);
                }
                ++i;
                --j;
            }
        } while (i <= j);
        // The two parts are disjoint, so sorting the smaller one first gives the same order with a shallow stack.
        if (j - lo < hi - i) {
            if (lo < j)
                quickSort(keys, base, rows, ascending, lo, j);
            lo = i;
        } else {
            if (i < hi)
                quickSort(keys, base, rows, ascending, i, hi);
            hi = j;
        }
    }
}

} // namespace

TMlb2Ptr newTable()
{
    return std::make_unique<TMlb2>();
}

void freeTable(TMlb2Ptr &table)
{
    table.reset();
}

void clearTable(TMlb2 &table)
{
    table.fieldNames.clear();
    table.fieldTypes.clear();
    table.rows.clear();
    table.currentRow = 0;
    table.searchFromCurrent = false;
    table.loadFlaw = {};
}

void addField(TMlb2 &table, const QByteArray &name)
{
    table.fieldNames.append(name.isNull() ? QByteArray("") : name);
    table.fieldTypes.append(QByteArrayLiteral("STRING"));
    for (int r = 1; r <= table.rows.count(); ++r)
        table.rows.at(r).append();
}

bool setFieldType(TMlb2 &table, const QByteArray &name, const QByteArray &type)
{
    const int i = fieldIndex(table, name);
    return i > 0 && table.fieldTypes.setAt(i, type);
}

bool renameField(TMlb2 &table, const QByteArray &oldName, const QByteArray &newName)
{
    const int i = fieldIndex(table, oldName);
    return i > 0 && table.fieldNames.setAt(i, newName);
}

QByteArray fieldName(const TMlb2 &table, int i)
{
    return table.fieldNames.getAt(i);
}

int fieldIndex(const TMlb2 &table, const QByteArray &name)
{
    return table.fieldNames.indexOf(name);
}

int fieldCount(const TMlb2 &table)
{
    return table.fieldNames.count();
}

void addRow(TMlb2 &table)
{
    TMLBStringList &row = table.rows.appendRow();
    const int fields = fieldCount(table);
    row.reserve(fields);
    for (int k = 0; k < fields; ++k)
        row.append();
}

bool deleteRow(TMlb2 &table, int r)
{
    return table.rows.deleteAt(r);
}

bool deleteCurrentRow(TMlb2 &table)
{
    if (!table.rows.deleteAt(table.currentRow))
        return false;
    if (table.currentRow > table.rows.count())
        table.currentRow = table.rows.count();
    return true;
}

int rowCount(const TMlb2 &table)
{
    return table.rows.count();
}

int currentRow(const TMlb2 &table)
{
    return table.currentRow;
}

bool goRow(TMlb2 &table, int r)
{
    if (!table.rows.moveTo(r))
        return false;
    table.currentRow = r;
    return true;
}

bool goFirst(TMlb2 &table)
{
    return goRow(table, 1);
}

bool goLast(TMlb2 &table)
{
    return goRow(table, table.rows.count());
}

bool goNext(TMlb2 &table)
{
    if (table.currentRow < 0 || table.currentRow >= table.rows.count())
        return false;
    return goRow(table, table.currentRow + 1);
}

bool isTableEmpty(const TMlb2 &table)
{
    return table.rows.count() == 0;
}

QByteArray getData(const TMlb2 &table, const QByteArray &name)
{
    return cellAt(table, fieldIndex(table, name), table.currentRow);
}

bool setData(TMlb2 &table, const QByteArray &name, const QByteArray &text)
{
    return setDataByIndex(table, fieldIndex(table, name), text);
}

QByteArray getDataByIndex(const TMlb2 &table, int i)
{
    return cellAt(table, i, table.currentRow);
}

bool setDataByIndex(TMlb2 &table, int i, const QByteArray &text)
{
    if (!rowExists(table, table.currentRow) || i < 1 || i > fieldCount(table))
        return false;
    return table.rows.getAt(table.currentRow)->setAt(i, text.isNull() ? QByteArray("") : text);
}

QByteArray getCell(TMlb2 &table, int i, int r)
{
    if (!goRow(table, r))
        return QByteArray();
    return cellAt(table, i, r);
}

bool setSearchDirection(TMlb2 &table, quint8 direction)
{
    table.searchDirection = direction;
    if (isTableEmpty(table))
        return false;
    table.searchFromCurrent = true;
    return true;
}

// A LIKE pattern prepared for the table's cells and options.
struct TMlb2Like {
    TConcordances options;
    bool utf8 = false;
    QByteArray pattern;
    std::optional<LikeMatcher> bytes;
    std::optional<TextLikeMatcher> text;

    bool matches(const QByteArray &cell) const { return text ? text->matches(cell) : bytes->matches(cell); }
};

namespace {

// A search sequence seeks with one pattern again and again: it is prepared once.
const TMlb2Like &preparedLike(TMlb2 &table, const QByteArray &pattern)
{
    const TMlb2Like *last = table.preparedLike.get();
    if (last && last->options == table.concordances && last->utf8 == table.utf8Cells && last->pattern == pattern)
        return *last;
    auto like = std::make_shared<TMlb2Like>();
    like->options = table.concordances;
    like->utf8 = table.utf8Cells;
    like->pattern = pattern;
    if (table.utf8Cells)
        like->text.emplace(table.concordances, pattern);
    else
        like->bytes.emplace(table.concordances, pattern);
    table.preparedLike = like;
    return *like;
}

} // namespace

bool seek(TMlb2 &table, const QByteArray &name, const QByteArray &op, const QByteArray &value)
{
    enum class Op { Less, Greater, Equal, LessEqual, GreaterEqual, Like, None };
    const int step = table.searchDirection == 0 ? -1 : 1;
    const int count = rowCount(table);
    if (count == 0)
        return false;

    Op kind = Op::None;
    if (op == "<")
        kind = Op::Less;
    else if (op == ">")
        kind = Op::Greater;
    else if (op == "=")
        kind = Op::Equal;
    else if (op == "<=")
        kind = Op::LessEqual;
    else if (op == ">=")
        kind = Op::GreaterEqual;
    else if (equalsNoCase(op, "LIKE"))
        kind = Op::Like;

    const int remembered = table.currentRow;
    int cur = table.currentRow;
    if (cur < 1)
        cur = 0;
    else if (!table.searchFromCurrent)
        cur += step;

    const int field = fieldIndex(table, name);
    const TMlb2Like *like = kind == Op::Like ? &preparedLike(table, value) : nullptr;
    static const QByteArray noCell;
    auto matches = [&](int r) {
        const QByteArray &cell = field >= 1 && field <= fieldCount(table) ? table.rows.at(r).at(field) : noCell;
        switch (kind) {
        case Op::Less: return compareBytes(cell, value) < 0;
        case Op::Greater: return compareBytes(cell, value) > 0;
        case Op::Equal: return compareBytes(cell, value) == 0;
        case Op::LessEqual: return compareBytes(cell, value) <= 0;
        case Op::GreaterEqual: return compareBytes(cell, value) >= 0;
        case Op::Like: return like->matches(cell);
        case Op::None: return false;
        }
        return false;
    };

    // Cells live in separate blocks per row; fetching a few rows ahead hides the memory latency.
    auto ahead = [&](int r) {
        constexpr int kAhead = 4;
        const int s = step * kAhead;
        table.rows.prefetchRow(r + 3 * s);
        if (rowExists(table, r + 2 * s))
            table.rows.at(r + 2 * s).prefetchItem(field, false);
        if (rowExists(table, r + s))
            table.rows.at(r + s).prefetchItem(field, true);
    };

    bool found = false;
    if (table.searchDirection == 1) {
        for (; cur <= count; ++cur)
            if (cur >= 1 && (ahead(cur), matches(cur))) {
                found = true;
                break;
            }
    } else if (table.searchDirection == 0) {
        // Positions past the end hold no row; the walk back reaches the last row through them.
        if (cur > count + 1)
            cur = count + 1;
        for (; cur >= 1; --cur)
            if (cur <= count && (ahead(cur), matches(cur))) {
                found = true;
                break;
            }
    }
    table.searchFromCurrent = false;
    if (found) {
        table.currentRow = cur;
        table.rows.moveTo(cur);
        return true;
    }
    // A search that ran off the rows ends just outside them: 0 or rowCount + 1.
    table.currentRow = rowExists(table, remembered) ? remembered : std::clamp(cur, 0, count + 1);
    return false;
}

bool endSearch(TMlb2 &table)
{
    if (isTableEmpty(table))
        return false;
    if (!rowExists(table, table.currentRow))
        table.currentRow = rowCount(table);
    table.searchFromCurrent = false;
    return true;
}

namespace {

// Parses bytes the table may rewrite (a file's, read for it).
bool loadFromOwnBytes(TMlb2 &table, QByteArray &bytes, TMlb2Status *status)
{
    if (bytes.size() > kMlb2MaxFileBytes) {
        setStatus(status, TMlb2Status::TooLarge);
        return false;
    }
    ParsedTable parsed;
    const TMlb2Status result = parseFlatTable(bytes, table.separator, table.shape, parsed);
    setStatus(status, result);
    if (result != TMlb2Status::Ok)
        return false;
    clearTable(table);
    table.fieldNames = std::move(parsed.names);
    table.fieldTypes = std::move(parsed.types);
    table.rows = std::move(parsed.rows);
    table.currentRow = table.rows.count();
    table.loadFlaw = parsed.flaw;
    return true;
}

} // namespace

bool loadFromBytes(TMlb2 &table, const QByteArray &bytes, TMlb2Status *status)
{
    // The parse resolves cells over the bytes it reads: the caller's stay as they are.
    QByteArray own = bytes;
    return loadFromOwnBytes(table, own, status);
}

namespace {

// The bytes of a table's file, read as loadFromFile reads them.
bool readTableFile(const QString &path, QByteArray &bytes, TMlb2Status *status)
{
    QFile file;
    if (platform::openForReading(file, path)) {
        setStatus(status, TMlb2Status::OpenFailed);
        return false;
    }
    if (file.size() > kMlb2MaxFileBytes) {
        platform::noteFileFailure(path, {platform::FileFault::TooLarge, 0, file.size(), kMlb2MaxFileBytes}, true);
        setStatus(status, TMlb2Status::TooLarge);
        return false;
    }
    // Chunked so that neither a wrong size nor a growing file can make one huge allocation. Up
    // to the size the file gave, the chunks are read straight into the buffer: no chunk takes
    // fresh memory of its own.
    const qint64 expected = file.size();
    bytes.clear();
    bytes.reserve(expected);
    constexpr qint64 kChunk = 1 << 20;
    while (bytes.size() < expected) {
        const qsizetype have = bytes.size();
        const qint64 want = std::min(kChunk, expected - have);
        bytes.resize(have + want);
        const qint64 got = file.read(bytes.data() + have, want);
        if (got < 0 || file.error() != QFileDevice::NoError) {
            setStatus(status, TMlb2Status::ReadFailed);
            return false;
        }
        bytes.resize(have + got);
        if (got == 0)
            break;
    }
    // Whatever a growing file holds beyond that size.
    for (;;) {
        const QByteArray chunk = file.read(kChunk);
        if (file.error() != QFileDevice::NoError) {
            setStatus(status, TMlb2Status::ReadFailed);
            return false;
        }
        if (chunk.isEmpty())
            break;
        if (bytes.size() + chunk.size() > kMlb2MaxFileBytes) {
            setStatus(status, TMlb2Status::TooLarge);
            return false;
        }
        bytes.append(chunk);
    }
    return true;
}

} // namespace

bool loadFromFile(TMlb2 &table, const QString &path, TMlb2Status *status)
{
    QByteArray bytes;
    return readTableFile(path, bytes, status) && loadFromOwnBytes(table, bytes, status);
}

bool loadCellsFromFile(const QString &path, QByteArray &bytes, TMLBStringList &names, TMlb2Flaw &flaw,
                       TMlb2CellSink &sink, const TMlb2Shape &shape, TMlb2Status *status)
{
    names.clear();
    flaw = {};
    if (!readTableFile(path, bytes, status))
        return false;
    const TMlb2Status result = parseFlatCells(bytes, TMlb2().separator, shape, names, flaw, [&sink](int) -> TMlb2CellSink & {
        return sink;
    });
    setStatus(status, result);
    return result == TMlb2Status::Ok;
}

bool countRowsOfFile(const QString &path, int &rows, TMlb2Status *status)
{
    rows = 0;
    QByteArray bytes;
    if (!readTableFile(path, bytes, status))
        return false;
    const TMlb2Status result = countFlatTableRows(bytes, TMlb2().separator, rows);
    setStatus(status, result);
    if (result != TMlb2Status::Ok)
        rows = 0;
    return result == TMlb2Status::Ok;
}

namespace {

// The lines of rows firstRow.. as a file holds them, each ended by CR LF.
void appendRowLines(const TMlb2 &table, int firstRow, QByteArray &out)
{
    const char sep = table.separator;
    const int fields = fieldCount(table);
    for (int r = std::max(firstRow, 1); r <= rowCount(table); ++r) {
        const TMLBStringList &row = table.rows.at(r);
        for (int i = 1; i <= fields; ++i) {
            if (i > 1)
                out.append(sep);
            if (i <= row.count())
                appendEscaped(out, row.at(i), sep, true);
        }
        out.append("\r\n", 2);
    }
}

} // namespace

QByteArray rowLines(const TMlb2 &table, int firstRow)
{
    QByteArray out;
    appendRowLines(table, firstRow, out);
    return out;
}

bool saveToBytes(TMlb2 &table, QByteArray &bytes, TMlb2Status *status)
{
    if (!table.loadFlaw.whole()) {
        setStatus(status, TMlb2Status::NotReadWhole);
        return false;
    }
    const char sep = table.separator;
    const int fields = fieldCount(table);
    QByteArray out;
    out.reserve(64 + rowCount(table) * qsizetype(fields + 2) * 8);
    for (int i = 1; i <= fields; ++i) {
        const QByteArray &name = table.fieldNames.at(i);
        // The header has no escape for the separator: such a name would shift every column.
        if (name.contains(sep)) {
            setStatus(status, TMlb2Status::BadFieldName);
            return false;
        }
        if (i > 1)
            out.append(sep);
        appendEscaped(out, name, sep, false);
    }
    out.append("\r\n", 2);
    appendRowLines(table, 1, out);
    if (rowCount(table) > 0)
        goLast(table);
    bytes = std::move(out);
    setStatus(status, TMlb2Status::Ok);
    return true;
}

bool saveToFile(TMlb2 &table, const QString &path, TMlb2Status *status)
{
    QByteArray bytes;
    if (!saveToBytes(table, bytes, status))
        return false;
    platform::WriteOptions options;
    options.keepReadOnly = false;
    const platform::FileFailure failure = platform::writeFileAtomically(path, bytes, options);
    // A file begun and not finished is a failed write; one that could not be begun, a failed open.
    const bool begun = failure.fault == platform::FileFault::NoSpace || failure.fault == platform::FileFault::System;
    setStatus(status, !failure ? TMlb2Status::Ok : begun ? TMlb2Status::WriteFailed : TMlb2Status::OpenFailed);
    return !failure;
}

void acceptLoadFlaw(TMlb2 &table)
{
    table.loadFlaw = {};
}

QString freeDamagedName(const QString &path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    for (int n = 1; n < 1000; ++n) {
        QString name = info.completeBaseName() + QStringLiteral("-damaged-%1").arg(n);
        if (!suffix.isEmpty())
            name += QLatin1Char('.') + suffix;
        const QString kept = info.dir().filePath(name);
        if (!QFileInfo::exists(kept) && !QFileInfo(kept).isSymLink())
            return kept;
    }
    return QString();
}

bool keepDamagedFile(const QString &path, QString *keptPath)
{
    const QString kept = freeDamagedName(path);
    if (kept.isEmpty() || !QFile::copy(path, kept))
        return false;
    // The copy may hold patient names: for its owner only, like the file it comes from.
    QFile::setPermissions(kept, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (keptPath)
        *keptPath = kept;
    return true;
}

bool moveDamagedFile(const QString &path, QString *keptPath)
{
    // A rename keeps the file itself, its bytes and its access, under the new name.
    const QString kept = freeDamagedName(path);
    if (kept.isEmpty() || !QFile::rename(path, kept))
        return false;
    if (keptPath)
        *keptPath = kept;
    return true;
}

bool sortRows(TMlb2 &table, const QByteArray &name, int ascending, int first, int last)
{
    if (!(1 <= first && first < last && last <= rowCount(table)))
        return false;
    const int field = fieldIndex(table, name);
    std::vector<QByteArray> keys;
    keys.reserve(static_cast<size_t>(last - first + 1));
    for (int r = first; r <= last; ++r)
        keys.push_back(foldedCopy(cellAt(table, field, r)));
    quickSort(keys, first - 1, table.rows, ascending != 0, first - 1, last - 1);
    return true;
}

bool sortTable(TMlb2 &table, const QByteArray &name, int ascending)
{
    return sortRows(table, name, ascending, 1, rowCount(table));
}

bool arrangeRows(TMlb2 &table, const std::vector<int> &order)
{
    return table.rows.arrange(order);
}

bool rowsEqual(TMlb2 &table, int a, int b)
{
    if (!rowExists(table, a) || !rowExists(table, b))
        return false;
    const TMLBStringList &ra = table.rows.at(a);
    const TMLBStringList &rb = table.rows.at(b);
    for (int i = 1; i <= fieldCount(table); ++i)
        if (!equalsNoCase(ra.at(i), rb.at(i)))
            return false;
    return true;
}

void removeDuplicateRows(TMlb2 &table)
{
    // Equality without case is an equivalence, so keeping the first row of each folded content
    // removes exactly the rows a pairwise walk would, in one pass.
    const int count = rowCount(table);
    const int fields = fieldCount(table);
    QSet<QByteArray> seen;
    seen.reserve(count);
    std::vector<bool> keep(static_cast<size_t>(count), true);
    bool removed = false;
    for (int r = 1; r <= count; ++r) {
        const TMLBStringList &row = table.rows.at(r);
        QByteArray folded;
        for (int i = 1; i <= fields; ++i) {
            const QByteArray cell = foldedCopy(row.at(i));
            const quint32 len = static_cast<quint32>(cell.size());
            folded.append(reinterpret_cast<const char *>(&len), sizeof len);
            folded.append(cell);
        }
        if (seen.contains(folded)) {
            keep[static_cast<size_t>(r - 1)] = false;
            removed = true;
        } else {
            seen.insert(folded);
        }
    }
    if (!removed)
        return;
    table.rows.keepOnly(keep);
    if (table.currentRow > rowCount(table))
        table.currentRow = rowCount(table);
}
