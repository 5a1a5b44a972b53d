// The Calendar's statistics as a person sees them: every value on the row of its caption and
// no caption cut, for each model's captions, in several languages and window sizes. The rows
// are found in a picture of the page, not in the labels' own geometry.
#include "analysis/CalendarPage.h"
#include "analysis/GraphViewsFixture.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QTabWidget>

#include "StatisticsFixture.h"
#include "shell/core/LanguageTable.h"
#include "common/NamedChild.h"

namespace {

using Band = QPair<int, int>; // first and last pixel row holding text

// Runs of pixel rows of a rectangle of the picture that hold text, in the picture's rows;
// runs one blank row apart (an accent above a capital) count as one.
QList<Band> textRows(const QImage &picture, QRect r)
{
    r &= picture.rect();
    QHash<QRgb, int> count;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++count[picture.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    auto ink = [&](QRgb c) {
        return std::abs(qRed(c) - qRed(background)) + std::abs(qGreen(c) - qGreen(background))
                   + std::abs(qBlue(c) - qBlue(background))
            > 150;
    };
    QList<Band> bands;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        bool any = false;
        for (int x = r.left(); x <= r.right() && !any; ++x)
            any = ink(picture.pixel(x, y));
        if (!any)
            continue;
        if (!bands.isEmpty() && y - bands.last().second <= 2)
            bands.last().second = y;
        else
            bands.append({y, y});
    }
    return bands;
}

QStringList textLines(const QLabel *label)
{
    QStringList lines = label->text().split('\n');
    lines.removeAll(QString());
    return lines;
}

int widestLine(const QLabel *label)
{
    int w = 0;
    for (const QString &line : textLines(label))
        w = std::max(w, label->fontMetrics().horizontalAdvance(line));
    return w;
}

std::string describe(const QList<Band> &bands)
{
    std::string s;
    for (const Band &b : bands)
        s += std::to_string(b.first) + "-" + std::to_string(b.second) + " ";
    return s;
}

// Each value's vertical centre lies within the text rows of its caption.
void expectOnTheirRows(const QList<Band> &captions, const QList<Band> &values)
{
    ASSERT_EQ(values.size(), captions.size()) << "captions " << describe(captions) << "values " << describe(values);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const double centre = (values[i].first + values[i].second) / 2.0;
        EXPECT_GE(centre, captions[i].first) << "row " << i << ": captions " << describe(captions) << "values " << describe(values);
        EXPECT_LE(centre, captions[i].second) << "row " << i << ": captions " << describe(captions) << "values " << describe(values);
    }
}

} // namespace

class CalendarStatisticsLayoutTest : public GraphViewsTest {};

TEST_F(CalendarStatisticsLayoutTest, EveryValueStandsOnItsCaptionsRowAndNoCaptionIsCut)
{
    using device::DeviceModel;
    const struct {
        const char *model;
        QByteArray file;
    } files[] = {{"K2", statistics_fixture::weekFileOf(DeviceModel::PeloraK2, QStringLiteral("PK2 1.20"))},
                 {"K2 with AHI", statistics_fixture::weekFileOf(DeviceModel::PeloraK2, QStringLiteral("PK2 1.50"))},
                 {"K5", statistics_fixture::k5WeekFile()},
                 {"K6", statistics_fixture::k6File()},
                 {"K7", statistics_fixture::weekFileOf(DeviceModel::PeloraK7, QStringLiteral("PK7 1.02"))}};
    // Every language at the usual size; the other sizes in the one whose glyphs are tallest.
    struct Look {
        const char *lan;
        QSize size;
    };
    const Look looks[] = {{"0x0009", {1024, 740}}, {"0x0019", {1024, 740}}, {"0x0011", {1024, 740}},
                          {"0x0007", {1024, 740}}, {"0x000B", {1024, 740}}, {"0x0011", {1600, 1000}},
                          {"0x0011", {780, 580}}};
    for (const auto &file : files)
        for (const auto &[lan, size] : looks) {
                SCOPED_TRACE(std::string(file.model) + " " + lan + " " + std::to_string(size.width()));
                PagesOnStub &f = pagesOnStub(QSize(1024, 740), LanguageTable::parseLanguageNumber(QLatin1String(lan)), false);
                ASSERT_EQ(f.read(f.writeFile(QStringLiteral("data.tdf"), file.file)), 0);
                f.resize(size);
                f.owner.show();
                f.set.pageControl->setCurrentWidget(f.set.calendar);
                for (int i = 0; i < 3; ++i)
                    QApplication::processEvents();
                const QImage page = f.set.calendar->grab().toImage();
                const QLabel *label1Stat = namedChild<QLabel>(*f.set.calendar, "Label1Stat");
                const QLabel *label3Stat = namedChild<QLabel>(*f.set.calendar, "Label3Stat");
                const QLabel *label4Stat = namedChild<QLabel>(*f.set.calendar, "Label4Stat");
                ASSERT_TRUE(label1Stat && label3Stat && label4Stat);

                // Left: the caption lines of Label1Stat and the value lines of Label3Stat.
                const QList<Band> leftCaptions = textRows(page, label1Stat->geometry());
                EXPECT_EQ(leftCaptions.size(), textLines(label1Stat).size()) << describe(leftCaptions);
                expectOnTheirRows(leftCaptions, textRows(page, label3Stat->geometry()));

                // Right: one caption label a row, and the value lines of Label4Stat.
                QList<QLabel *> rows;
                for (const char *name : {"noOfEpisodesLabel", "averageDurationLabel", "averageUsageLabel", "averageMaskOffLabel",
                                         "meanAHILabel", "daysOfUsageLabel"})
                    rows << namedChild<QLabel>(*f.set.calendar, QLatin1String(name));
                rows.removeIf([](QLabel *l) { return textLines(l).isEmpty(); });
                std::sort(rows.begin(), rows.end(), [](QLabel *a, QLabel *b) { return a->y() < b->y(); });
                QList<Band> rightCaptions;
                for (QLabel *row : rows) {
                    const QList<Band> bands = textRows(page, row->geometry());
                    ASSERT_EQ(bands.size(), 1) << row->objectName().toStdString() << " " << describe(bands);
                    rightCaptions << bands.first();
                }
                expectOnTheirRows(rightCaptions, textRows(page, label4Stat->geometry()));

                // At the usual sizes no caption or value is cut and no column runs into the next.
                if (size.width() < 1024)
                    continue;
                EXPECT_LE(widestLine(label1Stat), label1Stat->width());
                EXPECT_LE(label1Stat->geometry().right(), label3Stat->x());
                for (QLabel *row : rows) {
                    EXPECT_LE(widestLine(row), row->width()) << row->objectName().toStdString();
                    EXPECT_LE(row->geometry().right(), label4Stat->x()) << row->objectName().toStdString();
                }
                EXPECT_LE(label4Stat->x() + widestLine(label4Stat), f.set.calendar->width());
                const int rowsNeeded = int(std::max(textLines(label1Stat).size(), rows.size()));
                EXPECT_GE(label1Stat->height(), rowsNeeded * label3Stat->fontMetrics().height());
            }
}
