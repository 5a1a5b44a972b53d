// Texts of the tool bar and the patient tab as a person sees them at 1024 x 740: the serial
// number and the patient name whole, every field inside its row, a long street shown from its
// start.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <algorithm>

#include "MainWindowFixture.h"
#include "data/PatientPage.h"
#include "data_core/RecordingFixture.h"
#include "common/NamedChild.h"
#include "platform/ElidedLabel.h"

namespace {

QByteArray patientFile()
{
    data::PatientHeader h = recording_fixture::k5Header();
    h.patientName = QStringLiteral("Lefebvre-Dumoulin");
    h.firstName = QStringLiteral("Jean-Baptiste");
    h.serialNumber = QStringLiteral("K5A04712");
    h.address = QStringLiteral("12 rue des Lilas");
    h.city = QStringLiteral("Saint-\u00C9tienne-de-Saint-Geoirs");
    h.hospital = QStringLiteral("Centre hospitalier universitaire de Grenoble");
    return *data::encodeTdf(h, recording_fixture::k5Recording());
}

// The patient's file written at path; gives the path.
QString writePatientFile(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(patientFile());
    return path;
}

int textWidth(const QLabel *l)
{
    return l->fontMetrics().horizontalAdvance(l->text());
}

} // namespace

TEST_F(MainWindowTest, ToolbarAndPatientTextsAreNotCut)
{
    const QString path = writePatientFile(dir.filePath("patient.tdf"));
    for (const char *lan : {"0x0009", "0x0019", "0x0011"}) {
        SCOPED_TRACE(lan);
        setStartLanguage(lan);
        form.reset();
        TMainForm &f = mainForm();
        ASSERT_EQ(showWithFile(f, path), 0);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();

        for (const QLabel *l : {f.SernbLabel(), f.Labelpat()})
            EXPECT_LE(textWidth(l), l->contentsRect().width()) << l->objectName().toStdString() << " " << l->text().toStdString();

        for (const QLineEdit *e : namedChild<QWidget>(*f.Tabpat(), "PatientPanel")->findChildren<QLineEdit *>()) {
            if (!e->isVisible() || e->objectName().isEmpty())
                continue;
            SCOPED_TRACE(e->objectName().toStdString());
            const QWidget *row = e->parentWidget();
            EXPECT_LE(e->geometry().right(), row->width() - 1);
            EXPECT_LE(row->geometry().right(), row->parentWidget()->width() - 1);
            // The start of the text shows: it fits, or the field shows it from its first character.
            const bool fits = e->fontMetrics().horizontalAdvance(e->text()) <= e->contentsRect().width() - 8;
            EXPECT_TRUE(fits || e->cursorPosition() == 0) << e->text().toStdString();
        }
        const QLineEdit *address = namedChild<QLineEdit>(*f.Tabpat(), "AdressEdit");
        EXPECT_TRUE(address->fontMetrics().horizontalAdvance(address->text()) <= address->contentsRect().width() - 8);
    }
}

// The tool bar names the patient as corrected at once, and a 120-letter name ends in "…" inside
// the tool bar, whole in the label's tip.
TEST_F(MainWindowTest, ToolbarNameFollowsTheNameAndEndsInAnEllipsis)
{
    const QString path = writePatientFile(dir.filePath("patient.tdf"));
    TMainForm &f = mainForm();
    // Without a file the tool bar's buttons stand side by side from its left.
    f.show();
    QApplication::processEvents();
    QList<QToolButton *> buttons;
    for (QToolButton *b : f.ToolBar1()->findChildren<QToolButton *>())
        if (b->isVisible() && b->parentWidget()->objectName() == QLatin1String("ToolStrip"))
            buttons << b;
    std::sort(buttons.begin(), buttons.end(), [](QToolButton *a, QToolButton *b) { return a->x() < b->x(); });
    for (int i = 1; i < buttons.size(); ++i)
        EXPECT_LE(buttons[i]->x() - buttons[i - 1]->geometry().right(), 12) << buttons[i]->objectName().toStdString();
    ASSERT_EQ(showWithFile(f, path), 0);
    auto *name = namedChild<QLineEdit>(*f.Tabpat(), "NameEdit");
    for (const QString &typed : {QStringLiteral("Dupont"), QString(120, QLatin1Char('W'))}) {
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, typed);
        QApplication::processEvents();
        EXPECT_EQ(f.Labelpat()->text(), typed);
        const QString shown = static_cast<ElidedLabel *>(f.Labelpat())->shownText();
        const QRect onBar(f.Labelpat()->mapTo(f.ToolBar1(), QPoint(0, 0)), f.Labelpat()->size());
        EXPECT_LE(onBar.right(), f.ToolBar1()->width());
        EXPECT_LE(f.Labelpat()->fontMetrics().horizontalAdvance(shown), f.Labelpat()->contentsRect().width());
        if (typed.size() > 100) {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            f.Labelpat()->grab();
            EXPECT_EQ(f.Labelpat()->toolTip(), typed);
        } else {
            EXPECT_EQ(shown, typed);
        }
    }
}
