#include "therapy/CardFolderDialog.h"

#include <QDir>

#include "platform/ExecModal.h"
#include "platform/FolderChooser.h"
#include "therapy/core/CardSettingsRecord.h"

std::optional<QString> chooseCardFolder(QWidget *parent, const QString &caption, const QString &start)
{
    platform::FolderChooser dialog(parent, caption, start.isEmpty() ? QDir::rootPath() : start);
    dialog.setObjectName(QStringLiteral("folderDialog"));
    if (platform::execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return therapy::cardFolderWithDelimiter(dialog.selectedFiles().first());
}
