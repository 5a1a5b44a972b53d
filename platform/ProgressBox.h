#pragma once
// The program window's progress box (hour glass, text and Cancel) and the window's lock while a
// transfer, the erase wait or a card import runs: the menus, the tool bar and the pages take no
// input, while the window itself stays enabled, so that its title bar answers and the progress
// box, the window's own child, keeps its Cancel.
#include <QList>
#include <QMessageBox>
#include <QSize>
#include <QString>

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

struct ProgressBox {
    QMessageBox *box = nullptr;
    QLabel *hourGlass = nullptr;
    QLabel *text = nullptr;
    QPushButton *cancel = nullptr;
    // Menus, tool bar and pages, locked while the box shows.
    QList<QWidget *> lockedWhileBusy;

    // The box at `size` with the hour glass, `text` and Cancel (none when the work cannot be
    // cancelled); the window locked.
    void show(const QString &shownText, QSize size, bool withCancel = true) const;
    // The same box, the window not locked yet: the caller locks it (a ProgressShown) before the
    // window takes its next event.
    void showUnlocked(const QString &shownText, QSize size, bool withCancel = true) const;
    // The box hidden and the window unlocked, also when the box was not shown.
    void hide() const;
};

// The window locked for as long as the guard lives; then the box hidden and the window unlocked,
// however the work it guards ends (whole, cancelled, failed or left by an exception).
class ProgressShown {
public:
    explicit ProgressShown(ProgressBox box);
    ~ProgressShown();
    ProgressShown(const ProgressShown &) = delete;
    ProgressShown &operator=(const ProgressShown &) = delete;

private:
    ProgressBox m_box;
};

} // namespace platform
