// The File menu's recent-files items and the event log's memo, as the document's commands tell of them.
#include "shell/WindowItems.h"

#include <QAction>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextDocument>

#include "shell/core/RecentFiles.h"

namespace shell {

namespace {

// Long paths and names are elided in the middle so the File menu stays narrower than the
// screen; the item keeps only its place, and the click reads the whole path again.
void caption(const QMenu *menu, QAction *item, int place, const QString &path)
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

} // namespace

QList<QAction *> addRecentItems(QMenu *menu, const QAction *lastCommand, const QStringList &places,
                                const std::function<void(int)> &openPlace)
{
    QList<QAction *> items;
    if (!menu)
        return items;
    const QList<QAction *> actions = menu->actions();
    if (actions.isEmpty() || actions.last() != lastCommand)
        return items;
    menu->addSeparator()->setObjectName(QStringLiteral("mruItemsSeparator"));
    for (int k = 1; k <= places.size(); ++k) {
        QAction *item = menu->addAction(QString());
        item->setObjectName(QStringLiteral("mruItem%1").arg(k));
        item->setData(k);
        QObject::connect(item, &QAction::triggered, menu, [openPlace, k] { openPlace(k); });
        items << item;
    }
    captionRecentItems(menu, items, places);
    return items;
}

void captionRecentItems(const QMenu *menu, const QList<QAction *> &items, const QStringList &places)
{
    if (!menu)
        return;
    const QStringList files = RecentFiles::listed(places);
    for (qsizetype k = 0; k < items.size(); ++k)
        caption(menu, items[k], static_cast<int>(k + 1), files.value(k));
}

void showEventLog(QPlainTextEdit *memo, QTextDocument *text)
{
    if (!memo) {
        delete text;
        return;
    }
    // The memo's first document is its own (it goes with the memo's taking another); those the
    // loads gave it are the memo's children, let go here.
    QTextDocument *given = memo->document()->parent() == memo ? memo->document() : nullptr;
    text->setDocumentLayout(new QPlainTextDocumentLayout(text));
    text->setParent(memo);
    memo->setDocument(text);
    delete given;
}

} // namespace shell
