#pragma once
// What long work shows while it runs (a transfer, the erase wait, a card import, a load behind
// the box): the window's progress box of an hour glass, a text and Cancel, and the window's
// menus, tool bar and pages locked. The work tells the view what to show; the window's own
// widgets show it, so the work holds none of them.
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

namespace platform {

class ProgressView : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    struct Shown {
        // The box's title; none keeps the one it has.
        QString title = QString();
        QString text = QString();
        QSize size = QSize();
        bool withCancel = true;
        // The box made wider when its text needs it, this far past the text's end; below zero
        // it keeps the size given.
        int marginPastText = -1;
    };

    // The box shown; the window is locked first unless `lockNow` is false (the caller then
    // locks it before the window takes its next event).
    virtual void show(const Shown &shown, bool lockNow = true) = 0;
    // The text of the box shown, as the work goes on.
    virtual void setText(const QString &text) = 0;
    // The Cancel greyed at once when it was pressed; shown again enabled.
    virtual void setCancelEnabled(bool enabled) = 0;
    virtual bool isShown() const = 0;
    virtual bool cancelShown() const = 0;
    // The box hidden, also when it was not shown, and the window unlocked.
    virtual void hide() = 0;
    virtual void lockWindow(bool locked) = 0;
    // Where the box stands on the screen while shown; empty when hidden.
    virtual QRect frame() const = 0;

Q_SIGNALS:
    // Its Cancel was pressed.
    void cancelled();
};

// The window locked for as long as the guard lives; then the box hidden and the window unlocked,
// however the work it guards ends (whole, cancelled, failed or left by an exception). No view:
// nothing to lock.
class ProgressShown {
public:
    explicit ProgressShown(ProgressView *view);
    ~ProgressShown();
    ProgressShown(const ProgressShown &) = delete;
    ProgressShown &operator=(const ProgressShown &) = delete;

private:
    ProgressView *m_view;
};

} // namespace platform
