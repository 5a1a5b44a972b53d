/*
 * Keeps one process-wide title, empty until set; the setter replaces it, the getter copies it.
 */
#include "shell/core/ApplicationTitle.h"

namespace {

QString &title()
{
    static QString text;
    return text;
}

} // namespace

void setApplicationTitle(const QString &text)
{
    title() = text;
}

QString applicationTitle()
{
    return title();
}
