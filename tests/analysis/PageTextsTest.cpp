// Every text of the main window's pages whole at 1024 x 740 in every language, with a patient
// whose texts are long and a recording that fills every page.
#include "analysis/GraphViewsFixture.h"

#include <QTabWidget>
#include <QTreeWidget>

#include "common/CutTexts.h"
#include "platform/core/LanguageLocale.h"
#include "shell/core/LanguageTable.h"

namespace {

QByteArray longTextsFile()
{
    data::PatientHeader h = recording_fixture::k5Header();
    h.patientName = QStringLiteral("Lefebvre-Dumoulin");
    h.firstName = QStringLiteral("Jean-Baptiste");
    h.address = QStringLiteral("12 rue des Lilas");
    h.city = QStringLiteral("Saint-\u00C9tienne");
    h.insurance = QStringLiteral("Mutuelle G\u00E9n\u00E9rale");
    h.insuranceNumber = QStringLiteral("1 84 12 75 123 456");
    h.hospital = QStringLiteral("CHU Grenoble");
    h.adminNotes = QStringLiteral("Titration");
    return *data::encodeTdf(h, recording_fixture::k5Recording());
}

} // namespace

class PageTextsTest : public GraphViewsTest {};

TEST_F(PageTextsTest, EveryTextOfEveryPageIsWholeInEveryLanguage)
{
    const QString path = writeFile("long.tdf", longTextsFile());
    for (int lan : platform::LanguageLocale::knownLanguages()) {
        const QString key = LanguageTable::columnKeyOf(lan);
        SCOPED_TRACE(key.toStdString());
        setStartLanguage(key);
        form.reset();
        TMainForm &f = mainForm();
        ASSERT_EQ(showWithFile(f, path), 0);
        settle();
        QStringList cut;
        for (int page = 0; page < f.PageControl1->count(); ++page) {
            if (!f.PageControl1->isTabVisible(page) || !f.PageControl1->isTabEnabled(page))
                continue;
            f.PageControl1->setCurrentIndex(page);
            settle();
            for (QTreeWidget *tree : f.PageControl1->widget(page)->findChildren<QTreeWidget *>())
                tree->expandAll();
            settle();
            for (const QString &text : testing_support::cutTexts(&f))
                if (!cut.contains(text))
                    cut << text;
        }
        EXPECT_TRUE(cut.isEmpty()) << f.size().width() << "x" << f.size().height() << "\n" << cut.join(QLatin1Char('\n')).toStdString();
    }
}
