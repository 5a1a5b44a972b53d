#pragma once
// A page of the main window whose controls scroll, rather than being cut, in a window smaller
// than its least size: below that size the controls keep the places they have at it.
#include <QObject>
#include <QSize>

class QScrollArea;
class QWidget;

namespace platform {

class PageScroll : public QObject {
public:
    // Lays a frameless scroll area over the whole page; gives the widget that holds its controls.
    static QWidget *install(QWidget *page, QSize leastWindow);
    // The widget that holds a page's controls: the page itself when it does not scroll.
    static QWidget *contentOf(QWidget *page);
    // The same, sized for its page now even while the page is hidden, when the scroll area
    // would size it only once shown (a report laid out in a window never shown).
    static QWidget *laidOut(QWidget *page);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PageScroll(QWidget *page, QScrollArea *area, QSize leastWindow);
    QSize leastContent() const;
    QSize contentSizeIn(QSize room, QSize least) const;

    QWidget *m_page;
    QScrollArea *m_area;
    QSize m_leastWindow;
};

} // namespace platform
