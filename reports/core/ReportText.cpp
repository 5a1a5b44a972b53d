#include "reports/core/ReportText.h"

#include <QLocale>

namespace reports {

QStringList notesLines(const QString &text, float maxWidth, const std::function<float(const QString &)> &measure,
                       int maxLines)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size() && lines.size() < maxLines; ++i) {
        const bool lastOfLine = i + 1 == text.size() || text.at(i + 1) == QLatin1Char('\n');
        // A line never ends between the two halves of one character.
        const bool wide = !text.at(i).isHighSurrogate() && measure(text.mid(start, i - start)) > maxWidth;
        if (lastOfLine || wide) {
            lines << text.mid(start, i - start + 1);
            start = i + 1;
        }
    }
    return lines;
}

QString floatText(double value)
{
    return QLocale().toString(value, 'g', 15);
}

} // namespace reports
