/*
 * Shows a list of picture files one at a time in a dialog, scaled to fit, and lets the user step
 * through them or delete them. The hidden ListBox1 holds the paths, and its current row is the
 * browsing position. The buttons move that row through select(), which calls ListBox1Evt to read
 * the file and showPicture to fit it to the window. Deleting takes a clip out of ListBox1 and
 * m_clips and removes its file, so the two lists must stay in step. A timer repeats the back, next
 * and delete steps while their button is held.
 */
#include "analysis/ClipBrowser.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/PictureFile.h"

namespace {

constexpr int kClientWidth = 697;
constexpr int kClientHeight = 525;
constexpr int kBarHeight = 40;
constexpr QSize kButtonSize(89, 30);

} // namespace

TClipForm::TClipForm(QStringList &clips, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_clips(clips)
{
    setObjectName(QStringLiteral("ClipForm"));
    setWindowTitle(QStringLiteral("ClipForm"));
    resize(kClientWidth, kClientHeight);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    // A QLabel otherwise asks for at least its pixmap's size, and the window could not be made
    // smaller than the picture on show.
    Image1->setMinimumSize(1, 1);
    layout->addWidget(Image1, 1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(kBarHeight);
    layout->addWidget(Panel1);
    auto *bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(5, 5, 5, 5);
    auto button = [this, bar](const char *name, const QString &text, QStyle::StandardPixmap glyph) {
        auto *b = new QPushButton(text, Panel1);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(kButtonSize);
        // SP_CustomBase serves here as the mark for a button without an icon.
        if (glyph != QStyle::SP_CustomBase)
            b->setIcon(style()->standardIcon(glyph));
        // Push buttons in a QDialog are auto-default, so Enter could otherwise click one, and the
        // first in the bar deletes.
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    using S = QStyle;
    BtnDel = button("BtnDel", QString(), S::SP_TrashIcon);
    BtnFirst = button("BtnFirst", QString(), S::SP_MediaSkipBackward);
    BtnBack = button("BtnBack", QString(), S::SP_MediaSeekBackward);
    NoBtn = button("NoBtn", QString(), S::SP_CustomBase);
    NoBtn->setFlat(true);
    NoBtn->setFocusPolicy(Qt::NoFocus);
    BtnNext = button("BtnNext", QString(), S::SP_MediaSeekForward);
    BtnLast = button("BtnLast", QString(), S::SP_MediaSkipForward);
    bar->addStretch(1);
    BtnQuit = button("BtnQuit", QString(), S::SP_DialogCloseButton);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->hide();

    m_repeat = new QTimer(this);
    m_repeat->setInterval(kRepeatMs);
    connect(m_repeat, &QTimer::timeout, this, [this] { MouseDownTimerProc2(); });

    connect(BtnFirst, &QPushButton::clicked, this, [this] { BtnFirstClick(BtnFirst); });
    connect(BtnBack, &QPushButton::clicked, this, [this] { BtnBackClick(BtnBack); });
    connect(BtnNext, &QPushButton::clicked, this, [this] { BtnNextClick(BtnNext); });
    connect(BtnLast, &QPushButton::clicked, this, [this] { BtnLastClick(BtnLast); });
    connect(BtnDel, &QPushButton::clicked, this, [this] { BtnDelClick(BtnDel); });
    connect(BtnQuit, &QPushButton::clicked, this, [this] { BtnQuitClick(BtnQuit); });
    // A press shorter than the interval acts once, through clicked; a longer one adds a step at
    // each timeout.
    for (QPushButton *b : {BtnBack, BtnNext, BtnDel}) {
        connect(b, &QPushButton::pressed, this, [this, b] { TimerBtnMouseDown(b); });
        connect(b, &QPushButton::released, this, [this, b] { TimerBtnMouseUp(b); });
    }
    // Comes last because it fills the list and shows the first clip, which needs the controls made
    // above.
    FormCreate(this);
}

void TClipForm::FormCreate(QObject *)
{
    ListBox1->addItems(m_clips);
    if (ListBox1->count() > 0)
        ListBox1->setCurrentRow(0);
    ListBox1Evt(ListBox1);
    BtnFirstClick(BtnFirst);
}

void TClipForm::ListBox1Evt(QObject *)
{
    const int sel = ListBox1->currentRow();
    // Rows count from 0 but are shown from 1, so row 2 of 5 reads "3/5". An empty list has current
    // row -1 and reads "0/0".
    NoBtn->setText(QStringLiteral("%1/%2").arg(sel + 1).arg(ListBox1->count()));
    // Emptied before the read, so a failed one leaves a blank and not the previous clip.
    m_picture = QPixmap();
    if (sel >= 0) {
        // A clip that cannot be read shows no picture; the browser stays open.
        const QImage image = platform::readPicture(ListBox1->item(sel)->text(), "jpeg");
        if (!image.isNull())
            m_picture = QPixmap::fromImage(image);
    }
    showPicture();
}

void TClipForm::showPicture()
{
    if (m_picture.isNull()) {
        Image1->clear();
        return;
    }
    // Centred and scaled down in proportion to fit, never enlarged.
    const QSize room = Image1->size();
    // m_picture keeps its full size, so each resize scales from the original and loses no quality.
    // A 1200 x 600 picture in a 600 x 400 room becomes 600 x 300.
    if (m_picture.width() > room.width() || m_picture.height() > room.height())
        Image1->setPixmap(m_picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        Image1->setPixmap(m_picture);
}

void TClipForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    showPicture();
}

// Moving the row does not load the clip by itself, hence the direct call. A row of -1 clears the
// selection and the picture.
void TClipForm::select(int row)
{
    ListBox1->setCurrentRow(row);
    ListBox1Evt(ListBox1);
}

void TClipForm::BtnFirstClick(QObject *)
{
    if (ListBox1->currentRow() > 0)
        select(0);
}

void TClipForm::BtnBackClick(QObject *)
{
    const int sel = ListBox1->currentRow();
    if (sel > 0)
        select(sel - 1);
}

void TClipForm::BtnNextClick(QObject *)
{
    const int sel = ListBox1->currentRow();
    // Nothing happens on the last row, so a held button stops there instead of wrapping round.
    if (sel + 1 < ListBox1->count())
        select(sel + 1);
}

void TClipForm::BtnLastClick(QObject *)
{
    const int n = ListBox1->count();
    // An empty list also ends here, since -1 + 1 equals its count of 0.
    if (ListBox1->currentRow() + 1 != n)
        select(n > 0 ? n - 1 : 0);
}

void TClipForm::BtnDelClick(QObject *)
{
    const int sel = ListBox1->currentRow();
    if (sel < 0)
        return;
    // A clip taken off the list loses its file: only listed clips are deleted when the data close.
    const QString path = ListBox1->item(sel)->text();
    // takeItem hands the item to the caller, who must free it; the path was copied beforehand
    // because it is needed below.
    delete ListBox1->takeItem(sel);
    // The same path may be listed twice, so the entry at the shown row is tried first; the search
    // by path is the fallback when the positions differ.
    if (sel < m_clips.size() && m_clips.at(sel) == path)
        m_clips.removeAt(sel);
    else
        m_clips.removeOne(path);
    QFile::remove(path);
    const int n = ListBox1->count();
    // The next clip moves up into the freed row. Deleting row 4 of 5 shows row 3, and deleting the
    // last remaining clip gives select(-1), an empty view.
    select(sel < n ? sel : n - 1);
}

void TClipForm::BtnQuitClick(QObject *)
{
    // Stops a running repeat so that it cannot act on the list after the dialog has closed.
    m_repeat->stop();
    accept();
}

void TClipForm::TimerBtnMouseDown(QPushButton *button)
{
    m_repeat->stop();
    m_held = button;
    m_repeat->start();
}

void TClipForm::TimerBtnMouseUp(QPushButton *button)
{
    // The release of a button other than the held one leaves the repeat running.
    if (button == m_held) {
        m_repeat->stop();
        m_held = nullptr;
    }
}

// Goes through the click handlers, so their end checks also stop a held button; with no button
// held, nothing matches.
void TClipForm::MouseDownTimerProc2()
{
    if (m_held == BtnBack)
        BtnBackClick(BtnBack);
    else if (m_held == BtnNext)
        BtnNextClick(BtnNext);
    else if (m_held == BtnDel)
        BtnDelClick(BtnDel);
}
