// Clips: JPEG pictures of the page on view for the report, and their browser.
#include "analysis/Clips.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QWidget>

#include "analysis/ClipBrowser.h"
#include "analysis/ClipPicture.h"
#include "platform/ExecModal.h"
#include "platform/core/TempFile.h"
#include "reports/core/JpegFile.h"

namespace {

constexpr int kClipQuality = 75;

} // namespace

Clips::Clips(shell::UiServices ui, Host host, QWidget *window)
    : QObject(window), m_ui(std::move(ui)), m_host(std::move(host)), m_window(window)
{
    setObjectName(QStringLiteral("ClipList"));
}

void Clips::take()
{
    const Host::Page onView = m_host.pageOnView();
    QWidget *page = onView.page;
    if (!page)
        return;
    // No focus mark or caret is painted into the picture.
    QWidget *focused = QApplication::focusWidget();
    if (focused)
        focused->clearFocus();
    const QImage picture = clipPicture(*page, m_host.windowColour(), onView.cut);
    if (focused)
        focused->setFocus();
    if (picture.isNull())
        return;

    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const QByteArray jpeg = reports::encodeJpeg(rgb.constBits(), rgb.width(), rgb.height(), int(rgb.bytesPerLine()), kClipQuality);
    const QString path = NewTempFile(m_files);
    QFile file(path);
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
    TClipForm browser(m_files, m_window);
    browser.setWindowIcon(m_window->windowIcon());
    QPalette palette = browser.palette();
    palette.setColor(QPalette::Window, m_host.windowColour());
    browser.setPalette(palette);
    platform::execModal(browser);
}

void Clips::deleteAll()
{
    for (const QString &path : std::as_const(m_files))
        QFile::remove(path);
    m_files.clear();
}
