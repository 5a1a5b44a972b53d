/*
 * Joins a message's prefix, file and text, the longer form built on the shorter so that both
 * separate prefix and path alike.
 */
#include "data/core/FileMessageText.h"

namespace data {

QString prefixedFile(const QString &messagePrefix, const QString &path)
{
    return messagePrefix + (messagePrefix.endsWith(QLatin1Char(':')) ? QStringLiteral(" ") : QStringLiteral(": ")) + path;
}

QString fileMessageText(const QString &messagePrefix, const QString &path, const QString &text)
{
    return prefixedFile(messagePrefix, path) + QLatin1Char('\n') + text;
}

} // namespace data
