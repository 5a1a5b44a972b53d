/*
 * Runs a folder dialog around one cleaned path, m_folder: setDirectory changes it, and list()
 * rebuilds the typed line, the up button and the entries from it. An entry shows a readable form
 * of its name but carries the real name as user data, and selecting or entering it builds the path
 * from the latter. Typed text goes through typedFolder, which turns shown bytes back into a path,
 * before goTyped or accept moves there.
 */
#include "platform/FolderChooser.h"

#include <QCollator>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/core/FileName.h"

namespace platform {

namespace {

QString cleanFolder(const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    return clean.isEmpty() ? QDir::rootPath() : clean;
}

QString childOf(const QString &folder, const QString &name)
{
    // The root already ends in a slash: "/" and "a" give "/a", not "//a".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

QString typedFolder(const QString &typed)
{
    // The text as it stands comes first, so a folder whose name really holds a backslash and an x
    // stays reachable.
    if (typed.isEmpty() || isFolder(typed))
        return typed;
    // Only 80 to FF match: \xE9 is read as a byte, while \x41 stays as typed.
    static const QRegularExpression byte(QStringLiteral("\\\\x([89A-Fa-f][0-9A-Fa-f])"));
    QByteArray bytes;
    qsizetype from = 0;
    for (auto it = byte.globalMatch(typed); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The text between matches is encoded piece by piece with the raw bytes set in between:
        // caf\xE9 gives the bytes of caf, then E9.
        bytes += fileNameBytes(typed.mid(from, m.capturedStart() - from));
        bytes += char(m.captured(1).toUInt(nullptr, 16));
        from = m.capturedEnd();
    }
    bytes += fileNameBytes(typed.mid(from));
    const QString read = fileNameFromBytes(bytes);
    return isFolder(read) ? read : typed;
}

FolderChooser::FolderChooser(QWidget *parent, const QString &caption, const QString &startFolder)
    : QDialog(parent)
{
    setWindowTitle(caption);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("folderEdit"));
    m_up = new QToolButton(this);
    m_up->setObjectName(QStringLiteral("folderUp"));
    m_up->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    m_up->setToolTip(QFileDialog::tr("Parent Directory"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("folderList"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("folderButtons"));

    auto *top = new QHBoxLayout;
    top->addWidget(m_edit, 1);
    top->addWidget(m_up);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    resize(480, 360);

    connect(m_up, &QToolButton::clicked, this, &FolderChooser::goUp);
    m_edit->installEventFilter(this);
    connect(m_list, &QListWidget::itemActivated, this, &FolderChooser::enter);
    connect(buttons, &QDialogButtonBox::accepted, this, &FolderChooser::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FolderChooser::reject);
    setDirectory(startFolder.isEmpty() ? QDir::rootPath() : startFolder);
}

void FolderChooser::setDirectory(const QString &folder)
{
    m_folder = cleanFolder(folder);
    list();
}

void FolderChooser::selectFile(const QString &folder)
{
    const QString clean = cleanFolder(folder);
    const QString parent = QFileInfo(clean).absolutePath();
    // With /a listed, choosing /a/b keeps the list and only moves the selection; choosing /c/d
    // lists /c first.
    if (parent != m_folder && clean != m_folder)
        setDirectory(parent);
    for (int row = 0; row < m_list->count(); ++row) {
        if (childOf(m_folder, m_list->item(row)->data(Qt::UserRole).toString()) == clean) {
            m_list->setCurrentRow(row);
            return;
        }
    }
    // Not listed beside its siblings (the root, or no such folder): the folder itself is the choice.
    setDirectory(clean);
}

QStringList FolderChooser::selectedFiles() const
{
    const QListWidgetItem *item = m_list->currentItem();
    // The current item need not be selected; without a selection the folder listed is the answer.
    if (item && item->isSelected())
        return {childOf(m_folder, item->data(Qt::UserRole).toString())};
    return {m_folder};
}

void FolderChooser::accept()
{
    // A folder typed and not yet gone to is the one chosen.
    const QString typed = typedFolder(m_edit->text());
    // list() clears the modified flag, so only an edit since the last listing counts. Going there
    // rebuilds the list with nothing selected, which makes selectedFiles() return the typed folder
    // rather than an older selection.
    if (m_edit->isModified() && typed != m_folder && isFolder(typed))
        setDirectory(typed);
    QDialog::accept();
}

bool FolderChooser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            goTyped();
            // Swallowed here, or the key could go on to the dialog and press its OK button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FolderChooser::list()
{
    // This may differ from m_folder when a name holds bytes that are not text; typedFolder reads
    // it back.
    m_edit->setText(shownFileName(m_folder));
    m_edit->setModified(false);
    m_up->setEnabled(m_folder != QDir::rootPath());
    m_list->clear();
    // Hidden folders stay hidden, as in the system's file dialogs.
    QStringList names = folderEntries(m_folder, true);
    names.removeIf([](const QString &name) { return name.startsWith(QLatin1Char('.')); });
    QCollator order;
    // Digits compare as numbers, so card2 comes before card10.
    order.setNumericMode(true);
    order.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), [&order](const QString &a, const QString &b) { return order.compare(a, b) < 0; });
    const QIcon icon = style()->standardIcon(QStyle::SP_DirIcon);
    for (const QString &name : names) {
        auto *item = new QListWidgetItem(icon, shownFileName(name), m_list);
        item->setData(Qt::UserRole, name);
    }
}

void FolderChooser::enter(QListWidgetItem *item)
{
    if (item)
        setDirectory(childOf(m_folder, item->data(Qt::UserRole).toString()));
}

void FolderChooser::goUp()
{
    setDirectory(QFileInfo(m_folder).absolutePath());
}

void FolderChooser::goTyped()
{
    const QString typed = typedFolder(m_edit->text());
    // Text that names no folder leaves both the list and the typed line as they are.
    if (isFolder(typed))
        setDirectory(typed);
}

} // namespace platform
