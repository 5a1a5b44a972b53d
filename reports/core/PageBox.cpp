/*
 * Finds the page box for the system's paper and turns box texts into numbers and a report layout.
 * The environment gives a locale name, from which both a paper size and a country are drawn; the
 * country counts only when the paper size is unknown. The box travels as text and is parsed again
 * where numbers are needed, with A4 standing in for a text that cannot be used.
 */
#include "reports/core/PageBox.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>

namespace reports {

QString pageBoxFor(int paperSize, const QString &countryAbbreviation)
{
    if (paperSize == kPaperNone) {
        const QString country = countryAbbreviation.toUpper();
        paperSize = (country == QLatin1String("USA") || country == QLatin1String("CAN")) ? kPaperLetter : kPaperA4;
    }
    switch (paperSize) {
    case kPaperLetter: return QStringLiteral("0 0 612 792");
    case kPaperLegal: return QStringLiteral("0 0 612 1008");
    default: return QStringLiteral("0 0 595 842");
    }
}

int paperSizeOfLocale(const QByteArray &localeName)
{
    locale_t loc = newlocale(LC_PAPER_MASK, localeName.constData(), static_cast<locale_t>(nullptr));
    if (!loc)
        return kPaperNone;
    // The paper dimensions come back as numbers in the place of the text pointer.
    const auto height = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(nl_langinfo_l(_NL_PAPER_HEIGHT, loc)));
    const auto width = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(nl_langinfo_l(_NL_PAPER_WIDTH, loc)));
    freelocale(loc);
    // Whole millimetres: Letter is 216 x 279 and Legal 216 x 356. Any other size counts as A4, so
    // kPaperNone is left to mean a locale that did not load.
    if (width == 216 && height == 279)
        return kPaperLetter;
    if (width == 216 && height == 356)
        return kPaperLegal;
    return kPaperA4;
}

QString countryOfLocale(const QByteArray &localeName)
{
    QString name = QString::fromLatin1(localeName);
    // Encoding and modifier go first, or they would cling to the territory: "de_DE.UTF-8" becomes
    // "de_DE" and then "DE". A name without "_", such as "C", gives an empty country.
    name = name.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    const QString territory = name.section(QLatin1Char('_'), 1, 1).toUpper();
    if (territory == QLatin1String("US"))
        return QStringLiteral("USA");
    if (territory == QLatin1String("CA"))
        return QStringLiteral("CAN");
    return territory;
}

QByteArray paperLocaleName()
{
    for (const char *variable : {"LC_ALL", "LC_PAPER", "LANG"}) {
        const char *value = std::getenv(variable);
        // A variable set to an empty text counts as unset, so the next one is asked.
        if (value && *value)
            return QByteArray(value);
    }
    return QByteArrayLiteral("C");
}

QString systemPageBox()
{
    const QByteArray name = paperLocaleName();
    return pageBoxFor(paperSizeOfLocale(name), countryOfLocale(name));
}

std::optional<PageGeometry> pageBoxNumbers(const QString &box)
{
    const QStringList parts = box.simplified().split(QLatin1Char(' '));
    if (parts.size() != 4)
        return std::nullopt;
    float v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts.at(i).toFloat(&ok);
        if (!ok)
            return std::nullopt;
    }
    // Refuses a box without area or with its corners swapped, so width and height come out
    // positive.
    if (v[2] <= v[0] || v[3] <= v[1])
        return std::nullopt;
    return PageGeometry{v[0], v[1], v[2], v[3]};
}

PageGeometry parsePageBox(const QString &box)
{
    return pageBoxNumbers(box).value_or(PageGeometry());
}

ReportLayout reportLayoutFor(const QString &paperBox)
{
    constexpr float kLayoutHeight = 842; // A4
    const PageGeometry paper = parsePageBox(paperBox);
    if (paper.height() >= kLayoutHeight)
        return ReportLayout{paperBox, 1};
    // For Letter the scale is 792 / 842, about 0.94, and the width 612 / 0.94 gives the box "0 0
    // 650.64 842"; drawn at that scale it fills 612 x 792 again.
    const float scale = paper.height() / kLayoutHeight;
    return ReportLayout{QStringLiteral("0 0 %1 %2").arg(double(paper.width() / scale), 0, 'f', 2).arg(double(kLayoutHeight)), scale};
}

} // namespace reports
