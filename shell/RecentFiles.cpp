// The recent-files items at the end of the File menu.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QScreen>

#include "data/core/Document.h"
#include "platform/core/FileName.h"
#include "shell/DocumentCommands.h"
#include "shell/ExclusiveWork.h"
#include "shell/core/CommandLine.h"
#include "shell/core/RecentFiles.h"

namespace {

// Long paths and names are elided in the middle so the File menu stays narrower than the
// screen; the item keeps only its place, and the click reads the whole path again.
void caption(QMenu *menu, QAction *item, int place, const QString &path)
{
    // The file's own place, whatever way it was reached (a link, "..").
    const QString clean = path.isEmpty() ? path : RecentFiles::identity(path);
    const bool exists = !clean.isEmpty() && QFileInfo(clean).isFile();
    const QString prefix = RecentFiles::caption(place, QString(), false);
    const QString shown = exists ? RecentFiles::caption(place, clean, true).mid(prefix.size()) : QString();
    const QScreen *screen = menu->screen();
    const int maxWidth = (screen ? screen->availableGeometry().width() : 1024) / 2;
    item->setText(prefix + QFontMetrics(menu->font()).elidedText(shown, Qt::ElideMiddle, maxWidth));
    item->setToolTip(exists ? clean : QString());
    // Items past the files listed show nothing.
    item->setVisible(!path.isEmpty());
}

// Numbers the listed files 1, 2, ... on the items, each file once.
void captionAll(QMenu *menu, const QList<QAction *> &items, const QStringList &places)
{
    const QStringList files = RecentFiles::listed(places);
    for (qsizetype k = 0; k < items.size(); ++k)
        caption(menu, items[k], static_cast<int>(k + 1), files.value(k));
}

} // namespace

void shell::DocumentCommands::buildRecentItems(const QAction *lastCommand)
{
    QMenu *menu = m_parts.fileMenu;
    if (!menu || !m_parts.recentItems)
        return;
    const QList<QAction *> actions = menu->actions();
    // The items go after that command only; a menu that ends otherwise was changed and gets none.
    if (actions.isEmpty() || actions.last() != lastCommand)
        return;
    const QStringList places = m_parts.ui.settings().recentFiles();
    menu->addSeparator()->setObjectName(QStringLiteral("mruItemsSeparator"));
    for (int k = 1; k <= places.size(); ++k) {
        QAction *item = menu->addAction(QString());
        item->setObjectName(QStringLiteral("mruItem%1").arg(k));
        item->setData(k);
        connect(item, &QAction::triggered, this, [this, item] { openRecentItem(item); });
        *m_parts.recentItems << item;
    }
    captionAll(menu, *m_parts.recentItems, places);
}

void shell::DocumentCommands::addRecentFile(const QString &path)
{
    // A deciphered copy goes with its document: it is no file to open again. A name that is not
    // text cannot be kept in the ini as it is, and is not listed rather than listed as another name.
    if (path.isEmpty() || path == m_parts.document.state().decipheredFile || platform::holdsKeptBytes(path))
        return;
    SettingsStore &settings = m_parts.ui.settings();
    bool written = true;
    settings.addRecentFile(RecentFiles::identity(path), &written);
    // Captions show what the file holds, also after a failed write, which the user is told of.
    if (m_parts.fileMenu && m_parts.recentItems)
        captionAll(m_parts.fileMenu, *m_parts.recentItems, settings.recentFiles());
    m_parts.ui.reportWrite(written, settings.path());
}


void shell::DocumentCommands::openRecentItem(const QAction *item)
{
    if (workRunning())
        return;
    const ExclusiveWork::Hold work(*m_parts.work);
    // The item's number counts the files listed, as its caption does.
    const int place = item->data().toInt();
    const QString path = RecentFiles::listed(m_parts.ui.settings().recentFiles()).value(place - 1);
    if (path.isEmpty() || !platform::isRegularFile(path))
        return;
    if (!mayClear())
        return;
    openFile(RecentFiles::identity(path));
}

void shell::DocumentCommands::openFile(const QString &path)
{
    if (CommandLineRequest::kindOf(path) == CommandLineRequest::TefFile)
        openEnciphered(path);
    else
        read(path);
}

