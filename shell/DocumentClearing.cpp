// Returning the pages and the document to their empty state before new data are loaded.
#include "shell/DocumentCommands.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>

#include "analysis/Clips.h"
#include "data/core/Document.h"
#include "shell/PageSet.h"
#include "shell/core/ProgramCaption.h"
#include "TextRecords.h"

namespace shell {

void DocumentCommands::clearPatient()
{
    m_parts.document.setPatient(data::Patient());
    // The tool bar names no device until the next data name one.
    Q_EMIT deviceShown(QString());
}

void DocumentCommands::discardTemporaryFiles()
{
    // The document decides which of its temporary copies go; one it keeps is the patient's only copy.
    const QString kept = m_parts.document.discarded();
    if (kept.isEmpty())
        return;
    const QString text = substitutePlaceholders(m_parts.ui.text(txt::downloadKeptIn), {QDir::toNativeSeparators(kept)});
    m_parts.ui.message(notice(m_parts.ui.messagePrefix() + QLatin1Char(' ') + text, kProgramCaption,
                              MessageIcon::Information, 50));
}

void DocumentCommands::deleteTemporaryViewFiles()
{
    if (m_parts.clips)
        m_parts.clips->deleteAll();
    for (const QString &path : std::as_const(m_parts.eventLogFiles))
        QFile::remove(path);
    m_parts.eventLogFiles.clear();
}

void DocumentCommands::showDocumentCommands(bool shown)
{
    m_dataShown = shown;
    for (QAction *a : std::as_const(m_parts.loadedDataCommands))
        a->setEnabled(shown);
    Q_EMIT dataShown(shown);
}

void DocumentCommands::clear()
{
    PageSet &pages = m_parts.pages;
    data::LoadedDataSet &set = m_parts.document.dataSet();
    clearPatient();
    set.clearPrevInfo();
    pages.showSeriesStates();
    m_parts.period.profile.clear();
    // Every page empty before a message of the discarded files can let the pages paint.
    for (analysis::DataPage *page : pages.dataPages())
        page->clear();
    m_parts.reportPath.clear();
    discardTemporaryFiles();

    pages.hideAll();
    showDocumentCommands(false);

    Q_EMIT captionChanged(kProgramCaption);
    m_parts.config.messagePrefix = QStringLiteral("Pelora:");
    set.hardwareNumber = 0;

    deleteTemporaryViewFiles();
}

} // namespace shell
