#include "platform/InterfaceLocale.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeView>
#include <QIdentityProxyModel>
#include <QWidget>

#include "platform/core/LanguageLocale.h"

namespace platform {

namespace {

constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;
// Room a column keeps beside its text.
constexpr int kColumnMargin = 16;

class InterfaceLanguageFileModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (!files || role != Qt::DisplayRole || (index.column() != kSizeColumn && index.column() != kDateColumn))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        // A folder shows no size; a file the model has not yet looked at no date.
        if (QIdentityProxyModel::data(index, role).toString().isEmpty())
            return QString();
        const QLocale locale;
        if (index.column() == kSizeColumn)
            return locale.formattedDataSize(files->size(source));
        const QDateTime changed = files->lastModified(source);
        return LanguageLocale::shortDate(changed.date(), LanguageLocale::interfaceLanguage()) + QLatin1Char(' ')
            + locale.toString(changed.time(), QLocale::ShortFormat);
    }
};

} // namespace

void applyInterfaceLanguage(int languageId)
{
    LanguageLocale::setInterfaceLanguage(languageId);
    // A window without a locale of its own takes the default again, and its children with it.
    for (QWidget *w : QApplication::topLevelWidgets())
        w->unsetLocale();
}

void showFileDetailsInInterfaceLanguage(QFileDialog &dialog)
{
    dialog.setProxyModel(new InterfaceLanguageFileModel(&dialog));
    // The date column as wide as the language's date and time, the size column as its sizes.
    if (auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        const QLocale locale;
        const QFontMetrics metrics(view->font());
        const QDateTime sample(QDate(2028, 12, 28), QTime(23, 58));
        const QString date = LanguageLocale::shortDate(sample.date(), LanguageLocale::interfaceLanguage()) + QLatin1Char(' ')
            + locale.toString(sample.time(), QLocale::ShortFormat);
        view->header()->resizeSection(kSizeColumn, metrics.horizontalAdvance(locale.formattedDataSize(888888888)) + kColumnMargin);
        view->header()->resizeSection(kDateColumn, metrics.horizontalAdvance(date) + kColumnMargin);
    }
}

} // namespace platform
