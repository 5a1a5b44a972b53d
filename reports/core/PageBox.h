#pragma once
// The page size of the report and the user guide, from the paper size of the system's locale.
#include <QByteArray>
#include <QString>

#include <optional>

namespace reports {

// Paper-size codes as the system's locale gives them.
enum PaperSize { kPaperNone = 0, kPaperLetter = 1, kPaperLegal = 5, kPaperA4 = 9 };

// "x1 y1 x2 y2" in points: Letter "0 0 612 792", Legal "0 0 612 1008", anything else A4
// "0 0 595 842"; without a paper size the country decides ("USA" or "CAN": Letter).
QString pageBoxFor(int paperSize, const QString &countryAbbreviation);

// The paper size of a locale's LC_PAPER data; kPaperNone when the locale cannot be loaded.
int paperSizeOfLocale(const QByteArray &localeName);
// The country of a locale name ("en_US.UTF-8" gives "USA", "fr_CA" "CAN", else the territory).
QString countryOfLocale(const QByteArray &localeName);
// The locale that sets the paper size here: LC_ALL, else LC_PAPER, else LANG, else "C".
QByteArray paperLocaleName();
// The page box of this system, chosen once per document.
QString systemPageBox();

// The numbers of a page box text; a text that is not four numbers gives A4.
struct PageGeometry {
    float x1 = 0, y1 = 0, x2 = 595, y2 = 842;
    float width() const { return x2 - x1; }
    float height() const { return y2 - y1; }
};
PageGeometry parsePageBox(const QString &box);
// The numbers, or nothing when the text is not four numbers with x2 > x1 and y2 > y1.
std::optional<PageGeometry> pageBoxNumbers(const QString &box);

// The page the report pages are laid out on for a paper. Their positions are made for the height
// of A4: a shorter paper (Letter) gets a page of that height in the paper's proportions, drawn
// scaled down to the paper; any other paper is laid out as it is.
struct ReportLayout {
    QString pageBox;  // the box the pages are laid out in
    float scale = 1;  // from that box to the paper
};
ReportLayout reportLayoutFor(const QString &paperBox);

} // namespace reports
