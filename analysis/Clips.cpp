// Clips: JPEG pictures of the page on view for the report, and their browser.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTabWidget>
#include <QTreeWidget>

#include "analysis/ClipBrowser.h"
#include "analysis/ClipPicture.h"
#include "platform/ExecModal.h"
#include "platform/core/TempFile.h"
#include "reports/core/JpegFile.h"
#include "shell/MainForm.h"

namespace {

constexpr int kClipQuality = 75;

} // namespace

void TMainForm::Clip1Click(QObject *)
{
    QWidget *page = PageControl1->currentWidget();
    if (!page || !page->isVisible())
        return;
    if (page == Graphs)
        page = PageControl2->currentWidget();
    if (!page)
        return;
    // No focus mark or caret is painted into the picture.
    QWidget *focused = QApplication::focusWidget();
    if (focused)
        focused->clearFocus();
    const int cut = page == DetailMEM ? TreeView2->width() + 15 : 0;
    const QImage picture = clipPicture(*page, themeColours.windowColour, cut);
    if (focused)
        focused->setFocus();
    if (picture.isNull())
        return;

    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const QByteArray jpeg = reports::encodeJpeg(rgb.constBits(), rgb.width(), rgb.height(), int(rgb.bytesPerLine()), kClipQuality);
    const QString path = NewTempFile(ClipList);
    QFile file(path);
    const bool written = !path.isEmpty() && !jpeg.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(jpeg) == jpeg.size() && file.flush();
    file.close();
    if (written)
        return;
    // A clip that could not be written is not kept, and the user is told.
    if (!path.isEmpty()) {
        ClipList.removeAll(path);
        QFile::remove(path);
    }
    reportWrite(false, path);
}

void TMainForm::showClipBrowser()
{
    TClipForm browser(ClipList, this);
    browser.setWindowIcon(windowIcon());
    QPalette palette = browser.palette();
    palette.setColor(QPalette::Window, themeColours.windowColour);
    browser.setPalette(palette);
    platform::execModal(browser);
}

void TMainForm::deleteTemporaryViewFiles()
{
    for (QStringList *files : {&ClipList, &eventLogFiles}) {
        for (const QString &path : std::as_const(*files))
            QFile::remove(path);
        files->clear();
    }
}
