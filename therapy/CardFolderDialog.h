#pragma once
// The folder dialog of the two card-file writers.
#include <QString>

#include <optional>

class QWidget;

// Runs the folder choice (object name "folderDialog") from start, or from the root when start
// is empty; the chosen folder with a trailing delimiter, nothing when it was cancelled.
std::optional<QString> chooseCardFolder(QWidget *parent, const QString &caption, const QString &start);
