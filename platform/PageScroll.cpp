#include "platform/PageScroll.h"

#include <QCoreApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace platform {

namespace {

const char kContentName[] = "Controls";

} // namespace

PageScroll::PageScroll(QWidget *page, QScrollArea *area, QSize leastWindow)
    : QObject(page), m_page(page), m_area(area), m_leastWindow(leastWindow)
{
}

QWidget *PageScroll::install(QWidget *page, QSize leastWindow)
{
    auto *area = new QScrollArea(page);
    area->setObjectName(page->objectName() + QStringLiteral("Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    auto *content = new QWidget;
    content->setObjectName(page->objectName() + QLatin1String(kContentName));
    area->setWidget(content);
    // Nothing of the scroll area paints: the page looks as it did without one.
    content->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    auto *fill = new QVBoxLayout(page);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->setSpacing(0);
    fill->addWidget(area);
    page->installEventFilter(new PageScroll(page, area, leastWindow));
    return content;
}

QWidget *PageScroll::contentOf(QWidget *page)
{
    if (!page)
        return nullptr;
    const auto *area = page->findChild<QScrollArea *>(page->objectName() + QStringLiteral("Scroll"), Qt::FindDirectChildrenOnly);
    return area && area->widget() ? area->widget() : page;
}

QWidget *PageScroll::laidOut(QWidget *page)
{
    QWidget *content = contentOf(page);
    const PageScroll *scroll = nullptr;
    if (page)
        for (const QObject *child : page->children())
            if (const auto *own = dynamic_cast<const PageScroll *>(child))
                scroll = own;
    if (!scroll || page->isVisible())
        return content;
    const QSize least = scroll->leastContent();
    if (content->minimumSize() != least)
        content->setMinimumSize(least);
    if (scroll->m_area->geometry() != page->rect())
        scroll->m_area->setGeometry(page->rect());
    // A hidden scroll area places its viewport (inside the frame it was made with) only when it is
    // shown: it is placed now, so that the content stands on the page where a shown one does.
    QResizeEvent resize(scroll->m_area->size(), scroll->m_area->size());
    QCoreApplication::sendEvent(scroll->m_area, &resize);
    const QSize size = scroll->contentSizeIn(page->size(), least);
    if (content->size() != size)
        content->resize(size);
    return content;
}

// What the scroll area gives its content in a room, as it sizes it once shown: the room less a
// scroll bar along each edge the least size passes (a bar across takes from the room down, which
// may then want its own), never less than the least size.
QSize PageScroll::contentSizeIn(QSize room, QSize least) const
{
    const int bar = m_area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_area);
    bool across = least.width() > room.width();
    bool down = least.height() > room.height();
    if (across && !down)
        down = least.height() > room.height() - bar;
    if (down && !across)
        across = least.width() > room.width() - bar;
    return (room - QSize(down ? bar : 0, across ? bar : 0)).expandedTo(least);
}

// The content as large as the page is in a window of the least size.
QSize PageScroll::leastContent() const
{
    return (m_page->size() + m_leastWindow - m_page->window()->size()).expandedTo(QSize(0, 0));
}

bool PageScroll::eventFilter(QObject *watched, QEvent *event)
{
    // Filters run before the page's layout sizes the scroll area, which then reads this least size.
    if (watched == m_page && event->type() == QEvent::Resize) {
        const QSize least = leastContent();
        if (m_area->widget() && m_area->widget()->minimumSize() != least)
            m_area->widget()->setMinimumSize(least);
    }
    return false;
}

} // namespace platform
