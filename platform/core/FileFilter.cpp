/*
 * Rewrites a "|"-separated filter text as a list of Qt name filters. Each pair's patterns are
 * doubled into both cases, and its description loses the patterns it shows, since the new list is
 * appended. "Report(*.txt)|*.txt;*.*" gives "Report (*.txt *.TXT *.*)".
 */
#include "platform/core/FileFilter.h"

#include <QRegularExpression>

namespace platform {

namespace {

// The description without the patterns it shows in parentheses at its end.
QString bareDescription(const QString &description)
{
    // Requires a * or ? inside the parentheses, so "Data (old)" keeps its ending.
    static const QRegularExpression shownPatterns(QStringLiteral("\\s*\\([^()]*[*?][^()]*\\)\\s*$"));
    QString text = description;
    text.remove(shownPatterns);
    return text.trimmed();
}

QStringList bothCases(const QString &patterns)
{
    QStringList out;
    for (const QString &p : patterns.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts)) {
        // A pattern without letters, such as *.*, is the same in both cases and is listed once.
        for (const QString &form : {p.toLower(), p.toUpper()})
            if (!out.contains(form))
                out << form;
    }
    return out;
}

} // namespace

QStringList qtNameFilters(const QString &windowsFilter)
{
    QStringList filters;
    const QStringList parts = windowsFilter.split(QLatin1Char('|'));
    if (parts.size() < 2) {
        const QStringList patterns = bothCases(windowsFilter);
        if (!patterns.isEmpty())
            filters << QStringLiteral("(%1)").arg(patterns.join(QLatin1Char(' ')));
        return filters;
    }
    // A last part without a partner is ignored.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList patterns = bothCases(parts.at(i + 1));
        if (patterns.isEmpty())
            continue;
        const QString description = bareDescription(parts.at(i));
        const QString list = patterns.join(QLatin1Char(' '));
        // Both values go into one arg() call, so a "%2" inside a description is not replaced.
        filters << (description.isEmpty() ? QStringLiteral("(%1)").arg(list) : QStringLiteral("%1 (%2)").arg(description, list));
    }
    return filters;
}

} // namespace platform
