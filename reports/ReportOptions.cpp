// The report options dialog, built at run time before every report.
#include "reports/ReportOptions.h"
#include "TextRecords.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEvent>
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

#include "analysis/Clips.h"
#include "shell/ThemeColours.h"
#include "data/core/DetailBreathLoad.h"
#include "data/core/Document.h"
#include "data/core/LoadedDataSet.h"
#include "platform/ColorButton.h"
#include "platform/FocusShown.h"
#include "platform/ExecModal.h"
#include "platform/core/DateTime.h"
#include "reports/core/ReportDays.h"
#include "reports/core/ReportFrame.h"
#include "shell/LanguageFonts.h"

namespace reports {

namespace {

constexpr int kFontSize = 9;
// Room around the window's client area for its frame and title bar.
constexpr int kFrameAllowance = 40;
// The sheet keeps these beside the right edges of the detail and breath day lists.
constexpr int kDetailListMargin = 25;
constexpr int kBreathListMargin = 35;

void setFontSize(QWidget *w, int size)
{
    QFont font = w->font();
    font.setPointSize(size);
    w->setFont(font);
}

// Days that cannot be chosen (shorter than the minimum treatment) are written bold on red, and measured so.
class DisabledDayDelegate : public QStyledItemDelegate {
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

// A day list with room under its rows for the words that say why its red days cannot be chosen.
class DayListWidget : public QListWidget {
public:
    using QListWidget::QListWidget;

    // The note under the rows, over the list's whole width: the list grows by its height.
    void addNote(const QString &text, int width)
    {
        m_note = new QLabel(text, this);
        m_note->setObjectName(QStringLiteral("DaysTooShortNote"));
        m_note->setWordWrap(true);
        m_note->setAutoFillBackground(true);
        QPalette pal = m_note->palette();
        pal.setColor(QPalette::Window, palette().color(QPalette::Base));
        pal.setColor(QPalette::WindowText, Qt::black);
        m_note->setPalette(pal);
        setFontSize(m_note, kFontSize - 1);
        width = std::max(width, this->width());
        m_noteHeight = m_note->heightForWidth(width - 2 * frameWidth() - 6) + 4;
        setViewportMargins(0, 0, 0, m_noteHeight);
        resize(width, height() + m_noteHeight);
        placeNote();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QListWidget::resizeEvent(event);
        placeNote();
    }

private:
    // Between the rows and the scroll bar a wide list gets under them.
    void placeNote()
    {
        if (!m_note)
            return;
        const int bar = horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
            ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) : 0;
        m_note->setGeometry(frameWidth() + 3, height() - frameWidth() - bar - m_noteHeight, width() - 2 * frameWidth() - 6,
                            m_noteHeight - 2);
        m_note->raise();
    }

    QLabel *m_note = nullptr;
    int m_noteHeight = 0;
};

} // namespace

ReportOptions::ReportOptions(data::Document &document, shell::UiServices ui, ReportProgram program)
    : m_document(document), m_ui(std::move(ui)), m_program(std::move(program))
{
}

void ReportOptions::writeSwitch(const QString &key, bool on)
{
    shell::SettingsStore &settings = m_ui.settings();
    m_ui.reportWrite(settings.setReportSwitch(key, on), settings.path());
}

bool ReportOptions::readSwitch(const QString &key) const
{
    return m_ui.settings().reportSwitch(key);
}

// One checkable entry a day; a day shorter than the minimum treatment cannot be chosen.
QListWidget *ReportOptions::dayList(QWidget *form, bool breath, const char *name)
{
    auto *list = new DayListWidget(form);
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
    const int minimumHours = m_program.settings.sessions.minTreatmentHours;
    const QString tooShort = daysTooShortText(m_ui.records(), minimumHours);
    data::LoadedDataSet &set = m_document.dataSet();
    const QString dateFormat = m_ui.dateFormat();
    const QString hourUnit = m_ui.text(txt::Main_hour_325);
    for (int i = 0; i < reportDayCount(set, breath); ++i) {
        const ReportDay day = reportDay(set, breath, i);
        setReportDaySelected(set, breath, i, false);
        auto *item = new QListWidgetItem(reportDayEntry(platform::DateTime::toDate(day.dayStart).toString(dateFormat), day.seconds, breath, hourUnit), list);
        const bool choosable = reportDayChoosable(day, minimumHours);
        item->setFlags(Qt::ItemIsUserCheckable | (choosable ? Qt::ItemIsEnabled : Qt::NoItemFlags));
        item->setCheckState(Qt::Unchecked);
        if (!choosable)
            item->setToolTip(tooShort);
    }
    list->setItemDelegate(new DisabledDayDelegate(list));
    QObject::connect(list, &QListWidget::itemChanged, form, [this, list, breath](QListWidgetItem *item) {
        setReportDaySelected(m_document.dataSet(), breath, list->row(item), item->checkState() == Qt::Checked);
    });
    list->hide();
    return list;
}

namespace {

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

} // namespace

// The sheet's width: its own, or wider for the day lists on view with their margins (a hidden
// list takes no room).
int ReportOptions::sheetWidth() const
{
    int width = m_form->property("baseWidth").toInt();
    for (auto [list, margin] : {std::pair{m_detailList, kDetailListMargin}, std::pair{m_breathList, kBreathListMargin}})
        if (list && !list->isHidden())
            width = std::max(width, list->x() + list->width() + margin);
    return width;
}

// OK at 5 above the client bottom, Cancel beside it.
void ReportOptions::placeButtons()
{
    if (!m_okButton || !m_form)
        return;
    m_okButton->move(m_okButton->x(), m_form->height() - m_okButton->height() - 5);
    m_cancelButton->move(m_cancelButton->x(), m_okButton->y());
}

// The breath boxes and list below the detail list (or the detail box while the list is hidden).
void ReportOptions::placeBreathControls()
{
    if (!m_breathBox)
        return;
    int y = 90;
    if (m_detailList)
        y = !m_detailList->isHidden() ? m_detailList->y() + m_detailList->height() + 5 : m_detailBox->y() + m_detailBox->height() + 5;
    m_breathBox->move(40, y);
    m_brGraphsBox->move(40, m_breathBox->y() + m_breathBox->height());
    m_breathList->move(40, m_brGraphsBox->y() + m_brGraphsBox->height());
}

void ReportOptions::showDetailDays()
{
    if (!m_detailBox || !m_detailList || !m_form)
        return;
    const bool show = m_detailBox->isChecked();
    if (show == m_detailList->isHidden()) {
        m_detailList->setVisible(show);
        const int grow = m_detailList->height() + 10;
        resizeSheet(m_form, sheetWidth(), m_form->height() + (show ? grow : -grow));
    }
    if (data::breathLogToRead(m_document.dataSet()))
        placeBreathControls();
    placeButtons();
    writeSwitch(kDetailKey, show);
}

void ReportOptions::showBreathDays()
{
    if (!m_brGraphsBox || !m_breathList || !m_form)
        return;
    const bool show = m_brGraphsBox->isChecked();
    if (show == m_breathList->isHidden()) {
        m_breathList->setVisible(show);
        const int grow = m_breathList->height();
        resizeSheet(m_form, sheetWidth(), m_form->height() + (show ? grow : -grow));
    }
    placeButtons();
    writeSwitch(kBrGraphsKey, show);
}

namespace {

// The dialog's window in the theme's colours and the language's font, with a sheet for the
// controls that the window scrolls over when it is smaller.
QWidget *optionsSheet(const ReportProgram &program, const shell::UiServices &ui, QDialog &dialog, const QString &caption)
{
    dialog.setObjectName(QStringLiteral("ReportOptionsForm"));
    dialog.setWindowTitle(caption);
    QPalette pal = dialog.palette();
    pal.setColor(QPalette::Window, program.colours.windowColour);
    pal.setColor(QPalette::WindowText, program.colours.textColour);
    dialog.setPalette(pal);
    // The controls take the language's font family from the start, so that they are sized in it.
    ApplyLanguageFont(&dialog, ui.languageId());
    auto *scroll = new QScrollArea(&dialog);
    scroll->setObjectName(QStringLiteral("ReportOptionsScroll"));
    // The sheet scrolls to the control that takes the focus; the area itself takes none.
    scroll->setFocusPolicy(Qt::NoFocus);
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
int sheetBaseWidth(const ReportProgram &program, const shell::UiServices &ui, const QDialog &dialog, const QString &prompt, int widthChars, bool detailDays,
                   bool breathDays)
{
    QFont textFont = dialog.font();
    textFont.setPointSize(kFontSize);
    const QFontMetrics metrics(textFont);
    const QStyle *style = program.owner->style();
    const int tick = style->pixelMetric(QStyle::PM_IndicatorWidth) + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) + 8;
    int width = std::max(10 * widthChars, metrics.horizontalAdvance(prompt) + 110);
    QStringList boxTexts{ui.text(txt::SimplifiedReport), ui.text(txt::UsageGraphs)};
    if (detailDays)
        boxTexts << ui.text(txt::DetailedDataGraphs);
    if (breathDays)
        boxTexts << ui.text(txt::breath) << ui.text(txt::therapyGraphs);
    for (const QString &t : std::as_const(boxTexts))
        width = std::max(width, metrics.horizontalAdvance(t) + tick + 80);
    return width;
}

// The question icon with the prompt beside it; gives the icon, under which the boxes start.
QLabel *addPrompt(const QWidget &window, QWidget &form, const QString &prompt, int width)
{
    auto *icon = new QLabel(&form);
    const QPixmap question = window.style()->standardPixmap(QStyle::SP_MessageBoxQuestion);
    icon->setPixmap(question);
    icon->setGeometry(10, 15, question.width(), question.height());
    auto *text = new QLabel(prompt, &form);
    text->setObjectName(QStringLiteral("ReportPrompt"));
    text->setGeometry(50, 20, width - 100, 70);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFontSize(text, kFontSize);
    return icon;
}

// Tab goes through the controls as they stand on the sheet, from the top, then to OK and Cancel;
// the first has the focus when the window opens, and shows it.
void focusInReadingOrder(QDialog &dialog, std::initializer_list<QWidget *> controls)
{
    QWidget *previous = nullptr;
    for (QWidget *w : controls) {
        if (!w)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        else
            w->setFocus(Qt::TabFocusReason);
        previous = w;
    }
    platform::showFocusFromOpening(dialog);
}

QCheckBox *optionBox(QWidget &form, const QString &label, const char *name, int x, int y, int width)
{
    auto *b = new QCheckBox(label, &form);
    b->setObjectName(QLatin1String(name));
    setFontSize(b, kFontSize);
    b->setGeometry(x, y, width, b->sizeHint().height());
    return b;
}

} // namespace

// OK (result 1) and Cancel (result 2) at a quarter from each side, top pixels down.
void ReportOptions::addOkCancel(QDialog &dialog, QWidget &form, int width, int top)
{
    auto button = [&](const QString &label, const char *name, int result) {
        auto *b = new platform::ColorButton(label, &form);
        b->setObjectName(QLatin1String(name));
        setFontSize(b, kFontSize);
        b->setFaceColour(m_program.colours.shadeColour);
        b->setTextColour(m_program.colours.textColour);
        b->resize(60, 25);
        QObject::connect(b, &QPushButton::clicked, &dialog, [&dialog, result] { dialog.done(result); });
        return b;
    };
    m_okButton = button(m_ui.text(txt::ok), "ReportOK", 1);
    m_cancelButton = button(m_ui.text(txt::cancel), "ReportCancel", 2);
    m_okButton->move(int(std::ceil(width / 4)) - 30, top);
    m_cancelButton->move(int(std::ceil(width - width / 4)) - 30, top);
}

// The detail box and, while it is ticked, the list of detail days under it.
void ReportOptions::addDetailDays(QWidget &form, int width)
{
    m_detailBox = optionBox(form, m_ui.text(txt::DetailedDataGraphs), "DetailedDataGraphs", 40, 90, width - 80);
    m_detailBox->setChecked(readSwitch(kDetailKey));
    m_detailList = dayList(&form, false, "DetailDaysList");
    m_detailList->move(40, m_detailBox->y() + m_detailBox->height());
    m_detailList->resize(width - 80, m_detailList->height());
    sizeDayList(m_detailList, 10);
    fitDayListToScreen(m_detailList, workArea(m_program.owner), kDetailListMargin);
    noteDaysTooShort(m_detailList, width - 80);
    if (m_detailBox->isChecked()) {
        m_detailList->show();
        resizeSheet(&form, sheetWidth(), form.height() + m_detailList->height() + 10);
    }
    QObject::connect(m_detailBox, &QCheckBox::clicked, &form, [this] { showDetailDays(); });
    placeButtons();
}

// The breath statistics and breath graphs boxes and, while the latter is ticked, the list of
// breath days.
void ReportOptions::addBreathDays(QWidget &form, int width)
{
    m_breathBox = optionBox(form, m_ui.text(txt::breath), "Breath", 40, 90, width - 80);
    m_breathBox->setChecked(readSwitch(kBreathKey));
    m_brGraphsBox = optionBox(form, m_ui.text(txt::therapyGraphs), "BrGraphs", 40, 90, width - 80);
    m_brGraphsBox->setChecked(readSwitch(kBrGraphsKey));
    m_breathList = dayList(&form, true, "BreathDaysList");
    m_breathList->resize(width - 80, m_breathList->height());
    sizeDayList(m_breathList, 13);
    placeBreathControls();
    fitDayListToScreen(m_breathList, workArea(m_program.owner), kBreathListMargin);
    noteDaysTooShort(m_breathList, width - 80);
    if (m_brGraphsBox->isChecked()) {
        m_breathList->show();
        resizeSheet(&form, sheetWidth(), form.height() + m_breathList->height());
    }
    QCheckBox *breath = m_breathBox;
    QObject::connect(breath, &QCheckBox::clicked, &form, [this, breath] { writeSwitch(kBreathKey, breath->isChecked()); });
    QObject::connect(m_brGraphsBox, &QCheckBox::clicked, &form, [this] { showBreathDays(); });
    placeButtons();
}

// The clips box beside the summary box, with the button that shows the clips.
void ReportOptions::addClipBox(QWidget &form, const QCheckBox *summary)
{
    const QString clipCaption = m_ui.text(txt::clipboardCaption);
    const int x = summary->x() + QFontMetrics(summary->font()).horizontalAdvance(summary->text()) + 30;
    m_clipBox = optionBox(form, clipCaption, "ClipImages", x, summary->y(), QFontMetrics(summary->font()).horizontalAdvance(clipCaption) + 20);
    QCheckBox *clips = m_clipBox;
    QObject::connect(clips, &QCheckBox::clicked, &form, [this, clips] { writeSwitch(kClipImagesKey, clips->isChecked()); });
    auto *view = new platform::ColorButton(&form);
    view->setObjectName(QStringLiteral("ClipView"));
    view->setFaceColour(m_program.colours.shadeColour);
    view->setIcon(m_program.clipsIcon);
    const int iconWidth = view->iconSize().width();
    view->resize(iconWidth + 10, iconWidth + 10);
    view->move(clips->x() + clips->width(), clips->y() + (clips->height() - view->height()) / 2);
    QObject::connect(view, &QPushButton::clicked, &form, [this] { m_program.clips.browse(); });
}

// A list with a day in red says under its rows why such a day cannot be chosen.
void ReportOptions::noteDaysTooShort(QListWidget *list, int width) const
{
    for (int i = 0; i < list->count(); ++i)
        if (!(list->item(i)->flags() & Qt::ItemIsEnabled)) {
            static_cast<DayListWidget *>(list)->addNote(list->item(i)->toolTip(), width);
            return;
        }
}

// Graph pages ticked without a day chosen: the report will lack them, and the user is told why.
void ReportOptions::tellDaysNotChosen() const
{
    const data::LoadedDataSet &set = m_document.dataSet();
    for (auto [box, breath] : {std::pair{m_detailBox, false}, std::pair{m_brGraphsBox, true}}) {
        if (!box || !box->isChecked())
            continue;
        bool chosen = false;
        for (int i = 0; i < reportDayCount(set, breath) && !chosen; ++i)
            chosen = reportDay(set, breath, i).reportSelected;
        if (chosen)
            continue;
        const int hours = m_program.settings.sessions.minTreatmentHours;
        const QString why = noDayChosenText(m_ui.records(), box->text(), anyReportDayChoosable(set, breath, hours), hours);
        m_ui.message(shell::notice(m_ui.messagePrefix() + QLatin1Char(' ') + why, reportOptionsCaption(m_ui),
                                   shell::MessageIcon::Information, 30));
    }
}

int ReportOptions::exec(const QString &caption, const QString &prompt, int widthChars)
{
    data::LoadedDataSet &set = m_document.dataSet();
    const bool breathDays = data::breathLogToRead(set);
    const bool detailDays = set.capabilityFlags.hasDetailLog && set.detailByteCount > 0 && set.detailSessionCount() > 0;
    QDialog dialog(m_program.owner, Qt::Tool | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QWidget &form = *optionsSheet(m_program, m_ui, dialog, caption);
    const int W = sheetBaseWidth(m_program, m_ui, dialog, prompt, widthChars, detailDays, breathDays);
    form.setProperty("baseWidth", W);
    resizeSheet(&form, W, breathDays ? 240 : detailDays ? 200 : 180);
    m_form = &form;

    const QLabel *icon = addPrompt(*m_program.owner, form, prompt, W);
    QCheckBox *summary = optionBox(form, m_ui.text(txt::SimplifiedReport), "SimplifiedReport", 40, icon->y() + icon->height() + 5, W - 80);
    writeSwitch(kSimplifiedReportKey, true);
    summary->setChecked(true);
    summary->setEnabled(false);
    QCheckBox *usage = optionBox(form, m_ui.text(txt::UsageGraphs), "UsageGraphs", 40, 70, W - 80);
    usage->setChecked(readSwitch(kUsageGraphsKey));
    QObject::connect(usage, &QCheckBox::clicked, &form, [this, usage] { writeSwitch(kUsageGraphsKey, usage->isChecked()); });
    addOkCancel(dialog, form, W, usage->y() + usage->height() + 20);

    // A file without breath data (or a K2's) leaves the breath and detail options as the user
    // set them: the pages ask for the data themselves, and the next file may have it.
    if (detailDays)
        addDetailDays(form, W);
    if (breathDays)
        addBreathDays(form, W);
    Clips &clips = m_program.clips;
    if (!clips.files().isEmpty())
        addClipBox(form, summary);
    m_cancelButton->move(m_cancelButton->x(), m_okButton->y());
    focusInReadingOrder(dialog, {usage, m_detailBox, m_detailList, m_breathBox, m_brGraphsBox, m_breathList, m_clipBox,
                                 form.findChild<QWidget *>(QStringLiteral("ClipView")), m_okButton, m_cancelButton});
    placeWindow(&dialog);
    ApplyLanguageFont(&dialog, m_ui.languageId());
    // "Abbrechen" and its like need more than the 60 pixels "Cancel" was given.
    platform::fitButtonTexts(form);
    int result = platform::execModal(dialog);
    if (result != 1)
        result = 2;
    else
        tellDaysNotChosen();

    writeSwitch(kClipImagesKey, !clips.files().isEmpty() && m_clipBox && m_clipBox->isChecked());
    // The dialog's controls live only while it is open.
    m_form = nullptr;
    m_detailBox = m_breathBox = m_brGraphsBox = m_clipBox = nullptr;
    m_detailList = m_breathList = nullptr;
    m_okButton = m_cancelButton = nullptr;
    return result;
}

QString reportOptionsCaption(const shell::UiServices &ui)
{
    return ui.text(txt::ReportContents);
}

QString reportOptionsPrompt(const shell::UiServices &ui)
{
    return ui.text(txt::ChooseContents) + QLatin1Char(':');
}

} // namespace reports
