#pragma once
// The window's own widgets the document's commands tell of: the File menu's items of the recent
// files and the event log's memo.
#include <QList>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class QPlainTextEdit;
class QTextDocument;

namespace shell {

// One item per place listed, added after the menu's last command `lastCommand` (a menu that ends
// otherwise was changed and gets none); an item's click opens its place (1 the newest).
QList<QAction *> addRecentItems(QMenu *menu, const QAction *lastCommand, const QStringList &places,
                                const std::function<void(int)> &openPlace);
// The items numbered 1, 2, ... with the listed files, each file once; items past them hidden.
void captionRecentItems(const QMenu *menu, const QList<QAction *> &items, const QStringList &places);
// The memo takes the event log's text as its document.
void showEventLog(QPlainTextEdit *memo, QTextDocument *text);

} // namespace shell
