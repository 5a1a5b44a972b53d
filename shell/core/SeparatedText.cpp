/*
 * Splits a separated table into lines of cells, byte by byte, with `quoted` deciding whether
 * separators and line ends are text. Escapes are resolved once a cell is complete, so a line break
 * they produce cannot end a line.
 */
#include "shell/core/SeparatedText.h"

namespace {

// A flat table's escapes resolved: a backslash before "n" or "N" is a line break, before any
// other byte that byte; a last lone backslash stands for itself.
QByteArray resolvedEscapes(const QByteArray &cell)
{
    if (!cell.contains('\\'))
        return cell;
    QByteArray out;
    out.reserve(cell.size());
    for (qsizetype k = 0; k < cell.size(); ++k) {
        const char c = cell.at(k);
        if (c != '\\' || k + 1 == cell.size()) {
            out.append(c);
            continue;
        }
        // The escaped byte is consumed here, so a second backslash does not start another escape.
        const char next = cell.at(++k);
        out.append(next == 'n' || next == 'N' ? '\n' : next);
    }
    return out;
}

} // namespace

QList<QList<QByteArray>> readSeparatedLines(const QByteArray &bytes, char separator)
{
    QList<QList<QByteArray>> lines;
    QList<QByteArray> cells;
    QByteArray cell;
    bool quoted = false;
    bool held = false; // the line holds a byte
    const auto endCell = [&] {
        cells << resolvedEscapes(cell);
        cell.clear();
    };
    const auto endLine = [&] {
        endCell();
        lines << cells;
        cells.clear();
        held = false;
    };
    for (qsizetype k = 0; k < bytes.size(); ++k) {
        const char c = bytes.at(k);
        // Inside quotes a CR is kept, but a NUL is dropped everywhere.
        if (c == '\0' || (c == '\r' && !quoted))
            continue;
        if (quoted) {
            // A doubled quote gives one quote: "b""c" reads as b"c.
            if (c != '"')
                cell.append(c);
            else if (k + 1 < bytes.size() && bytes.at(k + 1) == '"')
                cell.append(bytes.at(++k));
            else
                quoted = false;
            continue;
        }
        if (c == '\n') {
            endLine();
            continue;
        }
        held = true;
        // A quote opens quoting only while the cell is empty; later it is plain text.
        if (c == '"' && cell.isEmpty())
            quoted = true;
        else if (c == separator)
            endCell();
        else
            cell.append(c);
    }
    // After a final line end nothing is pending, so no extra empty line appears.
    if (held || !cells.isEmpty() || !cell.isEmpty())
        endLine();
    return lines;
}
