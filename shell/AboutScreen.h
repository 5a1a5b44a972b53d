#pragma once
// The About window: version data, system, user and drives; closes itself after 30 seconds.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QTimer;
class TMainForm;

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    // How long the window stays open without a click; tests shorten it.
    static inline int closeAfterMilliseconds = 30000;

    explicit TAboutForm(TMainForm *mainForm);

    void FormCreate(QObject *sender);
    void GetExeversion();
    void getSystemInfo();
    void AboutFormCloseTimerTimer(QObject *sender);
    void AboutImageClick(QObject *sender);

    // "label:value" for each version key that has a value.
    static QStringList versionLines(const QList<QPair<QString, QString>> &labelledValues);
    // One drive line: "<root> - <Volume label -> N°<serial> ".
    static QString driveLine(const QString &root, const QString &label, quint64 serial);

    QLabel *AboutImage = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QTimer *AboutFormCloseTimer = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TMainForm *m_main;
};
