// The downloads an earlier run left unsaved beside the program, offered at start.
#include "shell/DocumentCommands.h"
#include "TextRecords.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>

#include "data/core/Document.h"
#include "data/core/LeftOverDownloads.h"
#include "device/core/ModelTable.h"
#include "platform/core/AppPaths.h"
#include "shell/ExclusiveWork.h"
#include "shell/ThemedMessages.h"
#include "shell/core/ProgramCaption.h"

namespace shell {

namespace {

// "PeloraK5 A12345": the model the identification text names (or the text itself) and the serial number.
QString deviceName(const data::LeftOverDownload &d)
{
    const device::ModelDescriptor *row = device::matchModelCode(d.firmware);
    QString model = row ? QString::fromLatin1(row->captionPrefix) : d.firmware.trimmed();
    if (model.endsWith(QLatin1Char(':')))
        model.chop(1);
    return QStringList{model, d.serialNumber.trimmed()}.join(QLatin1Char(' ')).trimmed();
}

} // namespace

void DocumentCommands::offerLeftOverDownloads()
{
    // Asked once nothing else runs: other work that came first keeps its files, named at the next start.
    if (workRunning())
        return;
    const ExclusiveWork::Hold work(*m_parts.work);
    const QList<data::LeftOverDownload> found = data::findLeftOverDownloads(platform::AppPaths::programFolder());
    if (found.isEmpty())
        return;
    const UiServices &ui = m_parts.ui;
    // Each file: its patient, device and time, then its place.
    QStringList lines;
    for (const data::LeftOverDownload &d : found) {
        const QString taken = d.taken.toString(ui.dateFormat() + QStringLiteral(" hh:mm"));
        lines << QLatin1Char('\t') + QStringList{d.patientName, deviceName(d), taken}.join(QStringLiteral(", ")) + QStringLiteral("\n\t")
                + QDir::toNativeSeparators(d.path);
    }
    const QString text = ui.messagePrefix() + QLatin1Char(' ') + substitutePlaceholders(ui.text(txt::leftOverDownloads), {lines.join(QLatin1Char('\n'))});
    const QStringList textLines = text.split(QLatin1Char('\n'));
    const QFontMetrics metrics(QApplication::font());
    Message ask = question(text, kProgramCaption, MessageButtons::YesNoCancel, int(textLines.size()) * (metrics.lineSpacing() + 2));
    // As wide as its longest line, whatever the script: each file's path stands whole.
    ask.widthChars = std::max(int(kProgramCaption.size()), messageWidthChars(textLines, metrics));
    const MessageAnswer answer = ui.message(ask);
    if (answer == MessageAnswer::No) {
        for (const data::LeftOverDownload &d : found)
            data::deleteLeftOverDownload(d.path);
    } else if (answer == MessageAnswer::Yes && mayClear()) {
        // Unsaved device data again: kept until saved, whatever the device holds now.
        const QString newest = found.first().path;
        m_parts.document.leftOverDownloadOpening(newest);
        if (read(newest) != 0)
            clear();
    }
}

} // namespace shell
