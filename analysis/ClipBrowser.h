#pragma once
// The clip browser: one clip at a time, paged with held-down repeat, and clips dropped from the
// list (their files with them).
#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;
class QWidget;

class TClipForm : public QDialog {
    Q_OBJECT
public:
    // The list is the main window's ClipList, kept in step with the browser's own copy.
    explicit TClipForm(QStringList &clips, QWidget *parent = nullptr);

    void FormCreate(QObject *sender);
    void ListBox1Evt(QObject *sender);
    void BtnFirstClick(QObject *sender);
    void BtnBackClick(QObject *sender);
    void BtnNextClick(QObject *sender);
    void BtnLastClick(QObject *sender);
    void BtnDelClick(QObject *sender);
    void BtnQuitClick(QObject *sender);
    // Held buttons repeat their click every half second until released.
    void TimerBtnMouseDown(QPushButton *button);
    void TimerBtnMouseUp(QPushButton *button);
    void MouseDownTimerProc2();

    static constexpr int kRepeatMs = 500;

    QLabel *Image1 = nullptr;
    QWidget *Panel1 = nullptr;
    QPushButton *BtnDel = nullptr;
    QPushButton *BtnFirst = nullptr;
    QPushButton *BtnBack = nullptr;
    QPushButton *NoBtn = nullptr;
    QPushButton *BtnNext = nullptr;
    QPushButton *BtnLast = nullptr;
    QPushButton *BtnQuit = nullptr;
    QListWidget *ListBox1 = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void select(int row);
    void showPicture();

    QStringList &m_clips;
    QTimer *m_repeat = nullptr;
    QPushButton *m_held = nullptr;
    QPixmap m_picture;
};
