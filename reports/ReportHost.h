#pragma once
// What the report window asks of the main window it stands in, read when it asks: texts,
// settings, the loaded data set, the clips, colours and the window itself.
#include "TextRecords.h"
#include <QColor>
#include <QIcon>
#include <QString>

#include <functional>

class Clips;
class QWidget;
namespace data {
struct LoadedDataSet;
}

namespace reports {

struct ReportHost {
    std::function<QString(txt::Id record)> text;
    // The interface language (fonts of the dialogs).
    std::function<int()> languageId;
    std::function<QString()> iniPath;
    // The date format of the interface language.
    std::function<QString()> dateFormat;
    // The report of a write that failed (false when it failed).
    std::function<bool(bool written, const QString &path)> reportWrite;
    // The window the report's dialogs stand over.
    std::function<QWidget *()> window;
    // The window's background, its text and its buttons' face.
    std::function<QColor()> windowColour;
    std::function<QColor()> textColour;
    std::function<QColor()> buttonFace;
    // The loaded data set: its days carry the report ticks.
    std::function<data::LoadedDataSet &()> dataSet;
    // Days of less treatment cannot be chosen for a report.
    std::function<int()> minTreatmentHours;
    std::function<Clips &()> clips;
    // Picture n of the tool bar's image list.
    std::function<QIcon(int index)> toolIcon;
};

} // namespace reports
