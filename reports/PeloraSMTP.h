#pragma once
// The e-mail window: the message fields, the send with its enciphered attachments, the
// settings and address dialogs, and the sent log grid with its file.
#include "TextRecords.h"
#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QStringList>

#include "reports/core/MailAttachment.h"
#include "shell/core/Message.h"
#include "shell/core/UiServices.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTableWidget;
class QTimer;
class EmailSend;
struct ThemeColours;

namespace platform {
class ColorButton;
}
namespace platform::mail {
class EmailServer;
}
namespace data {
class Document;
}

class TPeloraSMTPForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 742;
    static constexpr int kClientHeight = 446;

    // The texts, the language, the ini, messages and failed writes come through ui, with the
    // captions the window repeats of the main window's commands and of the patient's notes; the
    // files of the document that travel under its patient's file name from the document; the
    // window's background and its buttons' face from colours, read when used.
    TPeloraSMTPForm(const shell::UiServices &ui, const data::Document &document, const ThemeColours &colours,
                    QWidget *owner);
    ~TPeloraSMTPForm() override;

    // FormShow, the modal loop, FormClose: what showing the window modally runs.
    int showModal();

    QString sentLogPath;
    QString emailDirPath;
    // "Import" until the window is translated.
    QString importWord = QStringLiteral("Import");

    // Controls, by their given names (object names too).
    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label_Mail_Subject = nullptr;
    QLineEdit *edtSubject = nullptr;
    QLabel *Label_Mail_From = nullptr;
    QLineEdit *edtMailFrom = nullptr;
    QLabel *Label_Mail_To = nullptr;
    QPlainTextEdit *Memo_MailTo = nullptr;
    platform::ColorButton *EmailDirBtn = nullptr;
    QLabel *Label_Mail_Body = nullptr;
    QPlainTextEdit *Memo_Message = nullptr;
    QLabel *Label_Mail_Attach = nullptr;
    QPlainTextEdit *Memo_Attachment = nullptr;
    platform::ColorButton *SendSMTPBtn = nullptr;
    platform::ColorButton *AbortBtn = nullptr;
    platform::ColorButton *SettingsBtn = nullptr;
    platform::ColorButton *CloseBtn = nullptr;
    QWidget *Panel1 = nullptr;
    QTableWidget *EmailLog_SG = nullptr;
    QAction *C1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *statusPanel0 = nullptr;
    QLabel *statusPanel1 = nullptr;
    platform::mail::EmailServer *DSMTPServer = nullptr;
    QTimer *Timer1 = nullptr;
    // The address dialog's buttons while it is open.
    QPushButton *addressOkButton = nullptr;
    QPushButton *addressCancelButton = nullptr;
    // Sort state of the log grid: column + 1 after an ascending sort, -(column + 1) after a
    // descending one.
    int logSortTag = 2;

    // Window events.
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormResize();
    void Panel1Resize();
    void LocalizeWindow();
    void CloseBtnClick();

    // Settings dialog.
    void SettingsBtnClick();
    void DynamicSetOptionForm(QCheckBox *forceMapiBox);

    // Sent log grid. The rows are the data rows, header row left out; each holds the four
    // cells and, fifth, "1" on the row of the running send.
    void ClearLogBtnClick();
    void EmailLog_SGMouseUp(int column);
    void loadGridLog(const QString &path);
    void saveGridLog(const QString &path);
    void sortGridByColumn(int column, bool descending);
    void fitLogGridColumns();
    QList<QStringList> gridRows() const;
    void setGridRows(const QList<QStringList> &rows);
    QStringList gridHeader() const;

    // The send (its own object, EmailSend) started, aborted and watched.
    void SendSMTPBtnClick();
    void AbortBtnClick();
    // The attachments' password: Ok when given, Cancel when not.
    shell::MessageAnswer InputQueryCol(QString &value, const QString &prompt);
    void Timer1Timer();
    // The network state as the send sees it.
    bool internetConnected() const;

    // Address dialog.
    void EmailDirBtnClick();
    void SelectEmails(QWidget *owner, const QString &prompt, QPlainTextEdit *destination);
    void ACheckListClicked(QListWidget *list);
    void UpdateEmailList(QDialog *dialog);
    // Merges the address books found on the machine into the address memory; false when the
    // import failed and the memory file was left as it was.
    bool listAddressBooks(QWidget *host);

    // The attachment lines as attachments (a copy the main window made names its patient's file).
    QList<reports::MailAttachment> attachments() const;
    // Body template lines as the message shows them: the attachments as they are sent, the time now.
    QStringList messageLines(const QStringList &templateLines) const;
    // Whether body lines are the default body of one of the table's languages.
    bool isDefaultBody(const QStringList &lines) const;

    // The three status pictures: handed to the client, sent, failed.
    QPixmap statusPicture(int index) const { return m_statusPictures[index]; }
    QPixmap sortMark(int index) const { return m_sortMarks[index]; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void buildMessageFields();
    void buildButtonsAndStatusBar();
    void buildLogGrid();
    void connectHandlers();
    void makePictures();
    // The sent log's row of the running send: its status text (the picture it shows).
    void setSendStatus(const QString &status);
    // A new row of the send at the log's end, the mark of the running send moved onto it.
    void addSendRow(const QStringList &row);
    QString text(txt::Id record) const;
    int codePage() const;
    // The dialogs' common look: theme colours, the main window's button shade.
    platform::ColorButton *addDialogButton(QDialog &dialog, const QString &caption, int result, const char *name);
    void addQuestionIcon(QDialog &dialog);
    void resizeAddressDialog(QDialog &dialog);

    // The body as the window last filled it from its template; one the user edited is kept.
    void fillBody(const QStringList &templateLines);

    shell::UiServices m_ui;
    const data::Document &m_document;
    const ThemeColours &m_colours;
    EmailSend *m_send = nullptr;
    // The sent log as read cannot be read whole: it is shown, and never written back.
    TMlb2Flaw m_sentLogDamage;
    QString m_filledBody;
    QPixmap m_statusPictures[3];
    QPixmap m_sortMarks[2];
};
