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

// A file as the questions name it: its patient, device and time, then its place.
QString fileLines(const data::LeftOverDownload &d, const UiServices &ui)
{
    const QString taken = d.taken.toString(ui.dateFormat() + QStringLiteral(" hh:mm"));
    return QLatin1Char('\t') + QStringList{d.patientName, deviceName(d), taken}.join(QStringLiteral(", ")) + QStringLiteral("\n\t")
        + QDir::toNativeSeparators(d.path);
}

// A question as wide as its longest line, whatever the script: each file's path stands whole.
Message askedOverFiles(const QString &text, MessageButtons buttons)
{
    const QStringList textLines = text.split(QLatin1Char('\n'));
    const QFontMetrics metrics(QApplication::font());
    Message ask = question(text, kProgramCaption, buttons, int(textLines.size()) * (metrics.lineSpacing() + 2));
    ask.widthChars = std::max(int(kProgramCaption.size()), messageWidthChars(textLines, metrics));
    return ask;
}

// The one question over every file; those whose device was sent an erase stand apart, said to
// be possibly the only copy of their data.
Message leftOverQuestion(const QList<data::LeftOverDownload> &found, const UiServices &ui)
{
    QStringList held, erased;
    for (const data::LeftOverDownload &d : found)
        (d.deviceErased ? erased : held) << fileLines(d, ui);
    QStringList list = held;
    if (!erased.isEmpty())
        list << ui.text(txt::leftOverErasedHeading) << erased;
    const txt::Id record = erased.isEmpty() ? txt::leftOverDownloads : txt::leftOverDownloadsErased;
    const QString text = ui.messagePrefix() + QLatin1Char(' ') + substitutePlaceholders(ui.text(record), {list.join(QLatin1Char('\n'))});
    return askedOverFiles(text, MessageButtons::YesNoCancel);
}

// A file that may be the only copy of its data, named alone: deleted only on Yes (No is the default).
bool askedAloneToDelete(const data::LeftOverDownload &d, const UiServices &ui)
{
    const QString text = ui.messagePrefix() + QLatin1Char(' ') + substitutePlaceholders(ui.text(txt::deleteOnlyCopy), {fileLines(d, ui)});
    Message ask = askedOverFiles(text, MessageButtons::YesNo);
    ask.defaultButton = DefaultButton::Second;
    return ui.message(ask) == MessageAnswer::Yes;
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
    const MessageAnswer answer = ui.message(leftOverQuestion(found, ui));
    if (answer == MessageAnswer::No) {
        data::deleteLeftOverDownloads(found, [&ui](const data::LeftOverDownload &d) { return askedAloneToDelete(d, ui); });
    } else if (answer == MessageAnswer::Yes && mayClear()) {
        // Unsaved device data again: kept until saved, whatever the device holds now.
        const QString newest = found.first().path;
        m_parts.document.leftOverDownloadOpening(newest);
        if (read(newest) != 0)
            clear();
    }
}

} // namespace shell
