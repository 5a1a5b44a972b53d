// The side captions of the detail and breath plots at 1024 x 740 in every language: whole, each
// line within the plot's height; on the detail plots in the plots' own font, a long one on two
// lines.
#include "analysis/GraphViewsFixture.h"
#include "analysis/DetailPage.h"

#include <QFileInfo>

#include "platform/core/LanguageLocale.h"
#include "shell/core/LanguageTable.h"

namespace {

// The K5 recording as a Pelora K7 wrote it: detail data, no breath log.
QByteArray k7File()
{
    data::LoadedDataSet set = recording_fixture::k5Recording();
    set.deviceModel = device::DeviceModel::PeloraK7;
    set.capabilityFlags = device::CapabilityFlags::derive(set.deviceModel, 0);
    set.breathBytes.clear();
    data::PatientHeader h = recording_fixture::k5Header();
    h.firmware = QStringLiteral("PK7 1.02");
    return *data::encodeTdf(h, set);
}

} // namespace

TEST_F(GraphViewsTest, SideCaptionsOfTheDetailAndBreathPlotsAreWholeInEveryLanguage)
{
    const struct {
        const char *name;
        QByteArray bytes;
    } files[] = {{"k5.tdf", recording_fixture::k5File()}, {"k7.tdf", k7File()}};
    for (int lan : platform::LanguageLocale::knownLanguages()) {
        for (const auto &file : files) {
            const QString path = QLatin1String(file.name);
            PagesOnStub &f = pagesOnStub(QSize(1024, 740), lan);
            ASSERT_EQ(f.read(path, file.bytes), 0);
            int checked = 0;
            for (QWidget *page : std::initializer_list<QWidget *>{f.set.detail, f.set.graphs}) {
                f.set.pageControl->setCurrentWidget(page);
                settle();
                for (Tsp_XYPlot *p : page->findChildren<Tsp_XYPlot *>()) {
                    const QString caption = p->leftAxis().caption();
                    if (!p->isVisible() || caption.isEmpty())
                        continue;
                    SCOPED_TRACE(QStringLiteral("%1 %2 %3: %4").arg(lan, 0, 16).arg(QFileInfo(path).fileName(), p->objectName(), caption).toStdString());
                    ++checked;
                    QFont font;
                    const QStringList lines = p->axisCaptionLines(p->leftAxis(), p->size(), &font);
                    // The breath plots have no margin for a second line: their captions may be drawn smaller.
                    if (page == f.set.detail) {
                        EXPECT_EQ(font, p->font()) << "drawn smaller than the plot's font";
                    }
                    QString joined = lines.join(QString());
                    EXPECT_EQ(joined.remove(QLatin1Char(' ')), QString(caption).remove(QLatin1Char(' ')));
                    for (const QString &line : lines)
                        EXPECT_LE(QFontMetrics(font).horizontalAdvance(line), p->height() - 4) << line.toStdString();
                    EXPECT_LE((lines.size() - 1) * p->fontMetrics().lineSpacing(), p->leftAxis().margin());
                }
            }
            EXPECT_GE(checked, 3);
        }
    }
}
