#pragma once
// A main window with a Pelora K5 recording (detail, breath and SpO2 data) read from a file, for
// the tests whose subject is the window itself (its scroll of a page in a small room, its
// pictures); the pointer and tree actions are the graph views'.
#include "analysis/GraphViewsFixture.h"
#include "data/TdfWindowFixture.h"

class GraphViewsWindowTest : public TdfWindowTest, protected GraphViewsActions {
protected:
    using GraphViewsActions::settle;

    // The window shown at a size with the recording loaded.
    TMainForm &loaded(std::nullptr_t = nullptr, QSize size = QSize(1280, 860),
                      const QList<recording_fixture::Night> &nights = recording_fixture::defaultNights())
    {
        TMainForm &f = mainForm();
        f.resize(size);
        f.show();
        EXPECT_EQ(f.ReadTdf(writeFile("bert.tdf", recording_fixture::k5File(nights))), 0);
        settle();
        return f;
    }
    // The same on a page (a page member of the window, of whatever page class).
    template <typename Page>
    TMainForm &loaded(Page *(TMainForm::*page)() const, QSize size = QSize(1280, 860),
                      const QList<recording_fixture::Night> &nights = recording_fixture::defaultNights())
    {
        TMainForm &f = loaded(nullptr, size, nights);
        f.PageControl1()->setCurrentWidget((f.*page)());
        settle();
        return f;
    }
};
