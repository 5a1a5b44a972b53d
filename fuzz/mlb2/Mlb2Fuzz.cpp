// Feeds arbitrary bytes to the flat table reader; what it reads must write and read back unchanged.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "shell/core/Mlb2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    TMlb2 table;
    if (!loadFromBytes(table, input))
        return 0;
    // What was read, once accepted, must write and read back whole and unchanged.
    acceptLoadFlaw(table);
    QByteArray first;
    if (!saveToBytes(table, first))
        std::abort(); // names read from a file never hold the separator
    TMlb2 again;
    QByteArray second;
    if (!loadFromBytes(again, first) || !again.loadFlaw.whole() || !saveToBytes(again, second) || first != second)
        std::abort();
    // Searching and sorting what was read must not trip the sanitizers.
    if (fieldCount(table) > 0 && rowCount(table) > 0) {
        const QByteArray name = fieldName(table, 1);
        goFirst(table);
        setSearchDirection(table, 1);
        const QByteArray pattern = table.rows.at(1).at(1);
        while (seek(table, name, "LIKE", pattern)) {
        }
        endSearch(table);
        // The same over UTF-8 characters, case and accents folded, whatever bytes the cells hold.
        table.utf8Cells = true;
        table.concordances = {true, false, true, false};
        goFirst(table);
        setSearchDirection(table, 1);
        while (seek(table, name, "LIKE", pattern)) {
        }
        endSearch(table);
        std::vector<int> reversed(static_cast<size_t>(rowCount(table)));
        for (size_t k = 0; k < reversed.size(); ++k)
            reversed[k] = rowCount(table) - static_cast<int>(k);
        if (!arrangeRows(table, reversed))
            std::abort();
        sortTable(table, name, 1);
        removeDuplicateRows(table);
    }
    return 0;
}
