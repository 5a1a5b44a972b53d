#pragma once
// The clips: JPEG pictures of the page on view for the report, each in a private temporary
// file listed here until the data close, and the browser that pages through them.
#include <QColor>
#include <QObject>
#include <QStringList>

#include "shell/core/UiServices.h"

class DetailPage;
class QTabWidget;
class QWidget;
struct ThemeColours;

class Clips : public QObject {
    Q_OBJECT
public:
    // The pages a clip is taken of: the page on view of the page control, on the Graphs page the
    // page on view of its inner control, and the Detail page, whose session tree a picture of it
    // leaves out. None given: no page is on view.
    struct Pages {
        const QTabWidget *pages = nullptr;
        const QWidget *graphs = nullptr;
        const QTabWidget *graphsPages = nullptr;
        const DetailPage *detail = nullptr;
    };

    // The list (object name ClipList) starts empty; `window` is the browser's parent. The
    // theme's window colour turns white in a clip, and the browser takes it; a write that failed
    // is told through the UiServices.
    Clips(shell::UiServices ui, const ThemeColours &theme, const Pages &pages, QWidget *window);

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
    // The page on view and how many pixels of its left part a picture of it leaves out; no page
    // when none is on view.
    struct Shown {
        QWidget *page = nullptr;
        int cut = 0;
    };
    Shown pageOnView() const;

    shell::UiServices m_ui;
    const ThemeColours &m_theme;
    Pages m_pages;
    QWidget *m_window;
    QStringList m_files;
};
