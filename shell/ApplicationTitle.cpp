/*
 * Keeps the title as a dynamic property of the application object; without that object, setting
 * does nothing and reading gives an empty string.
 */
#include "shell/ApplicationTitle.h"

#include <QCoreApplication>
#include <QVariant>

namespace {

constexpr char kApplicationTitle[] = "applicationTitle";

} // namespace

void setApplicationTitle(const QString &title)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->setProperty(kApplicationTitle, title);
}

QString applicationTitle()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app ? app->property(kApplicationTitle).toString() : QString();
}
