#pragma once
// The choice of a folder (a memory card's, above all): every folder the file system holds is
// listed, a name whose bytes are not text as well (shown with each such byte as \xHH), where Qt's
// own file dialog leaves such names out and so leaves their cards unreachable.
#include <QDialog>
#include <QString>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QToolButton;

namespace platform {

class FolderChooser : public QDialog {
    Q_OBJECT
public:
    FolderChooser(QWidget *parent, const QString &caption, const QString &startFolder);

    // The folder listed (its subfolders in the list).
    QString directory() const { return m_folder; }
    void setDirectory(const QString &folder);
    // Selects the entry of that folder when it is listed, else lists it.
    void selectFile(const QString &folder);
    // The chosen folder: the entry selected, else the folder listed.
    QStringList selectedFiles() const;

    void accept() override;

protected:
    // Return in the folder's line goes to the folder typed; it chooses nothing.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void list();
    void enter(QListWidgetItem *item);
    void goUp();
    void goTyped();

    QString m_folder;
    QLineEdit *m_edit;
    QListWidget *m_list;
    QToolButton *m_up;
};

// The path a person typed: each \xHH (80 to FF) read as the byte it shows, when the path so read
// is a folder and the typed text as it stands is not.
QString typedFolder(const QString &typed);

} // namespace platform
