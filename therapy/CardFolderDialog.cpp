#include "therapy/CardFolderDialog.h"

#include <QDir>
#include <QFileDialog>

#include "platform/ExecModal.h"
#include "therapy/core/CardSettingsRecord.h"

std::optional<QString> chooseCardFolder(QWidget *parent, const QString &caption, const QString &start)
{
    QFileDialog dialog(parent, caption, start.isEmpty() ? QDir::rootPath() : start);
    dialog.setObjectName(QStringLiteral("folderDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    if (platform::execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return therapy::cardFolderWithDelimiter(dialog.selectedFiles().first());
}
