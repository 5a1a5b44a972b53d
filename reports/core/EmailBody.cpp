/*
 * Fills the tokens of a body template line and builds the date text that the message shows.
 */
#include "reports/core/EmailBody.h"

#include <QLocale>

#include "platform/core/LanguageLocale.h"

namespace reports {

QString expandBodyLine(const QString &line, const QStringList &fileNames, const QString &dateTimeText)
{
    QString out = line;
    if (out.contains(QLatin1String("$F$")))
        out.replace(QLatin1String("$F$"), fileNames.join(QStringLiteral(" & ")), Qt::CaseInsensitive);
    // Runs after the names are in, so a "$D$" inside a file name is replaced too.
    out.replace(QLatin1String("$D$"), dateTimeText, Qt::CaseInsensitive);
    return out;
}

QString mailDateTimeText(const QDateTime &when, int languageId)
{
    // The time follows the default locale, only the date follows languageId.
    const QLocale locale;
    return platform::LanguageLocale::shortDate(when.date(), languageId) + QLatin1Char(' ')
           + locale.toString(when.time(), platform::LanguageLocale::longTimeFormat(locale));
}

} // namespace reports
