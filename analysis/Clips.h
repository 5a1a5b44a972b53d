#pragma once
// The clips: JPEG pictures of the page on view for the report, each in a private temporary
// file listed here until the data close, and the browser that pages through them.
#include <QColor>
#include <QObject>
#include <QStringList>

#include <functional>

#include "shell/core/UiServices.h"

class QWidget;

class Clips : public QObject {
    Q_OBJECT
public:
    // What the clips ask of the window they stand in besides the program's face (UiServices: the
    // report of a write that failed), as it is when they ask.
    struct Host {
        // The page on view and how many pixels of its left part a picture of it leaves out;
        // no page when none is on view.
        struct Page {
            QWidget *page = nullptr;
            int cut = 0;
        };
        std::function<Page()> pageOnView;
        // The window's colour: its pixels turn white in a clip, and the browser takes it.
        std::function<QColor()> windowColour;
    };

    // The list (object name ClipList) starts empty; `window` is the browser's parent.
    Clips(shell::UiServices ui, Host host, QWidget *window);

    // A picture of the page on view written to a new file at the end of the list; a picture
    // that cannot be written is not kept, and the user is told.
    void take();
    // The browser over the list; a clip it removes loses its file.
    void browse();
    // Every listed file deleted (a file already gone is skipped) and the list emptied.
    void deleteAll();

    const QStringList &files() const { return m_files; }
    // A picture file listed as a clip of its own.
    void add(const QString &path) { m_files << path; }

private:
    shell::UiServices m_ui;
    Host m_host;
    QWidget *m_window;
    QStringList m_files;
};
