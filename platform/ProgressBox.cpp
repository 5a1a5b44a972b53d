// The progress box's showing and the window's lock around it.
#include "platform/ProgressBox.h"

#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <utility>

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

void ProgressBox::show(const QString &shownText, QSize size, bool withCancel) const
{
    if (!box)
        return;
    lockWhileBusy(lockedWhileBusy, true);
    showUnlocked(shownText, size, withCancel);
}

void ProgressBox::showUnlocked(const QString &shownText, QSize size, bool withCancel) const
{
    if (!box)
        return;
    box->setFixedSize(size);
    text->setText(shownText);
    text->adjustSize();
    hourGlass->show();
    // A Cancel the last download's cancel greyed answers again.
    cancel->setEnabled(true);
    cancel->setVisible(withCancel);
    text->show();
    box->show();
}

void ProgressBox::hide() const
{
    if (box && box->isVisible()) {
        hourGlass->hide();
        text->hide();
        cancel->hide();
        box->hide();
    }
    lockWhileBusy(lockedWhileBusy, false);
}

ProgressShown::ProgressShown(ProgressBox box) : m_box(std::move(box))
{
    lockWhileBusy(m_box.lockedWhileBusy, true);
}

ProgressShown::~ProgressShown()
{
    m_box.hide();
}

} // namespace platform
