// The progress box's showing and the window's lock around it.
#include "platform/ProgressBox.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QStyle>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <initializer_list>

namespace platform {

bool ProgressMessageBox::event(QEvent *e)
{
    // A message box sizes itself again to its (empty) text at every layout request.
    if (e->type() == QEvent::LayoutRequest)
        return QDialog::event(e);
    return QMessageBox::event(e);
}

void ProgressMessageBox::showEvent(QShowEvent *e)
{
    // Skips the message box's own showing, which adds an OK button and sizes the box.
    QDialog::showEvent(e);
}

void ProgressMessageBox::changeEvent(QEvent *e)
{
    // Disabled only because the main window is: the box itself stays enabled.
    if (e->type() == QEvent::EnabledChange && !isEnabled() && !testAttribute(Qt::WA_ForceDisabled))
        setEnabled(true);
    if (e->type() == QEvent::StyleChange)
        QDialog::changeEvent(e);
    else
        QMessageBox::changeEvent(e);
}

void lockWhileBusy(const QList<QWidget *> &widgets, bool locked)
{
    // The progress box is the window's own child: disabling the whole window would lock it too.
    for (QWidget *w : widgets)
        if (w)
            w->setEnabled(!locked);
}

ProgressBoxView::ProgressBoxView(QMessageBox *box, QLabel *hourGlass, QLabel *text, QPushButton *cancel,
                                 const QList<QWidget *> &lockedWhileBusy, QObject *parent)
    : ProgressView(parent), m_box(box), m_hourGlass(hourGlass), m_text(text), m_cancel(cancel)
{
    for (QWidget *w : lockedWhileBusy)
        m_locked << w;
    if (m_box)
        m_box->installEventFilter(this);
    if (m_cancel)
        connect(m_cancel, &QPushButton::clicked, this, &ProgressView::cancelled);
}

bool ProgressBoxView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box && m_sizeKept && event->type() == QEvent::LayoutRequest)
        return true;
    return ProgressView::eventFilter(watched, event);
}

void ProgressBoxView::show(const Shown &shown, bool lockNow)
{
    if (!m_box || !m_text)
        return;
    if (lockNow)
        lockWindow(true);
    if (!shown.title.isEmpty())
        m_box->setWindowTitle(shown.title);
    m_text->setText(shown.text);
    m_text->adjustSize();
    QSize size = shown.size;
    if (shown.marginPastText >= 0)
        size.setWidth(std::max(size.width(), m_text->x() + m_text->width() + shown.marginPastText));
    if (m_hourGlass) {
        if (m_hourGlass->pixmap().isNull())
            m_hourGlass->setPixmap(m_box->style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
        m_hourGlass->show();
    }
    // A Cancel the last download's cancel greyed answers again.
    if (m_cancel) {
        m_cancel->setEnabled(true);
        m_cancel->setVisible(shown.withCancel);
    }
    m_text->show();
    m_box->setFixedSize(size);
    m_sizeKept = true;
    m_box->show();
    // The box takes no answer: the button its kind adds of itself stays hidden.
    if (auto *buttons = m_box->findChild<QDialogButtonBox *>())
        buttons->hide();
    m_box->setFixedSize(size);
    m_box->raise();
}

void ProgressBoxView::setText(const QString &text)
{
    if (!m_text || m_text->text() == text)
        return;
    m_text->setText(text);
    m_text->adjustSize();
}

void ProgressBoxView::setCancelEnabled(bool enabled)
{
    if (m_cancel)
        m_cancel->setEnabled(enabled);
}

bool ProgressBoxView::isShown() const
{
    return m_box && m_box->isVisible();
}

bool ProgressBoxView::cancelShown() const
{
    return m_cancel && m_cancel->isVisible();
}

void ProgressBoxView::hide()
{
    if (m_box && m_box->isVisible()) {
        for (QWidget *w : std::initializer_list<QWidget *>{m_hourGlass, m_text, m_cancel})
            if (w)
                w->hide();
        m_box->hide();
    }
    m_sizeKept = false;
    lockWindow(false);
}

void ProgressBoxView::lockWindow(bool locked)
{
    QList<QWidget *> widgets;
    for (const QPointer<QWidget> &w : std::as_const(m_locked))
        widgets << w.data();
    lockWhileBusy(widgets, locked);
}

QRect ProgressBoxView::frame() const
{
    return isShown() ? m_box->frameGeometry() : QRect();
}

} // namespace platform
