#pragma once
// The program window's progress box (hour glass, text and Cancel) and the window's lock while a
// transfer, the erase wait or a card import runs: the menus, the tool bar and the pages take no
// input, while the window itself stays enabled, so that its title bar answers and the progress
// box, the window's own child, keeps its Cancel.
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QSize>
#include <QString>

#include "platform/core/ProgressView.h"

class QLabel;
class QPushButton;
class QWidget;

namespace platform {

// The information box of the transfers and long loads: it keeps the size it is given, adds no
// button of its own and stays readable while the window behind it waits.
class ProgressMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
};

// The widgets stop (locked) or start again taking input; none of them is the progress box's owner.
void lockWhileBusy(const QList<QWidget *> &widgets, bool locked);

// The view over the window's own progress box: its hour glass, text and Cancel, and the widgets
// (menus, tool bar, pages; none of them the box's owner) locked while it shows.
class ProgressBoxView final : public ProgressView {
public:
    ProgressBoxView(QMessageBox *box, QLabel *hourGlass, QLabel *text, QPushButton *cancel,
                    const QList<QWidget *> &lockedWhileBusy, QObject *parent = nullptr);

    void show(const Shown &shown, bool lockNow = true) override;
    void setText(const QString &text) override;
    void setCancelEnabled(bool enabled) override;
    bool isShown() const override;
    bool cancelShown() const override;
    void hide() override;
    void lockWindow(bool locked) override;
    QRect frame() const override;

protected:
    // While shown the box keeps the size given: a message box sizes itself again to its own
    // (empty) text at every layout request.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QMessageBox> m_box;
    QPointer<QLabel> m_hourGlass;
    QPointer<QLabel> m_text;
    QPointer<QPushButton> m_cancel;
    QList<QPointer<QWidget>> m_locked;
    bool m_sizeKept = false;
};

} // namespace platform
