#pragma once
#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

#include "shell/core/Concordances.h"
#include "shell/core/MlbList.h"
#include "shell/core/MlbStringList.h"

// Where a load did not take a file whole: the first line whose bytes the table does not hold.
struct TMlb2Flaw {
    enum class Kind {
        None,
        ExtraCells,     // a row with more cells than the header has names
        NulByte,        // a NUL byte, which no cell can hold
        LongText,       // a name or cell above kMlb2MaxTextBytes, cut
        NotColumns,     // the first line is not the column list the table's user expects
        OtherSeparator, // the line's cells are separated by another character (a spreadsheet's commas)
        MissingCells,   // a row with fewer cells than the header has names: the line was cut
        NotEntry,       // a line of a line file kept beside the tables that is no entry of it
    };
    Kind kind = Kind::None;
    qint64 line = 0;    // from 1; 0 when the file was read whole
    char separator = 0;       // OtherSeparator: the character that separates the line's cells
    char tableSeparator = ';'; // and the one that should
    bool whole() const { return kind == Kind::None; }
    bool operator==(const TMlb2Flaw &) const = default;
};

// What a table's user knows of its file beyond what every table file holds: a file that is not
// so was not written by the program, and is read but never written back.
struct TMlb2Shape {
    // Whether the first line's names are the columns the user expects; none takes any names.
    bool (*columns)(const TMLBStringList &names) = nullptr;
    // Every line after the first that holds a byte has a cell for every name, as saveToFile writes it.
    bool wholeRows = false;
};

struct TMlb2Like;

// The small in-memory table of byte-text cells behind the language table and the patient
// database, stored as a ';'-separated flat file. Cells are bytes in whatever code page the
// file uses; callers convert at their boundary (platform::CodePage).
struct TMlb2 {
    TMLBStringList fieldNames; // field i is the i-th name, from 1
    TMLBStringList fieldTypes; // parallel to fieldNames, "STRING" unless set; never stored
    TMLBList rows;             // each row holds one cell per field
    qint32 currentRow = 0;     // the cursor; 0 on a new or cleared table
    quint8 searchDirection = 1; // 1 forward, 0 backward
    bool searchFromCurrent = false; // the next seek examines the current row before moving
    char separator = ';';
    TConcordances concordances{true, true, true};
    // Cells are UTF-8: a LIKE compares characters ("?" is one) and folds the case and accents of
    // every letter as the options say.
    bool utf8Cells = false;
    // What loads expect of the file beyond its format; clearTable keeps it.
    TMlb2Shape shape;
    // Set by a load that dropped bytes or found a file not of the shape; such a table is not
    // written until acceptLoadFlaw.
    TMlb2Flaw loadFlaw;
    // The LIKE pattern the last seek prepared, for the next seek of the same search.
    std::shared_ptr<const TMlb2Like> preparedLike;
};

using TMlb2Ptr = std::unique_ptr<TMlb2>;

// Why a load or save failed.
enum class TMlb2Status {
    Ok,
    OpenFailed,    // the file could not be opened or created
    ReadFailed,
    WriteFailed,   // nothing replaced the old file
    TooLarge,      // file above kMlb2MaxFileBytes
    TooManyFields, // header above kMlb2MaxFields names
    TooManyCells,  // rows x fields above kMlb2MaxCells, or rows above kMlb2MaxRows
    BadFieldName,  // a field name holds the separator: the header could not be written
    NotReadWhole,  // the table was not read whole from its file (loadFlaw): writing it would lose rows
};

constexpr qint64 kMlb2MaxFileBytes = 128LL * 1024 * 1024;
constexpr int kMlb2MaxFields = 4096;
constexpr qint64 kMlb2MaxCells = 3LL * 1000 * 1000;
constexpr int kMlb2MaxRows = 1000 * 1000;
constexpr int kMlb2MaxTextBytes = 65535; // longer names and cells read from a file are cut

TMlb2Ptr newTable();
void freeTable(TMlb2Ptr &table);
void clearTable(TMlb2 &table);

void addField(TMlb2 &table, const QByteArray &name);
bool setFieldType(TMlb2 &table, const QByteArray &name, const QByteArray &type);
bool renameField(TMlb2 &table, const QByteArray &oldName, const QByteArray &newName);
QByteArray fieldName(const TMlb2 &table, int i);
int fieldIndex(const TMlb2 &table, const QByteArray &name);
int fieldCount(const TMlb2 &table);

void addRow(TMlb2 &table);
bool deleteRow(TMlb2 &table, int r);
bool deleteCurrentRow(TMlb2 &table);
int rowCount(const TMlb2 &table);
int currentRow(const TMlb2 &table);
bool goRow(TMlb2 &table, int r);
bool goFirst(TMlb2 &table);
bool goLast(TMlb2 &table);
bool goNext(TMlb2 &table);
bool isTableEmpty(const TMlb2 &table);

QByteArray getData(const TMlb2 &table, const QByteArray &fieldName);
bool setData(TMlb2 &table, const QByteArray &fieldName, const QByteArray &text);
QByteArray getDataByIndex(const TMlb2 &table, int i);
bool setDataByIndex(TMlb2 &table, int i, const QByteArray &text);
QByteArray getCell(TMlb2 &table, int i, int r);

bool setSearchDirection(TMlb2 &table, quint8 direction);
// Operators "<", ">", "=", "<=", ">=" (unsigned byte order) and "LIKE" in any case.
bool seek(TMlb2 &table, const QByteArray &fieldName, const QByteArray &op, const QByteArray &value);
bool endSearch(TMlb2 &table);

bool loadFromFile(TMlb2 &table, const QString &path, TMlb2Status *status = nullptr);
// The rows loadFromFile would give a table of the file (with the default separator), found
// without keeping a cell; false, and no rows, where that load would fail.
bool countRowsOfFile(const QString &path, int &rows, TMlb2Status *status = nullptr);
bool saveToFile(TMlb2 &table, const QString &path, TMlb2Status *status = nullptr);
// Receives a table file's rows cell by cell (loadCellsFromFile).
class TMlb2CellSink {
public:
    virtual ~TMlb2CellSink() = default;
    // A row begins: its cells follow, each field at most once; a field not given is empty.
    virtual void beginRow() = 0;
    // The cell of field (from 1): size bytes at offset in the bytes the load read.
    virtual void cell(int field, qsizetype offset, qsizetype size) = 0;
};
// Reads the file as loadFromFile does for a table of that shape, but keeps no cell: each is handed
// to sink as a place in bytes, which hold the file's bytes with every cell resolved (escapes, CRs)
// over its own place. names gets the header, flaw what a load would note; false where loadFromFile
// would fail.
bool loadCellsFromFile(const QString &path, QByteArray &bytes, TMLBStringList &names, TMlb2Flaw &flaw,
                       TMlb2CellSink &sink, const TMlb2Shape &shape = {}, TMlb2Status *status = nullptr);
// The same parse and the same bytes without a file (resources, tests).
bool loadFromBytes(TMlb2 &table, const QByteArray &bytes, TMlb2Status *status = nullptr);
bool saveToBytes(TMlb2 &table, QByteArray &bytes, TMlb2Status *status = nullptr);
// The lines of rows firstRow.. exactly as saveToBytes writes them after the header (for an append).
QByteArray rowLines(const TMlb2 &table, int firstRow);

// After the damaged file was kept: the table as read may be written from now on.
void acceptLoadFlaw(TMlb2 &table);
// Copies the file at path to a free name beside it ("PeloraPatDB-damaged-1.csv"), owner-only;
// false when no copy could be made. The damaged file stays in place until a repaired one replaces it.
bool keepDamagedFile(const QString &path, QString *keptPath);
// The name keepDamagedFile would give a copy of the file at path now; empty when none is free.
QString freeDamagedName(const QString &path);
// Moves the file at path, as it is, to that free name; false, and the file in place, when it could not.
bool moveDamagedFile(const QString &path, QString *keptPath);

bool sortRows(TMlb2 &table, const QByteArray &fieldName, int ascending, int first, int last);
bool sortTable(TMlb2 &table, const QByteArray &fieldName, int ascending);
// Puts the rows in an order the caller worked out (a language's collation, say): order[k] is the
// row that comes k + 1-th, every row once; false, changing nothing, when it is no such list.
bool arrangeRows(TMlb2 &table, const std::vector<int> &order);
bool rowsEqual(TMlb2 &table, int a, int b);
void removeDuplicateRows(TMlb2 &table);
