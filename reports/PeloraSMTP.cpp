// The e-mail window itself: layout, texts, colours, the settings it starts with and the
// sent log grid with its file.
#include "reports/PeloraSMTP.h"
#include "platform/NamedChild.h"
#include "reports/PeloraSMTPSend.h"
#include "TextRecords.h"

#include <QAction>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>

#include "platform/ColorButton.h"
#include "platform/ExecModal.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/CodePage.h"
#include "platform/mail/EmailServer.h"
#include "reports/core/EmailBody.h"
#include "reports/core/EmailRecipients.h"
#include "reports/core/EmailSentLog.h"
#include "reports/core/EmailSettings.h"
#include "shell/ThemeColours.h"
#include "shell/core/LanguageTable.h"
#include "shell/core/ProgramCaption.h"
#include "shell/core/ThemeColours.h"
#include "shell/core/MenuAccelerators.h"

namespace {

constexpr int kPanel1Height = 91;
// The date column of the status bar keeps this fixed width while the panel beside it takes the
// rest, so the ticking clock text does not shift the progress text.
constexpr int kStatusPanel0Width = 175;
constexpr int kGridRowHeight = 16;
constexpr int kPictureSize = 14;
constexpr int kSortMarkSize = 10;
constexpr int kWindowFontPixels = 11;
// The fifth cell of a grid row marks the row of the running send.
constexpr int kSendMarkColumn = 4;

QColor fromValue(int v)
{
    return QColor(theme::red(v), theme::green(v), theme::blue(v));
}

// The theme functions work on a colour packed into one int, Qt on QColor; this and fromValue
// convert between the two. Only red, green and blue are carried, so an alpha value is lost on the
// way.
int toValue(const QColor &c)
{
    return theme::colourValue(c.red(), c.green(), c.blue());
}

// Both roles are set because a plain widget fills itself with Window while a text field paints its
// inside with Base. The automatic fill is off by default for child widgets, and without it the
// Window colour might not be painted.
void setBackground(QWidget *w, const QColor &colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    pal.setColor(QPalette::Base, colour);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// Columns 1 to 3 centred on one line ("&&" shows as one "&"), column 0 the status picture.
class LogGridDelegate : public QStyledItemDelegate {
public:
    // The form is the delegate's parent as well as its source of pictures. A view does not take
    // ownership of its delegate, so the form deletes it.
    LogGridDelegate(TPeloraSMTPForm &form) : QStyledItemDelegate(&form), m_form(form) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // The base class's paint is not called, so everything seen in a cell comes from here:
        // first the background, in the highlight colour for a selected row, then the picture or
        // the text over it.
        painter->fillRect(opt.rect, (opt.state & QStyle::State_Selected) ? opt.palette.highlight() : opt.palette.base());
        const QString text = index.data().toString();
        if (index.column() == 0) {
            // The cell's text is the status code as stored in the log, and only its first
            // character counts. The codes do not follow the order of the pictures: "0" gives
            // picture 0 (envelope), "1" gives picture 2 (red cross) and "2" gives picture 1 (green
            // tick). Any other code, or an empty cell, leaves the cell blank.
            static const QHash<QChar, int> pictures{{QLatin1Char('0'), 0}, {QLatin1Char('1'), 2}, {QLatin1Char('2'), 1}};
            if (!text.isEmpty() && pictures.contains(text.at(0))) {
                const QPixmap p = m_form.statusPicture(pictures.value(text.at(0)));
                // Set at the left edge and centred in height: a 14 pixel picture in a 16 pixel row
                // starts 1 pixel below the row's top.
                painter->drawPixmap(opt.rect.left(), opt.rect.top() + (opt.rect.height() - p.height()) / 2, p);
            }
            return;
        }
        painter->setPen(opt.palette.color((opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(opt.rect, Qt::AlignCenter | Qt::TextSingleLine, QString(text).replace(QStringLiteral("&&"), QStringLiteral("&")));
    }

private:
    TPeloraSMTPForm &m_form;
};

} // namespace

// The order matters. FormCreate writes texts into widgets that buildLayout makes, and FormResize
// measures those texts for the log columns. FormResize is called here because a hidden widget gets
// its resize event only when it is shown.
TPeloraSMTPForm::TPeloraSMTPForm(const shell::UiServices &ui, const data::Document &document, const ThemeColours &colours,
                                 QWidget *owner)
    : QDialog(owner), m_ui(ui), m_document(document), m_colours(colours)
{
    setObjectName(QStringLiteral("PeloraSMTPForm"));
    buildLayout();
    FormCreate();
    FormResize();
}

TPeloraSMTPForm::~TPeloraSMTPForm() = default;

void TPeloraSMTPForm::buildLayout()
{
    setFixedSize(kClientWidth, kClientHeight);
    // CustomizeWindowHint switches off the default title bar hints, so the window has just the
    // title, system menu and close button named here.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont f = font();
    // A size in pixels rather than points keeps the letters in step with the fixed pixel positions
    // of the fields, whatever the screen's font resolution. The children inherit this font.
    f.setPixelSize(kWindowFontPixels);
    setFont(f);
    buildMessageFields();
    buildButtonsAndStatusBar();
    buildLogGrid();

    // The mail server object has to exist before connectHandlers, which copies its pointer into
    // the parts handed to EmailSend. The timer is only prepared here; FormShow starts it.
    DSMTPServer = new platform::mail::EmailServer(this);
    DSMTPServer->setObjectName(QStringLiteral("DSMTPServer"));
    DSMTPServer->setConnections(1);
    DSMTPServer->setTimeOut(platform::mail::EmailServer::kDefaultTimeOut);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connectHandlers();
}

// The message's fields in their group: subject, sender, recipients with the address button,
// body and attachments.
void TPeloraSMTPForm::buildMessageFields()
{
    GroupBox1 = platform::namedChild<QGroupBox>(this, "GroupBox1");
    GroupBox1->setGeometry(5, 8, 620, 281);
    const auto label = [this](const char *name, int left, int top) {
        auto *l = platform::namedChild<QLabel>(GroupBox1, name);
        l->move(left, top);
        return l;
    };
    Label_Mail_Subject = label("Label_Mail_Subject", 8, 20);
    edtSubject = platform::namedChild<QLineEdit>(GroupBox1, "edtSubject");
    edtSubject->setGeometry(90, 16, 519, 21);
    Label_Mail_From = label("Label_Mail_From", 8, 44);
    edtMailFrom = platform::namedChild<QLineEdit>(GroupBox1, "edtMailFrom");
    edtMailFrom->setGeometry(90, 40, 519, 21);
    Label_Mail_To = label("Label_Mail_To", 8, 68);
    Memo_MailTo = platform::namedChild<QPlainTextEdit>(GroupBox1, "Memo_MailTo");
    Memo_MailTo->setGeometry(90, 64, 487, 41);
    Memo_MailTo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EmailDirBtn = platform::namedChild<platform::ColorButton>(GroupBox1, "EmailDirBtn");
    EmailDirBtn->setGeometry(584, 62, 27, 25);
    EmailDirBtn->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    Label_Mail_Body = label("Label_Mail_Body", 8, 116);
    Memo_Message = platform::namedChild<QPlainTextEdit>(GroupBox1, "Memo_Message");
    Memo_Message->setGeometry(90, 112, 519, 121);
    Memo_Message->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Label_Mail_Attach = label("Label_Mail_Attach", 3, 241);
    Memo_Attachment = platform::namedChild<QPlainTextEdit>(GroupBox1, "Memo_Attachment");
    Memo_Attachment->setGeometry(90, 240, 519, 33);
    Memo_Attachment->setReadOnly(true);
    Memo_Attachment->setFrameShape(QFrame::NoFrame);
    // Tab moves to the next field; a line break is Enter.
    for (QPlainTextEdit *memo : {Memo_MailTo, Memo_Message, Memo_Attachment})
        memo->setTabChangesFocus(true);
}

// Send (with Abort in its place while a mail goes out), Settings and Close; the status bar's
// two panels.
void TPeloraSMTPForm::buildButtonsAndStatusBar()
{
    const auto button = [this](const char *name, QStyle::StandardPixmap glyph, const QRect &r) {
        auto *b = platform::namedChild<platform::ColorButton>(this, name);
        b->setGeometry(r);
        b->setIcon(style()->standardIcon(glyph));
        // In a dialog, Enter pressed in a line edit clicks an auto-default push button. Turning
        // this off keeps Enter in the subject or sender field from sending the mail or closing the
        // window through one of these four buttons.
        b->setAutoDefault(false);
        return b;
    };
    SendSMTPBtn = button("SendSMTPBtn", QStyle::SP_ArrowForward, QRect(8, 296, 150, 37));
    AbortBtn = button("AbortBtn", QStyle::SP_BrowserStop, QRect(56, 300, 100, 26));
    AbortBtn->hide();
    // Routes the button's events through eventFilter, which drops double-clicks on it.
    AbortBtn->installEventFilter(this);
    SettingsBtn = button("SettingsBtn", QStyle::SP_FileDialogDetailedView, QRect(232, 296, 150, 37));
    CloseBtn = button("CloseBtn", QStyle::SP_DialogCloseButton, QRect(472, 296, 150, 37));

    StatusBar1 = platform::namedChild<QStatusBar>(this, "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    statusPanel0 = platform::namedChild<QLabel>(StatusBar1, "statusPanel0");
    statusPanel0->setFixedWidth(kStatusPanel0Width);
    statusPanel0->setTextFormat(Qt::PlainText);
    statusPanel1 = platform::namedChild<QLabel>(StatusBar1, "statusPanel1");
    statusPanel1->setAlignment(Qt::AlignCenter);
    // Server replies land here: never read as rich text.
    statusPanel1->setTextFormat(Qt::PlainText);
    statusPanel1->setMinimumWidth(50);
    StatusBar1->addWidget(statusPanel0);
    StatusBar1->addWidget(statusPanel1, 1);
}

// The sent log grid with its menu that clears it.
void TPeloraSMTPForm::buildLogGrid()
{
    Panel1 = platform::namedChild<QWidget>(this, "Panel1");
    EmailLog_SG = platform::namedChild<QTableWidget>(Panel1, "EmailLog_SG");
    EmailLog_SG->setColumnCount(reports::kLogColumns);
    EmailLog_SG->verticalHeader()->hide();
    EmailLog_SG->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
    EmailLog_SG->verticalHeader()->setMinimumSectionSize(kGridRowHeight);
    EmailLog_SG->horizontalHeader()->setSectionsClickable(true);
    EmailLog_SG->horizontalHeader()->setHighlightSections(false);
    EmailLog_SG->setSelectionBehavior(QAbstractItemView::SelectRows);
    EmailLog_SG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    EmailLog_SG->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EmailLog_SG->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    EmailLog_SG->setItemDelegate(new LogGridDelegate(*this));
    // With this policy a right click shows the grid's own actions as its menu, so adding C1 below
    // is all the menu needs.
    EmailLog_SG->setContextMenuPolicy(Qt::ActionsContextMenu);
    C1 = new QAction(EmailLog_SG);
    C1->setObjectName(QStringLiteral("C1"));
    EmailLog_SG->addAction(C1);
}

// Joins the widgets to the form's methods and hands EmailSend the parts of the window it works
// with. EmailSend reaches the log grid and the dialogs through the functions given here, so the
// row marks and the grid's layout stay the form's concern.
void TPeloraSMTPForm::connectHandlers()
{
    connect(SendSMTPBtn, &QPushButton::clicked, this, &TPeloraSMTPForm::SendSMTPBtnClick);
    connect(AbortBtn, &QPushButton::clicked, this, &TPeloraSMTPForm::AbortBtnClick);
    connect(SettingsBtn, &QPushButton::clicked, this, &TPeloraSMTPForm::SettingsBtnClick);
    connect(CloseBtn, &QPushButton::clicked, this, &TPeloraSMTPForm::CloseBtnClick);
    connect(EmailDirBtn, &QPushButton::clicked, this, &TPeloraSMTPForm::EmailDirBtnClick);
    connect(C1, &QAction::triggered, this, &TPeloraSMTPForm::ClearLogBtnClick);
    connect(EmailLog_SG->horizontalHeader(), &QHeaderView::sectionClicked, this, &TPeloraSMTPForm::EmailLog_SGMouseUp);
    connect(Timer1, &QTimer::timeout, this, &TPeloraSMTPForm::Timer1Timer);
    EmailSend::Window parts;
    parts.window = this;
    parts.from = edtMailFrom;
    parts.subject = edtSubject;
    parts.to = Memo_MailTo;
    parts.body = Memo_Message;
    parts.attachments = Memo_Attachment;
    parts.fromLabel = Label_Mail_From;
    parts.subjectLabel = Label_Mail_Subject;
    parts.toLabel = Label_Mail_To;
    parts.sendButton = SendSMTPBtn;
    parts.abortButton = AbortBtn;
    parts.progress = statusPanel1;
    parts.server = DSMTPServer;
    // Given as a function because this runs from buildLayout, before FormCreate sets emailDirPath.
    // A copy of the path taken here would be empty.
    parts.recipientMemory = [this] { return emailDirPath; };
    parts.askPassword = [this](QString &password, const QString &prompt) {
        return InputQueryCol(password, prompt) == shell::MessageAnswer::Ok;
    };
    parts.openSettings = [this] { SettingsBtnClick(); };
    parts.addLogRow = [this](const QStringList &row) { addSendRow(row); };
    parts.markLogRow = [this](const QString &status) { setSendStatus(status); };
    m_send = new EmailSend(m_ui, m_document, parts, this);
}

// Draws the log's status pictures and the two sort triangles in code, each on a transparent
// square. The index in m_statusPictures is the one that LogGridDelegate's table of codes refers
// to, so a change of order here needs the same change there.
void TPeloraSMTPForm::makePictures()
{
    const auto picture = [](const std::function<void(QPainter &)> &draw, int size) {
        QPixmap p(size, size);
        p.fill(Qt::transparent);
        QPainter painter(&p);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
        return p;
    };
    const int s = kPictureSize;
    // Handed to the mail client: an envelope.
    m_statusPictures[0] = picture([s](QPainter &p) {
        p.setPen(QPen(QColor(0x20, 0x50, 0xA0), 1.2));
        p.setBrush(QColor(0xE8, 0xF0, 0xFF));
        p.drawRect(QRectF(1, 3, s - 2, s - 6));
        p.drawPolyline(QPolygonF{QPointF(1, 3), QPointF(s / 2.0, s / 2.0 + 1), QPointF(s - 1, 3)});
    }, s);
    // Sent: a green tick.
    m_statusPictures[1] = picture([s](QPainter &p) {
        p.setPen(QPen(QColor(0x10, 0x90, 0x30), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF{QPointF(2, s / 2.0), QPointF(s / 2.5, s - 3), QPointF(s - 2, 2)});
    }, s);
    // Failed: a red cross.
    m_statusPictures[2] = picture([s](QPainter &p) {
        p.setPen(QPen(QColor(0xC0, 0x20, 0x20), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 3), QPointF(s - 3, s - 3));
        p.drawLine(QPointF(s - 3, 3), QPointF(3, s - 3));
    }, s);
    const int m = kSortMarkSize;
    for (int i = 0; i < 2; ++i)
        m_sortMarks[i] = picture([m, i](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x40, 0x40, 0x40));
            const qreal top = 2, bottom = m - 2;
            // Index 0 points down and index 1 points up. With a size of 10 the flat side of the
            // first lies at y 2 and its tip at (5, 8); the second is its mirror image.
            p.drawPolygon(i == 0 ? QPolygonF{QPointF(1, top), QPointF(m - 1, top), QPointF(m / 2.0, bottom)}
                                 : QPolygonF{QPointF(1, bottom), QPointF(m - 1, bottom), QPointF(m / 2.0, top)});
        }, m);
}

QString TPeloraSMTPForm::text(txt::Id record) const
{
    return m_ui.text(record);
}

// The interface language decides the code page, and the same one is passed when the mail settings
// and the sent log are read.
int TPeloraSMTPForm::codePage() const
{
    return platform::CodePage::forLanguage(m_ui.languageId());
}

void TPeloraSMTPForm::FormCreate()
{
    makePictures();
    logSortTag = 2;
    // The header may not make a column narrower than its minimum section size, and a style's own
    // minimum can be wider than the picture column, so it is lowered before any width is set.
    EmailLog_SG->horizontalHeader()->setMinimumSectionSize(kPictureSize);
    EmailLog_SG->setColumnWidth(0, EmailLog_SG->horizontalHeader()->sizeHint().height());
    statusPanel0->setText(reports::mailDateTimeText(platform::Clock::now(), m_ui.languageId()));
    sentLogPath = platform::AppPaths::besideProgram(QStringLiteral("SMTPSent.log"));
    emailDirPath = platform::AppPaths::besideProgram(QStringLiteral("SMTPMDir.log"));
    // Must come before the header labels below, which take the texts of the recipient and
    // attachment labels.
    LocalizeWindow();
    EmailLog_SG->setHorizontalHeaderLabels({QString(), text(txt::datetime), Label_Mail_To->text(), Label_Mail_Attach->text()});
}

void TPeloraSMTPForm::LocalizeWindow()
{
    SettingsBtn->setToolTip(text(txt::e_mail_settings));
    CloseBtn->setToolTip(text(txt::exit_question));
    Label_Mail_From->setText(text(txt::FromEmail));
    Label_Mail_Subject->setText(text(txt::subject));
    // The message body is headed as the patient's notes are on the patient page.
    Label_Mail_Body->setText(text(txt::comments));
    EmailLog_SG->setToolTip(text(txt::history));
    // The menu text is the delete word with the grid's tooltip in brackets, so the tooltip has to
    // be set first.
    C1->setText(text(txt::delete_) + QStringLiteral(" (") + EmailLog_SG->toolTip() + QLatin1Char(')'));
    importWord = text(txt::import);
    GroupBox1->setTitle(text(txt::EmailMessage));
    // The captions of the main window's Close command and Settings menu.
    CloseBtn->setText(shell::plainMenuCaption(text(txt::close)));
    SettingsBtn->setText(shell::plainMenuCaption(text(txt::SettingsMenu)));
    EmailDirBtn->setToolTip(text(txt::Adress_book));
    Label_Mail_Attach->setText(text(txt::EmailDocs));
    SendSMTPBtn->setText(text(txt::SendEmail));
    Label_Mail_To->setText(text(txt::EmailTo));
    AbortBtn->setText(text(txt::AbortEmail));
    // The field's hint, not a subject: an empty field sends an empty subject.
    edtSubject->setPlaceholderText(text(txt::messagesubject));
    // The labels are placed by hand and not by a layout, so they keep their old size when the text
    // changes; without this a longer translation would be cut off.
    for (QLabel *l : {Label_Mail_Subject, Label_Mail_From, Label_Mail_To, Label_Mail_Body, Label_Mail_Attach})
        l->adjustSize();
}

void TPeloraSMTPForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TPeloraSMTPForm::FormResize()
{
    // buildLayout fixes the window's size before it makes the group box, so a resize arriving that
    // early has nothing to place yet.
    if (!GroupBox1)
        return;
    GroupBox1->resize(width() - 10, GroupBox1->height());
    const int inner = GroupBox1->contentsRect().width();
    // The fields end 10 pixels before the inner edge, and the recipients field gives up the
    // address button's width so that the two just meet. With an inner width of 610 the fields are
    // 610 - 90 - 10 = 510 wide, the recipients field is 510 - 27 = 483 and ends at 573, and the
    // button starts at 610 - 27 - 10 = 573.
    const int fieldWidth = inner - edtSubject->x() - 10;
    for (QWidget *w : std::initializer_list<QWidget *>{edtSubject, edtMailFrom, Memo_Message, Memo_Attachment})
        w->resize(fieldWidth, w->height());
    Memo_MailTo->setGeometry(90, 64, fieldWidth - EmailDirBtn->width(), Memo_MailTo->height());
    EmailDirBtn->move(inner - EmailDirBtn->width() - 10, EmailDirBtn->y());

    const int statusHeight = StatusBar1->sizeHint().height();
    StatusBar1->setGeometry(0, height() - statusHeight, width(), statusHeight);
    // Stacked from the bottom up: the status bar takes the height it asks for, and the log panel
    // stands directly on it.
    Panel1->setGeometry(0, height() - statusHeight - kPanel1Height, width(), kPanel1Height);
    Panel1Resize();

    SendSMTPBtn->move(GroupBox1->x(), SendSMTPBtn->y());
    // QRect::right() is one less than the true right edge, hence the + 1. A group box at 5 with
    // width 620 gives 624 + 1 - 150 = 475 for the left side of Close.
    CloseBtn->move(GroupBox1->geometry().right() + 1 - CloseBtn->width(), CloseBtn->y());
    SettingsBtn->move(GroupBox1->x() + (GroupBox1->width() - SettingsBtn->width()) / 2, SettingsBtn->y());
    // Abort lies exactly over Send, so it has to be placed after Send has its final position.
    AbortBtn->setGeometry(SendSMTPBtn->geometry());
}

void TPeloraSMTPForm::Panel1Resize()
{
    EmailLog_SG->setGeometry(Panel1->rect());
    fitLogGridColumns();
}

// Shows the window and gives the dialog's result. However the dialog is ended, by Close or from
// the title bar, control comes back here, so FormClose stops the timer, settles a running send and
// saves the log in each case.
int TPeloraSMTPForm::showModal()
{
    FormShow();
    const int result = platform::execModal(*this);
    FormClose();
    return result;
}

// Prepares the window afresh for each showing: colours from the current palette, the log from its
// file, then sender, server and body from the settings. Fields other than the sender and body keep
// what they held. The attachment list has to be filled before this runs, because the body text
// names the files in it.
void TPeloraSMTPForm::FormShow()
{
    // The text and button colours are derived from the window's own background, so they follow
    // whatever palette is in force when the window opens.
    const int window = toValue(palette().color(QPalette::Window));
    const QColor textColour = fromValue(theme::textColourOn(window));
    const QColor shade = fromValue(theme::shadeOf(window));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, textColour);
    setPalette(pal);
    for (platform::ColorButton *b : {SendSMTPBtn, CloseBtn, AbortBtn, SettingsBtn}) {
        b->setFaceColour(shade);
        b->setTextColour(textColour);
    }
    EmailDirBtn->setFaceColour(fromValue(window));
    EmailDirBtn->setTextColour(textColour);
    // The read-only attachment list has no frame either, so in the window's colour it looks like
    // plain text on the form.
    setBackground(Memo_Attachment, fromValue(window));

    loadGridLog(sentLogPath);
    sortGridByColumn(1, true);

    reports::EmailSettings defaults;
    defaults.bodyLines = QStringList{text(txt::edtBodyMemo)};
    const reports::EmailSettings settings = reports::readEmailSettings(m_ui.settings(), defaults, codePage());
    DSMTPServer->setUsername(settings.username);
    DSMTPServer->setHost(settings.mailServer);
    edtMailFrom->setText(DSMTPServer->username());
    // A default body stored in another language speaks the interface's.
    fillBody(isDefaultBody(settings.bodyLines) ? defaults.bodyLines : settings.bodyLines);
    Timer1->start();
}

// Reads the list back from the field, one entry a line, each time it is called. An empty field
// still hands over one empty line, since splitting an empty string gives one empty part.
QList<reports::MailAttachment> TPeloraSMTPForm::attachments() const
{
    return reports::mailAttachments(Memo_Attachment->toPlainText().split(QLatin1Char('\n')), m_document);
}

QStringList TPeloraSMTPForm::messageLines(const QStringList &templateLines) const
{
    // The body names the files as the recipient receives them.
    const QStringList names = reports::sentNames(attachments());
    // Names and time are taken once before the loop, so all lines of a body agree on them.
    const QString now = reports::mailDateTimeText(platform::Clock::now(), m_ui.languageId());
    QStringList lines;
    for (const QString &line : templateLines)
        lines << reports::expandBodyLine(line, names, now);
    return lines;
}

// The whole body is compared, with its lines joined by line feeds, so a template changed by a
// single letter counts as the user's own and is kept. The current language is tried first, which
// spares reading the language table in the usual case.
bool TPeloraSMTPForm::isDefaultBody(const QStringList &lines) const
{
    const QString body = lines.join(QLatin1Char('\n'));
    return body == text(txt::edtBodyMemo)
        || LanguageTable::textInEveryLanguage(LanguageTable::programTablePath(), txt::edtBodyMemo).contains(body);
}

// The template is expanded here and the result, not the template, is both shown and kept in
// m_filledBody.
void TPeloraSMTPForm::fillBody(const QStringList &templateLines)
{
    m_filledBody = messageLines(templateLines).join(QLatin1Char('\n'));
    Memo_Message->setPlainText(m_filledBody);
}

// Qt delivers the second press of a double-click as MouseButtonDblClick instead of a normal press.
// Swallowing it means Abort is never pressed down, so the release that follows gives no click.
bool TPeloraSMTPForm::eventFilter(QObject *watched, QEvent *event)
{
    // Abort takes Send's place: the second half of a double-click on Send does not end the mail.
    if (watched == AbortBtn && event->type() == QEvent::MouseButtonDblClick)
        return true;
    return QDialog::eventFilter(watched, event);
}

void TPeloraSMTPForm::FormClose()
{
    Timer1->stop();
    // A send cut off by closing the window did not go.
    if (DSMTPServer->inProgress()) {
        DSMTPServer->Abort();
        setSendStatus(reports::kStatusFailed);
    }
    saveGridLog(sentLogPath);
}

void TPeloraSMTPForm::CloseBtnClick()
{
    done(QDialog::Accepted);
}

QStringList TPeloraSMTPForm::gridHeader() const
{
    QStringList header;
    for (int c = 0; c < reports::kLogColumns; ++c) {
        const QTableWidgetItem *item = EmailLog_SG->horizontalHeaderItem(c);
        header << (item ? item->text() : QString());
    }
    return header;
}

// Gives each row as its kLogColumns texts followed by one more cell, "1" for the row of the
// running send and empty otherwise. Cells without an item count as empty text. setGridRows takes
// rows in the same form, so sorting and adding work on plain lists and write them back.
QList<QStringList> TPeloraSMTPForm::gridRows() const
{
    QList<QStringList> rows;
    for (int r = 0; r < EmailLog_SG->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < reports::kLogColumns; ++c) {
            const QTableWidgetItem *item = EmailLog_SG->item(r, c);
            cells << (item ? item->text() : QString());
        }
        const QTableWidgetItem *status = EmailLog_SG->item(r, 0);
        cells << (status && status->data(Qt::UserRole).toBool() ? QStringLiteral("1") : QString());
        rows << cells;
    }
    return rows;
}

// Rebuilds the grid from rows in the form gridRows gives. Short rows are allowed: missing cells
// become empty and a missing mark means not marked. The table owns the new items and deletes those
// they replace, so no item pointer may be held across this call.
void TPeloraSMTPForm::setGridRows(const QList<QStringList> &rows)
{
    EmailLog_SG->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < reports::kLogColumns; ++c) {
            auto *item = new QTableWidgetItem(rows.at(r).value(c));
            item->setToolTip(EmailLog_SG->toolTip());
            EmailLog_SG->setItem(r, c, item);
        }
        // The mark lives in the status cell's user data and does not show in the grid. It is read
        // at kSendMarkColumn while gridRows writes it right after the log columns, so that
        // constant must stay equal to kLogColumns.
        EmailLog_SG->item(r, 0)->setData(Qt::UserRole, rows.at(r).value(kSendMarkColumn) == QLatin1String("1"));
    }
}

// Fills the grid from the file and remembers in m_sentLogDamage whether it was read whole, which
// later decides if saveGridLog may write.
void TPeloraSMTPForm::loadGridLog(const QString &path)
{
    const QList<QStringList> rows = reports::readSentLog(path, codePage(), &m_sentLogDamage);
    // The stored header line is not used: the window's own header texts stand.
    setGridRows(rows.mid(1));
    fitLogGridColumns();
    m_ui.reportDamagedTable(path, m_sentLogDamage);
}

void TPeloraSMTPForm::saveGridLog(const QString &path)
{
    // A log that was not read whole keeps every line it holds.
    if (!m_sentLogDamage.whole())
        return;
    // The header goes first because loadGridLog drops the first line it reads; without it the
    // newest or oldest entry would be lost at the next opening.
    QList<QStringList> rows{gridHeader()};
    for (QStringList row : gridRows()) {
        // Cuts off the send mark, which has meaning only while the window is open.
        row.resize(reports::kLogColumns);
        rows << row;
    }
    m_ui.reportWrite(reports::writeSentLog(path, rows), path);
}

// Sorts whole rows as lists, so the send mark moves with its row and a status arriving after the
// sort still reaches the right one.
void TPeloraSMTPForm::sortGridByColumn(int column, bool descending)
{
    QList<QStringList> rows = gridRows();
    reports::sortLogRows(rows, column, descending);
    setGridRows(rows);
    // The sort marks follow the tag: -(column + 1) descending, column + 1 ascending.
    QHeaderView *header = EmailLog_SG->horizontalHeader();
    header->setSortIndicatorShown(true);
    // The tag holds the column plus one so that column 0 can carry a sign too. Tag -3 and tag 3
    // both mean column 2, the first descending.
    if (logSortTag < 0)
        header->setSortIndicator(-logSortTag - 1, Qt::DescendingOrder);
    else
        header->setSortIndicator(logSortTag - 1, Qt::AscendingOrder);
}

// Each click turns the direction round, whichever column it lands on. From tag 2, a click on
// column 3 sorts it descending and sets -4; a click on column 1 after that sorts ascending and
// sets 2 again.
void TPeloraSMTPForm::EmailLog_SGMouseUp(int column)
{
    const bool descending = logSortTag > 0;
    logSortTag = descending ? -(column + 1) : column + 1;
    sortGridByColumn(column, descending);
}

// Columns 0 and 1 get fixed widths, and the others share what is left in proportion to their
// widest text, header included, plus 10 pixels. It has to run again after the rows, the header
// texts or the grid's size change.
void TPeloraSMTPForm::fitLogGridColumns()
{
    if (!EmailLog_SG)
        return;
    const QFontMetrics fm(EmailLog_SG->font());
    QList<int> needs;
    int total = 0;
    for (int c = 2; c < reports::kLogColumns; ++c) {
        int need = 1;
        const QTableWidgetItem *head = EmailLog_SG->horizontalHeaderItem(c);
        if (head)
            need = std::max(need, fm.horizontalAdvance(head->text()));
        for (int r = 0; r < EmailLog_SG->rowCount(); ++r)
            if (const QTableWidgetItem *item = EmailLog_SG->item(r, c))
                need = std::max(need, fm.horizontalAdvance(item->text()));
        needs << need + 10;
        total += need + 10;
    }
    const int first = kPictureSize + 2;
    // Measured on the locale's long date pattern, not on the dates in the rows, so the width does
    // not depend on what the log holds.
    const int second = fm.horizontalAdvance(QLocale().dateFormat(QLocale::LongFormat)) + 10;
    EmailLog_SG->setColumnWidth(0, first);
    EmailLog_SG->setColumnWidth(1, second);
    // In a narrow grid nothing may be left, and the width must not go negative. Otherwise, with
    // 300 pixels left and needs of 60 and 140, the columns get 300 * 60 / 200 = 90 and 300 * 140 /
    // 200 = 210.
    const int left = std::max(0, EmailLog_SG->viewport()->width() - first - second);
    for (int c = 2; c < reports::kLogColumns; ++c)
        EmailLog_SG->setColumnWidth(c, int(qint64(left) * needs.at(c - 2) / std::max(1, total)));
}

void TPeloraSMTPForm::ClearLogBtnClick()
{
    if (m_ui.message(shell::question(text(txt::confirm_delete), kProgramCaption, shell::MessageButtons::YesNo, 30))
        != shell::MessageAnswer::Yes)
        return;
    // Empties the grid only; the file follows when the window closes and saveGridLog writes the
    // header alone. A send still running then has no row left, and setSendStatus does nothing for
    // it.
    EmailLog_SG->setRowCount(0);
}

void TPeloraSMTPForm::addSendRow(const QStringList &row)
{
    QList<QStringList> rows = gridRows();
    // At most one row may be marked, so older marks go before the new row comes in. The index is
    // valid because gridRows gives every row one cell beyond the log columns.
    for (QStringList &r : rows)
        r[reports::kLogColumns].clear();
    rows << row;
    setGridRows(rows);
    fitLogGridColumns();
    // The new row stands at the end whatever the sort order, so the grid scrolls down to show it.
    EmailLog_SG->scrollToBottom();
}

// Writes the status into the marked row, wherever sorting has put it. Without a mark the last row
// is taken, which is where addSendRow puts a new one; with no rows the index is -1 and nothing
// happens.
void TPeloraSMTPForm::setSendStatus(const QString &status)
{
    int row = EmailLog_SG->rowCount() - 1;
    for (int r = 0; r < EmailLog_SG->rowCount(); ++r)
        if (EmailLog_SG->item(r, 0) && EmailLog_SG->item(r, 0)->data(Qt::UserRole).toBool())
            row = r;
    if (row >= 0 && EmailLog_SG->item(row, 0))
        EmailLog_SG->item(row, 0)->setText(status);
}

void TPeloraSMTPForm::SendSMTPBtnClick()
{
    m_send->send();
}

void TPeloraSMTPForm::AbortBtnClick()
{
    DSMTPServer->Abort();
}

bool TPeloraSMTPForm::internetConnected() const
{
    return m_send->internetConnected();
}

// Runs once a second from FormShow until FormClose: it renews the clock in the status bar and
// gives EmailSend its regular chance to look at the running send.
void TPeloraSMTPForm::Timer1Timer()
{
    statusPanel0->setText(reports::mailDateTimeText(platform::Clock::now(), m_ui.languageId()));
    m_send->watch();
}
