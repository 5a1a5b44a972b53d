#include "reports/core/EmailBody.h"

#include <QLocale>

namespace reports {

QString expandBodyLine(const QString &line, const QStringList &fileNames, const QString &dateTimeText)
{
    QString out = line;
    if (out.contains(QLatin1String("$F$")))
        out.replace(QLatin1String("$F$"), fileNames.join(QStringLiteral(" & ")), Qt::CaseInsensitive);
    out.replace(QLatin1String("$D$"), dateTimeText, Qt::CaseInsensitive);
    return out;
}

QString mailDateTimeText(const QDateTime &when)
{
    const QLocale locale;
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t'));
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') + locale.toString(when.time(), timeFormat.trimmed());
}

} // namespace reports
