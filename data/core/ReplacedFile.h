#pragma once
// What a data file that Save As would replace holds beyond the data about to be written there.
#include <QString>

#include "shell/core/Message.h"

struct TranslatedTexts;

namespace data {

struct LoadedDataSet;

struct ReplaceLosses {
    bool readable = false;     // the existing file reads as a data file
    bool detail = false;       // it holds a detail log the new data lack
    bool breath = false;       // it holds a breath log the new data lack
    int existingSessions = 0;  // therapy sessions of its usage log
    int newSessions = 0;       // those of the data to be written
    bool fewerSessions() const { return existingSessions > newSessions; }
    bool any() const { return detail || breath || fewerSessions(); }
};

// Sessions of a usage log as the decoding opens and closes them (after the first year word).
int countUsageSessions(const QList<qint32> &complianceWords);

// The existing file at path measured against the data set that would replace it.
ReplaceLosses replaceLosses(const QString &path, const LoadedDataSet &set);

// Whether to replace the file at path, naming what it would lose; Yes loses data, so No is the
// button Enter presses.
shell::Message replaceQuestion(const QString &messagePrefix, const QString &path, const ReplaceLosses &losses,
                               const QString &caption, const TranslatedTexts &texts);

} // namespace data
