// The box shown while a large data file loads: its size, its one readable line and no button.
#include <QAbstractButton>
#include "TextRecords.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "MainWindowFixture.h"
#include "data_core/RecordingFixture.h"

TEST_F(MainWindowTest, LoadingBoxOfALargeFileShowsItsTextWhole)
{
    // Eight hours of detail data: more than the 400,000 bytes that bring up the box.
    using log_fixture::at;
    const QByteArray bytes = recording_fixture::k5File({{at(2024, 3, 1, 22), 8, 8 * 3600, 60}});
    const QString path = dir.filePath("large.tdf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    TMainForm &f = mainForm();
    f.show();
    QApplication::processEvents();
    struct Seen {
        bool shown = false;
        QSize size;
        QString text;
        QRect label;
        QSize labelNeeds;
        bool labelEnabled = false;
        QStringList buttons;
    } seen;
    // The load lets events through while it runs: look at the box once it shows.
    QTimer look;
    look.setInterval(0);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (seen.shown || !f.downloadProgressBox->isVisible())
            return;
        seen.shown = true;
        seen.size = f.downloadProgressBox->size();
        seen.text = f.eraselab->text();
        seen.label = f.eraselab->geometry();
        seen.labelNeeds = f.eraselab->sizeHint();
        seen.labelEnabled = f.eraselab->isEnabled();
        for (QAbstractButton *b : f.downloadProgressBox->findChildren<QAbstractButton *>())
            if (b->isVisible())
                seen.buttons << b->text();
        // A picture for a person to look at when PELORA_SCREENSHOTS names a folder.
        if (const QString folder = qEnvironmentVariable("PELORA_SCREENSHOTS"); !folder.isEmpty())
            f.downloadProgressBox->grab().save(QDir(folder).filePath(QStringLiteral("loadingbox.png")));
    });
    look.start();
    ASSERT_EQ(f.ReadTdf(path), 0);
    look.stop();

    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.size, QSize(300, 130));
    // The loading text, then the page being built.
    EXPECT_TRUE(seen.text.startsWith(f.configState.messagePrefix + " " + f.recordText(txt::loading))) << seen.text.toStdString();
    EXPECT_TRUE(QRect(QPoint(0, 0), seen.size).contains(seen.label)) << seen.label.x() << "," << seen.label.width();
    EXPECT_GE(seen.label.width(), seen.labelNeeds.width());
    EXPECT_GE(seen.label.height(), seen.labelNeeds.height());
    EXPECT_TRUE(seen.labelEnabled);
    EXPECT_TRUE(seen.buttons.isEmpty()) << "buttons: " << seen.buttons.join(',').toStdString();
    EXPECT_FALSE(f.downloadProgressBox->isVisible());
    EXPECT_TRUE(f.isEnabled());
}
