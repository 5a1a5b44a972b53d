#pragma once
#include "data/core/FileStamp.h"
#include "data/core/PatientHeader.h"
#include "data/core/TdfStatus.h"
#include "platform/core/FileAccess.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace data {

struct LoadedDataSet;

// The header part of a file.
struct TdfHeaderRead {
    TdfStatus status = TdfStatus::BadMagic;
    quint16 version = 0;
    int headerWords = 0;          // H
    bool endWordMisplaced = false; // R5: the walk did not stop at word H-1 (reading goes on)
    QStringList lines;            // "tag=text" in file order, tag in decimal
    PatientHeader header;         // first occurrence of each tag
};

// Everything one read found; the parts are filled as far as the read got.
struct TdfReadResult {
    TdfStatus status = TdfStatus::CannotOpen;
    quint16 version = 0;
    int headerWords = 0;
    bool endWordMisplaced = false; // show R5 and go on
    quint32 claimedCount = 0;      // CountPastEnd: the event-index count the file gives
    QStringList headerLines;
    PatientHeader header;
    bool detailModel = false;      // the body was read by the rules of a detail-capable model
    std::optional<QList<quint32>> eventIndexValues;
    QList<qint32> complianceWords;
    qint32 complianceByteCount = 0;
    QByteArray detailBytes;
    qint32 detailByteCount = 0;
    QByteArray breathBytes;
    qint32 breathByteCount = 0;

    // Loading box predicate of the reader (more than 400,000 detail and breath bytes).
    bool needsLoadingBox() const;
    // Moves the buffers into the data set (both word arrays, counts, index values, blocks).
    void moveBodyInto(LoadedDataSet &set);
};

// A file image that the reader takes whole: its header, blocks and lengths hold together and
// it ends with the end-of-data word, as every writer writes it. An older version counts as
// whole (the reader's own message tells of it); a version no program wrote does not.
bool isWholeTdf(QByteArrayView bytes, bool loadedModelHasDetailLog);

// Header only: magic, version, length and fields.
TdfHeaderRead readTdfHeader(QByteArrayView bytes);
// Header of a file, reading no more than the longest header can take; CannotOpen when unreadable.
TdfHeaderRead readTdfHeaderFile(const QString &path);

// A regular file (not a link) that holds a TDF header and nothing after it but the
// end-of-data word, as the patient database writes for a new patient.
bool isHeaderOnlyTdfFile(const QString &path);

// Whole file from bytes. loadedModelHasDetailLog: capability D of the model loaded before,
// used when the header names no model in its firmware field.
TdfReadResult readTdf(QByteArrayView bytes, bool loadedModelHasDetailLog);
// CannotOpen when the file cannot be read or is larger than kTdfMaxFileBytes, its cause noted on
// the path (platform::noticedFileFailure).
// With `stamp`: the file's stamp, its digest from the bytes read (the file is read once).
TdfReadResult readTdfFile(const QString &path, bool loadedModelHasDetailLog, FileStamp *stamp = nullptr);

// The file image; std::nullopt when the header would exceed the writer's 32,768 words.
// Body from the data set: the event-index block when it holds index values, the compliance
// words as read, the detail block on detail-capable models and the breath block on a K5.
std::optional<QByteArray> encodeTdf(const PatientHeader &header, const LoadedDataSet &set);
// Writes atomically: Ok (W2) only after a complete write; WriteFailed (W1), its cause noted on
// the path, leaves any existing file as it was.
TdfStatus writeTdfFile(const QString &path, const PatientHeader &header, const LoadedDataSet &set);
// A new file is a temporary copy of patient data, for its owner only, unless options say it is the user's.
TdfStatus writeBytesAtomically(const QString &path, QByteArrayView bytes,
                               const platform::WriteOptions &options = platform::kPatientDataFile);

} // namespace data
