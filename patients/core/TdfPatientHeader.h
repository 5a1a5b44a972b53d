#pragma once
#include <QByteArray>
#include <QString>

#include "patients/core/PatientHeaderField.h"

// Results of ReadTdfPatientHeader other than a word count.
constexpr int kTdfHeaderOpenFailed = 0xFF00;
constexpr int kTdfHeaderVersionTooHigh = 0xFF01;
constexpr int kTdfHeaderBadMagic = 0xFF02;

constexpr quint16 kTdfHeaderMagic = 0xBBBB;
constexpr quint16 kTdfHeaderEnd = 0xEEEE;
constexpr quint16 kTdfHeaderMaxVersion = 3;

// Fills lines with the fields of the TDF file's patient header, in header order. Returns the
// number of 16-bit header words read, or kTdfHeaderOpenFailed, kTdfHeaderVersionTooHigh, kTdfHeaderBadMagic.
int ReadTdfPatientHeader(const QString &path, PatientHeaderFields &lines);

// The same on the file's first bytes (at least the header).
int readTdfPatientHeaderBytes(const QByteArray &bytes, PatientHeaderFields &lines);
