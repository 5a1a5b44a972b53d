// The report options dialog, built at run time before every report, and the print command.
#include "reports/ReportWindow.h"
#include "TextRecords.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QStyle>
#include <QStyledItemDelegate>

#include <cmath>

#include "data/core/DetailBreathLoad.h"
#include "platform/ColorButton.h"
#include "platform/ExecModal.h"
#include "platform/ShellOpen.h"
#include "platform/core/DateTime.h"
#include "platform/core/IniFile.h"
#include "shell/LanguageFonts.h"
#include "shell/Sett.h"
#include "shell/core/ProgramCaption.h"

using namespace reports;

namespace {

constexpr int kFontSize = 9;
// Room around the window's client area for its frame and title bar.
constexpr int kFrameAllowance = 40;
// The sheet keeps these beside the right edges of the detail and breath day lists.
constexpr int kDetailListMargin = 25;
constexpr int kBreathListMargin = 35;

void writeSwitch(TMainForm &f, const QString &key, bool on)
{
    f.reportWrite(platform::IniFile(f.configState.iniPath).writeString(kReportSection, key, on ? QStringLiteral("1") : QStringLiteral("0")),
                  f.configState.iniPath);
}

bool readSwitch(TMainForm &f, const QString &key)
{
    return platform::IniFile(f.configState.iniPath).readInteger(kReportSection, key, 0) != 0;
}

void setFontSize(QWidget *w, int size)
{
    QFont font = w->font();
    font.setPointSize(size);
    w->setFont(font);
}

// Disabled breath days are written bold on red, and measured so.
class BreathDayDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o = option;
        if (!(index.flags() & Qt::ItemIsEnabled)) {
            o.font.setBold(true);
            o.fontMetrics = QFontMetrics(o.font);
        }
        return QStyledItemDelegate::sizeHint(o, index);
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o = option;
        if (!(index.flags() & Qt::ItemIsEnabled)) {
            painter->fillRect(option.rect, Qt::red);
            o.font.setBold(true);
            o.palette.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
        }
        QStyledItemDelegate::paint(painter, o, index);
    }
};

// One checkable entry a day; a day shorter than the minimum treatment cannot be chosen.
QListWidget *dayList(TMainForm &f, QWidget *form, bool breath, const char *name)
{
    auto *list = new QListWidget(form);
    list->setObjectName(QLatin1String(name));
    QPalette pal = list->palette();
    pal.setColor(QPalette::Text, Qt::black);
    list->setPalette(pal);
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(true);
    // The list is made as wide as its columns: a scroll bar would only take rows away.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setResizeMode(QListView::Adjust);
    const int minimumSeconds = f.programSettings.sessions.minTreatmentHours * 3600;
    for (int i = 0; i < f.reportDayCount(breath); ++i) {
        const TMainForm::ReportDay day = f.reportDay(breath, i);
        f.setReportDaySelected(breath, i, false);
        auto *item = new QListWidgetItem(reportDayEntry(shortDate(f, platform::DateTime::toDate(day.dayStart)), day.seconds, breath), list);
        item->setFlags(Qt::ItemIsUserCheckable | (day.seconds < minimumSeconds ? Qt::NoItemFlags : Qt::ItemIsEnabled));
        item->setCheckState(Qt::Unchecked);
    }
    if (breath)
        list->setItemDelegate(new BreathDayDelegate(list));
    QObject::connect(list, &QListWidget::itemChanged, form, [&f, list, breath](QListWidgetItem *item) {
        const bool on = item->checkState() == Qt::Checked;
        if (breath)
            f.CheckBrSessionInList(list->row(item), on);
        else
            f.CheckSessionInList(list->row(item), on);
    });
    list->hide();
    return list;
}

// Columns of rowsPerColumn entries (one more than the entries fill), each as wide as the widest
// entry with its tick box, so that no entry is cut.
void sizeDayList(QListWidget *list, int rowsPerColumn)
{
    const int entries = list->count();
    if (entries == 0) {
        list->resize(list->width(), 2);
        return;
    }
    const int columns = entries / rowsPerColumn + 1;
    const int frame = 2 * list->frameWidth();
    const int columnWidth = list->sizeHintForColumn(0) + 2 * list->spacing() + 4;
    const int rowHeight = list->sizeHintForRow(0) + 2 * list->spacing();
    // Half a row more: the view keeps a margin below its last row.
    list->resize(columns * columnWidth + frame, rowsPerColumn * rowHeight + rowHeight / 2 + frame);
}

QRect workArea(const QWidget *w)
{
    const QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// A list wider than the screen leaves room for scrolls sideways within itself, so that the
// window stays on the screen with its buttons.
void fitDayListToScreen(QListWidget *list, const QRect &area, int margin)
{
    const int widest = area.width() - kFrameAllowance - margin - list->x();
    if (list->width() <= widest)
        return;
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const int bar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    list->resize(std::max(widest, 100), list->height() + bar);
}

// The window's place: centred across the work area, 80 from its top, higher where its height
// needs it; never beyond the work area.
void placeWindow(QWidget *window)
{
    const QRect area = workArea(window);
    const int x = area.x() + std::max(0, (area.width() - window->width()) / 2);
    const int lowest = area.y() + area.height() - kFrameAllowance - window->height();
    window->move(x, std::max(area.y(), std::min(area.y() + 80, lowest)));
}

// The sheet of controls at a new size, and the window with it: at most the screen's work area
// less the window's frame, so that only a sheet larger than the screen scrolls.
void resizeSheet(QWidget *sheet, int width, int height)
{
    sheet->resize(width, height);
    QWidget *window = sheet->window();
    window->resize(sheet->size().boundedTo(workArea(window).size() - QSize(kFrameAllowance, kFrameAllowance)));
    if (window->isVisible())
        placeWindow(window);
}

// The sheet's width: its own, or wider for the day lists on view with their margins (a hidden
// list takes no room).
int sheetWidth(const TMainForm &f)
{
    int width = f.reportOptionsForm->property("baseWidth").toInt();
    for (auto [list, margin] : {std::pair{f.reportDetailList, kDetailListMargin}, std::pair{f.reportBreathList, kBreathListMargin}})
        if (list && !list->isHidden())
            width = std::max(width, list->x() + list->width() + margin);
    return width;
}

} // namespace

void TMainForm::SimplifiedReportChecked(QObject *sender)
{
    if (auto *box = qobject_cast<QCheckBox *>(sender))
        writeSwitch(*this, kSimplifiedReportKey, box->isChecked());
}

void TMainForm::UsageGraphsChecked(QObject *sender)
{
    if (auto *box = qobject_cast<QCheckBox *>(sender))
        writeSwitch(*this, kUsageGraphsKey, box->isChecked());
}

void TMainForm::BreathChecked(QObject *sender)
{
    if (auto *box = qobject_cast<QCheckBox *>(sender))
        writeSwitch(*this, kBreathKey, box->isChecked());
}

void TMainForm::ClipCheck(QObject *sender)
{
    if (auto *box = qobject_cast<QCheckBox *>(sender))
        writeSwitch(*this, kClipImagesKey, box->isChecked());
}

namespace {

// OK at 5 above the client bottom, Cancel beside it.
void placeButtons(TMainForm &f)
{
    if (!f.reportOkButton || !f.reportOptionsForm)
        return;
    f.reportOkButton->move(f.reportOkButton->x(), f.reportOptionsForm->height() - f.reportOkButton->height() - 5);
    f.reportCancelButton->move(f.reportCancelButton->x(), f.reportOkButton->y());
}

// The breath boxes and list below the detail list (or the detail box while the list is hidden).
void placeBreathControls(TMainForm &f)
{
    if (!f.reportBreathBox)
        return;
    int y = 90;
    if (f.reportDetailList)
        y = !f.reportDetailList->isHidden() ? f.reportDetailList->y() + f.reportDetailList->height() + 5
                                             : f.reportDetailBox->y() + f.reportDetailBox->height() + 5;
    f.reportBreathBox->move(40, y);
    f.reportBrGraphsBox->move(40, f.reportBreathBox->y() + f.reportBreathBox->height());
    f.reportBreathList->move(40, f.reportBrGraphsBox->y() + f.reportBrGraphsBox->height());
}

} // namespace

void TMainForm::DetailSessionsList(QObject *)
{
    if (!reportDetailBox || !reportDetailList || !reportOptionsForm)
        return;
    const bool show = reportDetailBox->isChecked();
    if (show == reportDetailList->isHidden()) {
        reportDetailList->setVisible(show);
        const int grow = reportDetailList->height() + 10;
        resizeSheet(reportOptionsForm, sheetWidth(*this), reportOptionsForm->height() + (show ? grow : -grow));
    }
    if (data::breathLogToRead(loadedDataSet))
        placeBreathControls(*this);
    placeButtons(*this);
    writeSwitch(*this, kDetailKey, show);
}

void TMainForm::BreathDaysList(QObject *)
{
    if (!reportBrGraphsBox || !reportBreathList || !reportOptionsForm)
        return;
    const bool show = reportBrGraphsBox->isChecked();
    if (show == reportBreathList->isHidden()) {
        reportBreathList->setVisible(show);
        const int grow = reportBreathList->height();
        resizeSheet(reportOptionsForm, sheetWidth(*this), reportOptionsForm->height() + (show ? grow : -grow));
    }
    placeButtons(*this);
    writeSwitch(*this, kBrGraphsKey, show);
}

void TMainForm::CheckSessionInList(int index, bool checked)
{
    setReportDaySelected(false, index, checked);
}

void TMainForm::CheckBrSessionInList(int index, bool checked)
{
    setReportDaySelected(true, index, checked);
}

void TMainForm::ClipViewClick(QObject *)
{
    showClipBrowser();
}

namespace {

// The dialog's window in the theme's colours and the language's font, with a sheet for the
// controls that the window scrolls over when it is smaller.
QWidget *optionsSheet(TMainForm &f, QDialog &dialog, const QString &caption)
{
    dialog.setObjectName(QStringLiteral("ReportOptionsForm"));
    dialog.setWindowTitle(caption);
    QPalette pal = dialog.palette();
    pal.setColor(QPalette::Window, f.themeColours.windowColour);
    pal.setColor(QPalette::WindowText, f.themeColours.textColour);
    dialog.setPalette(pal);
    // The controls take the language's font family from the start, so that they are sized in it.
    ApplyLanguageFont(&dialog, f.configState.uiLanguageId);
    auto *scroll = new QScrollArea(&dialog);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(false);
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("ReportOptionsSheet"));
    sheet->setPalette(pal);
    sheet->setAutoFillBackground(true);
    scroll->setWidget(sheet);
    return sheet;
}

// Ten pixels a character of the longer text, and at least what the prompt and the boxes'
// texts take in the language's font, so that none of them is cut.
int sheetBaseWidth(const TMainForm &f, const QDialog &dialog, const QString &prompt, int widthChars, bool detailDays,
                   bool breathDays)
{
    QFont textFont = dialog.font();
    textFont.setPointSize(kFontSize);
    const QFontMetrics metrics(textFont);
    const int tick = f.style()->pixelMetric(QStyle::PM_IndicatorWidth) + f.style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) + 8;
    int width = std::max(10 * widthChars, metrics.horizontalAdvance(prompt) + 110);
    QStringList boxTexts{f.recordText(txt::SimplifiedReport), f.recordText(txt::UsageGraphs)};
    if (detailDays)
        boxTexts << f.recordText(txt::DetailedDataGraphs);
    if (breathDays)
        boxTexts << f.recordText(txt::breath) << f.recordText(txt::therapyGraphs);
    for (const QString &t : std::as_const(boxTexts))
        width = std::max(width, metrics.horizontalAdvance(t) + tick + 80);
    return width;
}

// The question icon with the prompt beside it; gives the icon, under which the boxes start.
QLabel *addPrompt(const TMainForm &f, QWidget &form, const QString &prompt, int width)
{
    auto *icon = new QLabel(&form);
    const QPixmap question = f.style()->standardPixmap(QStyle::SP_MessageBoxQuestion);
    icon->setPixmap(question);
    icon->setGeometry(10, 15, question.width(), question.height());
    auto *text = new QLabel(prompt, &form);
    text->setObjectName(QStringLiteral("ReportPrompt"));
    text->setGeometry(50, 20, width - 100, 70);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFontSize(text, kFontSize);
    return icon;
}

QCheckBox *optionBox(QWidget &form, const QString &label, const char *name, int x, int y, int width)
{
    auto *b = new QCheckBox(label, &form);
    b->setObjectName(QLatin1String(name));
    setFontSize(b, kFontSize);
    b->setGeometry(x, y, width, b->sizeHint().height());
    return b;
}

// OK (result 1) and Cancel (result 2) at a quarter from each side, top pixels down.
void addOkCancel(TMainForm &f, QDialog &dialog, QWidget &form, int width, int top)
{
    auto button = [&](const QString &label, const char *name, int result) {
        auto *b = new platform::ColorButton(label, &form);
        b->setObjectName(QLatin1String(name));
        setFontSize(b, kFontSize);
        b->setFaceColour(f.themeColours.shadeColour);
        b->setTextColour(f.themeColours.textColour);
        b->resize(60, 25);
        QObject::connect(b, &QPushButton::clicked, &dialog, [&dialog, result] { dialog.done(result); });
        return b;
    };
    f.reportOkButton = button(f.recordText(txt::ok), "ReportOK", 1);
    f.reportCancelButton = button(f.recordText(txt::cancel), "ReportCancel", 2);
    f.reportOkButton->move(int(std::ceil(width / 4)) - 30, top);
    f.reportCancelButton->move(int(std::ceil(width - width / 4)) - 30, top);
}

// The detail box and, while it is ticked, the list of detail days under it.
void addDetailDays(TMainForm &f, QWidget &form, int width)
{
    f.reportDetailBox = optionBox(form, f.recordText(txt::DetailedDataGraphs), "DetailedDataGraphs", 40, 90, width - 80);
    f.reportDetailBox->setChecked(readSwitch(f, kDetailKey));
    f.reportDetailList = dayList(f, &form, false, "DetailDaysList");
    f.reportDetailList->move(40, f.reportDetailBox->y() + f.reportDetailBox->height());
    f.reportDetailList->resize(width - 80, f.reportDetailList->height());
    sizeDayList(f.reportDetailList, 10);
    fitDayListToScreen(f.reportDetailList, workArea(&f), kDetailListMargin);
    if (f.reportDetailBox->isChecked()) {
        f.reportDetailList->show();
        resizeSheet(&form, sheetWidth(f), form.height() + f.reportDetailList->height() + 10);
    }
    TMainForm *self = &f;
    QObject::connect(f.reportDetailBox, &QCheckBox::clicked, self, [self] { self->DetailSessionsList(self->reportDetailBox); });
    placeButtons(f);
}

// The breath statistics and breath graphs boxes and, while the latter is ticked, the list of
// breath days.
void addBreathDays(TMainForm &f, QWidget &form, int width)
{
    f.reportBreathBox = optionBox(form, f.recordText(txt::breath), "Breath", 40, 90, width - 80);
    f.reportBreathBox->setChecked(readSwitch(f, kBreathKey));
    f.reportBrGraphsBox = optionBox(form, f.recordText(txt::therapyGraphs), "BrGraphs", 40, 90, width - 80);
    f.reportBrGraphsBox->setChecked(readSwitch(f, kBrGraphsKey));
    f.reportBreathList = dayList(f, &form, true, "BreathDaysList");
    f.reportBreathList->resize(width - 80, f.reportBreathList->height());
    sizeDayList(f.reportBreathList, 13);
    placeBreathControls(f);
    fitDayListToScreen(f.reportBreathList, workArea(&f), kBreathListMargin);
    if (f.reportBrGraphsBox->isChecked()) {
        f.reportBreathList->show();
        resizeSheet(&form, sheetWidth(f), form.height() + f.reportBreathList->height());
    }
    TMainForm *self = &f;
    QCheckBox *breath = f.reportBreathBox;
    QObject::connect(breath, &QCheckBox::clicked, self, [self, breath] { self->BreathChecked(breath); });
    QObject::connect(f.reportBrGraphsBox, &QCheckBox::clicked, self, [self] { self->BreathDaysList(self->reportBrGraphsBox); });
    placeButtons(f);
}

// The clips box beside the summary box, with the button that shows the clips.
void addClipBox(TMainForm &f, QWidget &form, const QCheckBox *summary)
{
    const QString clipCaption = f.recordText(txt::clipboardCaption);
    const int x = summary->x() + QFontMetrics(summary->font()).horizontalAdvance(summary->text()) + 30;
    f.reportClipBox = optionBox(form, clipCaption, "ClipImages", x, summary->y(),
                                QFontMetrics(summary->font()).horizontalAdvance(clipCaption) + 20);
    TMainForm *self = &f;
    QCheckBox *clips = f.reportClipBox;
    QObject::connect(clips, &QCheckBox::clicked, self, [self, clips] { self->ClipCheck(clips); });
    auto *view = new platform::ColorButton(&form);
    view->setObjectName(QStringLiteral("ClipView"));
    view->setFaceColour(f.themeColours.shadeColour);
    view->setIcon(f.IconList(84));
    const int iconWidth = view->iconSize().width();
    view->resize(iconWidth + 10, iconWidth + 10);
    view->move(clips->x() + clips->width(), clips->y() + (clips->height() - view->height()) / 2);
    QObject::connect(view, &QPushButton::clicked, self, [self, view] { self->ClipViewClick(view); });
}

// The dialog's controls live only while it is open.
void forgetOptionControls(TMainForm &f)
{
    f.reportOptionsForm = nullptr;
    f.reportDetailBox = f.reportBreathBox = f.reportBrGraphsBox = f.reportClipBox = nullptr;
    f.reportDetailList = f.reportBreathList = nullptr;
    f.reportOkButton = f.reportCancelButton = nullptr;
}

} // namespace

int TMainForm::ReportOptionsDialog(const QString &caption, const QString &prompt, int widthChars)
{
    const bool breathDays = data::breathLogToRead(loadedDataSet);
    const bool detailDays = capabilityFlags.hasDetailLog && loadedDataSet.detailByteCount > 0 && reportDetailSessionCount() > 0;
    QDialog dialog(this, Qt::Tool | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QWidget &form = *optionsSheet(*this, dialog, caption);
    const int W = sheetBaseWidth(*this, dialog, prompt, widthChars, detailDays, breathDays);
    form.setProperty("baseWidth", W);
    resizeSheet(&form, W, breathDays ? 240 : detailDays ? 200 : 180);
    reportOptionsForm = &form;

    const QLabel *icon = addPrompt(*this, form, prompt, W);
    QCheckBox *summary = optionBox(form, recordText(txt::SimplifiedReport), "SimplifiedReport", 40, icon->y() + icon->height() + 5, W - 80);
    writeSwitch(*this, kSimplifiedReportKey, true);
    summary->setChecked(true);
    summary->setEnabled(false);
    QCheckBox *usage = optionBox(form, recordText(txt::UsageGraphs), "UsageGraphs", 40, 70, W - 80);
    usage->setChecked(readSwitch(*this, kUsageGraphsKey));
    connect(usage, &QCheckBox::clicked, this, [this, usage] { UsageGraphsChecked(usage); });
    addOkCancel(*this, dialog, form, W, usage->y() + usage->height() + 20);

    platform::IniFile ini(configState.iniPath);
    if (loadedDataSet.breathByteCount <= 0)
        ini.deleteKey(kReportSection, kBreathKey);

    reportDetailBox = nullptr;
    reportDetailList = nullptr;
    reportBreathBox = reportBrGraphsBox = reportClipBox = nullptr;
    reportBreathList = nullptr;
    if (detailDays)
        addDetailDays(*this, form, W);
    if (breathDays)
        addBreathDays(*this, form, W);
    if (!ClipList.isEmpty())
        addClipBox(*this, form, summary);
    if (loadedDataSet.model().hasK2UsageLog())
        ini.deleteKey(kReportSection, kDetailKey);

    reportCancelButton->move(reportCancelButton->x(), reportOkButton->y());
    placeWindow(&dialog);
    ApplyLanguageFont(&dialog, configState.uiLanguageId);
    // "Abbrechen" and its like need more than the 60 pixels "Cancel" was given.
    platform::fitButtonTexts(form);
    int result = platform::execModal(dialog);
    if (result != 1)
        result = 2;

    reportWrite(ini.writeString(kReportSection, kClipImagesKey,
                                ClipList.isEmpty() || !reportClipBox || !reportClipBox->isChecked() ? QStringLiteral("0")
                                                                                                    : QStringLiteral("1")),
                configState.iniPath);
    forgetOptionControls(*this);
    return result;
}

QString reports::reportOptionsCaption(const TMainForm &f)
{
    return f.recordText(txt::ReportContents);
}

QString reports::reportOptionsPrompt(const TMainForm &f)
{
    return f.recordText(txt::ChooseContents) + QLatin1Char(':');
}

void TMainForm::Print1Click(QObject *)
{
    const QString caption = reportOptionsCaption(*this);
    const QString prompt = reportOptionsPrompt(*this);
    if (ReportOptionsDialog(caption, prompt, static_cast<int>(std::max(caption.size(), prompt.size()))) != 1)
        return;
    // Painted where the options were, before the report keeps the window busy; no event runs here.
    repaint();
    const ReportSwitches switches = readReportSwitches(platform::IniFile(configState.iniPath));
    if (!switches.summary && !switches.brGraphs && !switches.breath && !switches.detail && !switches.usage)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int result = CreateReport();
    QApplication::restoreOverrideCursor();
    const QString title = reportCaption(*this);
    if (result == 1) {
        if (platform::openWithAssociatedProgram(reportPath) != platform::ShellOpenResult::Opened)
            noPdfViewerMessage(*this, reportPath, title);
    } else {
        const QString text = configState.messagePrefix + QLatin1Char(' ') + translatedTexts.pdfPrintErrorText;
        MyMessageBox(shell::notice(text, title, shell::MessageIcon::Information, 30));
    }
    // The report drew some plots in black; the theme's colours come back.
    reportDrawing = false;
    FontColor();
}
