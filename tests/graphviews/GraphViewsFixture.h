#pragma once
// A main window with a Pelora K5 recording (detail, breath and SpO2 data) read from a file.
#include <QApplication>
#include <QTabWidget>

#include "data_core/RecordingFixture.h"
#include "tdfwindow/TdfWindowFixture.h"

class GraphViewsTest : public TdfWindowTest {
protected:
    // The window shown at a size with the recording loaded, on a page when given.
    TMainForm &loaded(QWidget *TMainForm::*page = nullptr, QSize size = QSize(1280, 860),
                      const QList<recording_fixture::Night> &nights = recording_fixture::defaultNights())
    {
        const QString path = writeFile("bert.tdf", recording_fixture::k5File(nights));
        TMainForm &f = mainForm();
        f.resize(size);
        f.show();
        EXPECT_EQ(f.ReadTdf(path), 0);
        if (page)
            f.PageControl1->setCurrentWidget(f.*page);
        settle();
        return f;
    }

    // Lets the plots paint, so that those following another take its range.
    static void settle()
    {
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
    }
};
