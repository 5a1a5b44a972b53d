#pragma once
// A page of the main window whose controls scroll, rather than being cut, in a window smaller
// than its least size: below that size the controls keep the places they have at it.
#include <QObject>
#include <QSize>

class QScrollArea;
class QWidget;

namespace shell {

class PageScroll : public QObject {
public:
    // Lays a frameless scroll area over the whole page; gives the widget that holds its controls.
    static QWidget *install(QWidget *page, QSize leastWindow);
    // The widget that holds a page's controls: the page itself when it does not scroll.
    static QWidget *contentOf(QWidget *page);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PageScroll(QWidget *page, QScrollArea *area, QSize leastWindow);

    QWidget *m_page;
    QScrollArea *m_area;
    QSize m_leastWindow;
};

} // namespace shell
