// Clips: JPEG pictures of the page on view for the report, and their browser.
#include "analysis/Clips.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTabWidget>
#include <QWidget>

#include "analysis/ClipBrowser.h"
#include "analysis/ClipPicture.h"
#include "analysis/DetailPage.h"
#include "platform/ExecModal.h"
#include "platform/core/TempFile.h"
#include "reports/core/JpegFile.h"
#include "shell/ThemeColours.h"

namespace {

constexpr int kClipQuality = 75;

} // namespace

// The theme is kept by reference: it must outlive this object, and a later change of its colours
// shows in the next clip.
Clips::Clips(shell::UiServices ui, const ThemeColours &theme, const Pages &pages, QWidget *window)
    : QObject(window), m_ui(std::move(ui)), m_theme(theme), m_pages(pages), m_window(window)
{
    setObjectName(QStringLiteral("ClipList"));
}

Clips::Shown Clips::pageOnView() const
{
    QWidget *page = m_pages.pages ? m_pages.pages->currentWidget() : nullptr;
    if (!page || !page->isVisible())
        return {};
    // The inner page has to replace the Graphs page before the comparison with the Detail page
    // below, which looks at the final page.
    if (page == m_pages.graphs && m_pages.graphsPages)
        page = m_pages.graphsPages->currentWidget();
    return {page, m_pages.detail && page == m_pages.detail ? m_pages.detail->clipLeftCut() : 0};
}

void Clips::take()
{
    const Shown onView = pageOnView();
    QWidget *page = onView.page;
    if (!page)
        return;
    // No focus mark or caret is painted into the picture.
    QWidget *focused = QApplication::focusWidget();
    if (focused)
        focused->clearFocus();
    const QImage picture = clipPicture(*page, m_theme.windowColour, onView.cut);
    // Focus goes back before the null check, so a page that gave no picture does not lose it.
    if (focused)
        focused->setFocus();
    if (picture.isNull())
        return;

    // RGB888 rows are padded to four bytes, so the stride is passed along: 101 pixels take 303
    // bytes in a line of 304.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const QByteArray jpeg = reports::encodeJpeg(rgb.constBits(), rgb.width(), rgb.height(), int(rgb.bytesPerLine()), kClipQuality);
    const QString path = NewTempFile(m_files);
    QFile file(path);
    // The chain stops at the first failure; the flush is part of it because buffered bytes may
    // still fail to reach the disk.
    const bool written = !path.isEmpty() && !jpeg.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(jpeg) == jpeg.size() && file.flush();
    file.close();
    if (written)
        return;
    // A clip that could not be written is not kept, and the user is told.
    if (!path.isEmpty()) {
        m_files.removeAll(path);
        QFile::remove(path);
    }
    m_ui.reportWrite(false, path);
}

void Clips::browse()
{
    // The browser works on m_files itself, so clips removed there are gone from the list here.
    TClipForm browser(m_files, m_window);
    browser.setWindowIcon(m_window->windowIcon());
    QPalette palette = browser.palette();
    palette.setColor(QPalette::Window, m_theme.windowColour);
    browser.setPalette(palette);
    platform::execModal(browser);
}

void Clips::deleteAll()
{
    for (const QString &path : std::as_const(m_files))
        QFile::remove(path);
    m_files.clear();
}
