// The control panel's layout: every control placed for the window's size, model, mode and
// texts; below the least size at which none stands on another the controls scroll, and the
// window never grows beyond the screen's free area.
#include "therapy/RemoteC.h"
#include "device/RemotePanelState.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include "device/RemoteControls.h"
#include "device/RemoteReadoutPanel.h"
#include "platform/ColorButton.h"
#include "platform/TypedDateEdit.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "therapy/RemoteOnlineView.h"
#include "therapy/RemoteSettingsEditor.h"
#include "therapy/core/RemoteLayout.h"
#include "therapy/core/RemoteLayoutFit.h"

namespace {

// Room the caption of an edit may take when the layout gives it none: up to the next column of the grid.
constexpr int kEditLabelWidth = 105;

// The least width at which a control's text stands whole on so many lines, wrapped at its words
// as the control draws it.
int widthOnLines(const QFontMetrics &metrics, const QString &text, int lines)
{
    auto fits = [&](int width) {
        const QRect drawn = metrics.boundingRect(QRect(0, 0, width, 100000), Qt::AlignCenter | Qt::TextWordWrap, text);
        return drawn.width() <= width && drawn.height() <= lines * metrics.lineSpacing();
    };
    // Wrapped, a line may need a pixel or two more than its advance says.
    int lo = 1, hi = std::max(1, metrics.horizontalAdvance(text));
    while (!fits(hi) && hi < 2 * metrics.horizontalAdvance(text))
        ++hi;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (fits(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return hi;
}

// The width a control's text needs on one line: a label's text, a button's text with its
// glyph, a tick box or choice as a whole.
int textNeed(const QWidget *w)
{
    if (const auto *box = qobject_cast<const QCheckBox *>(w))
        return box->sizeHint().width();
    if (const auto *choice = qobject_cast<const QRadioButton *>(w))
        return choice->sizeHint().width();
    if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
        const int glyph = button->icon().isNull() ? 0 : button->iconSize().width() + 6;
        return button->fontMetrics().horizontalAdvance(QString(button->text()).remove(QLatin1Char('&'))) + glyph;
    }
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return label->wordWrap() && !label->text().isEmpty() ? widthOnLines(label->fontMetrics(), label->text(), 1)
                                                             : label->fontMetrics().horizontalAdvance(label->text());
    return w->width();
}

// The least width at which the text of a button or a word-wrapping label stands whole on two
// lines; none for a control whose text stays on one line.
std::optional<int> twoLineNeed(const QWidget *w)
{
    if (const auto *button = qobject_cast<const QPushButton *>(w)) {
        const QString text = QString(button->text()).remove(QLatin1Char('&'));
        const int glyph = button->icon().isNull() ? 0 : button->iconSize().width() + 6;
        return text.isEmpty() ? std::nullopt : std::optional<int>(widthOnLines(button->fontMetrics(), text, 2) + glyph);
    }
    if (const auto *label = qobject_cast<const QLabel *>(w); label && label->wordWrap() && !label->text().isEmpty())
        return widthOnLines(label->fontMetrics(), label->text(), 2);
    return std::nullopt;
}

// The window's controls the layout places, each by its own pointer.
therapy::RemoteControls<QWidget *> layoutControls(const TRemote &w)
{
    const RemoteSettingsEditor &s = *w.settingsEditor;
    const RemoteReadoutPanel &r = *w.readoutPanel;
    const RemoteOnlineView &o = *w.onlineView;
    return {
        .CPAPSet = s.CPAPSet, .pk6Mode = s.pk6Mode, .CPAPMODE = s.CPAPMODE, .BilevelMode = s.BilevelMode,
        .VelviEnabled = s.VelviEnabled, .lockbox = s.lockbox, .Label5 = w.Label5,
        .PMinDown = s.PMinDown, .PMin = s.PMin, .PMinUp = s.PMinUp, .PMinLabel = s.PMin->EditLabel,
        .PiDown = s.PiDown, .PStart = s.PStart, .PiUp = s.PiUp, .PStartLabel = s.PStart->EditLabel,
        .TrigIDown = s.TrigIDown, .TrigI = s.TrigI, .TrigIUp = s.TrigIUp, .TrigILabel = s.TrigI->EditLabel,
        .BackupDown = s.BackupDown, .BackUp = s.BackUp, .BackupUp = s.BackupUp, .BackUpLabel = s.BackUp->EditLabel,
        .PMaxDown = s.PMaxDown, .PMax = s.PMax, .PMaxUp = s.PMaxUp, .PMaxLabel = s.PMax->EditLabel,
        .TrDown = s.TrDown, .TStart = s.TStart, .TrUp = s.TrUp, .TStartLabel = s.TStart->EditLabel,
        .TrigEDown = s.TrigEDown, .TrigE = s.TrigE, .TrigEUp = s.TrigEUp, .TrigELabel = s.TrigE->EditLabel,
        .RiseTimeDown = s.RiseTimeDown, .RiseTime = s.RiseTime, .RiseTimeUp = s.RiseTimeUp,
        .RiseTimeLabel = s.RiseTime->EditLabel,
        .humidifierDown = s.humidifierDown, .humidifier = s.humidifier, .humidifierUp = s.humidifierUp,
        .humidifierLabel = s.humidifier->EditLabel,
        .humidifierOnOffButton = s.humidifierOnOffButton, .remainingRampTimeCaption = s.remainingRampTimeCaption,
        .remainingRampTimeValue = s.remainingRampTimeValue, .rampOnOffButton = s.rampOnOffButton,
        .ONOFFbutton = s.ONOFFbutton, .ResetDefault = s.ResetDefault, .saveSettingsOnCard = s.saveSettingsOnCard,
        .MemoryInfo = r.MemoryInfo, .Label4 = r.Label4, .serviceLabel = r.serviceLabel, .serviceEdit = r.serviceEdit,
        .detailLabel = r.detailLabel, .detailEdit = r.detailEdit, .breathLabel = r.breathLabel, .breathEdit = r.breathEdit,
        .EraseMembt = r.EraseMembt,
        .HourMeter = r.HourMeter, .machineLabel = r.machineLabel, .machineEdit = r.machineEdit,
        .patientLabel = r.patientLabel, .patientEdit = r.patientEdit, .ClearPatCounter = r.ClearPatCounter,
        .DateTimeBox = r.DateTimeBox, .DeviceDateTime = r.DeviceDateTime, .Label3 = r.Label3, .PCDate = r.PCDate,
        .ADatePick = r.ADatePick, .PCTime = r.PCTime, .ATimePick = r.ATimePick, .SetDateTime = r.SetDateTime,
        .COM1bt = w.COM1bt, .Connexionbt = w.Connexionbt, .OnlineBtn = o.OnlineBtn, .Closebt = w.Closebt,
        .OnlinePresPlot = o.OnlinePresPlot, .OnlineFlowPlot = o.OnlineFlowPlot, .OnlineLeakPlot = o.OnlineLeakPlot,
        .pressureLabelEdit = o.pressureLabelEdit, .flowLabelEdit = o.flowLabelEdit, .leakageLabelEdit = o.leakageLabelEdit,
        .volumeLabelEdit = o.volumeLabelEdit, .TidalVolume = o.TidalVolume, .BRLabelEdit = o.BRLabelEdit,
        .pressureLabelEditLabel = o.pressureLabelEdit->EditLabel, .flowLabelEditLabel = o.flowLabelEdit->EditLabel,
        .leakageLabelEditLabel = o.leakageLabelEdit->EditLabel, .volumeLabelEditLabel = o.volumeLabelEdit->EditLabel,
        .TidalVolumeLabel = o.TidalVolume->EditLabel, .BRLabelEditLabel = o.BRLabelEdit->EditLabel,
        .PlayPause = o.PlayPause, .Radio10min = o.Radio10min, .Radio5min = o.Radio5min, .Radio2min = o.Radio2min,
        .Radio1min = o.Radio1min, .Radio30sec = o.Radio30sec, .Radio15sec = o.Radio15sec,
        .freeZoomRadioBtn = o.freeZoomRadioBtn,
    };
}

// Each control to the place the layout gives it; each edit's caption stands above it, over its
// row in the settings group, else over the box, unless the layout places the caption itself.
void placeControls(TRemote &window, const therapy::RemoteControls<QWidget *> &controls,
                   const therapy::RemoteLayoutResult &layout, const QList<LabeledEdit *> &edits)
{
    QHash<const QWidget *, QRect> placed;
    therapy::forEachRemoteControl(
        [&](QWidget *w, const std::optional<QRect> &place) {
            if (place) {
                w->setGeometry(*place);
                placed.insert(w, *place);
            }
        },
        controls, layout.places);
    for (LabeledEdit *edit : edits) {
        const auto it = placed.constFind(edit);
        if (it == placed.constEnd() || placed.contains(edit->EditLabel))
            continue;
        const bool gridEdit = edit->parentWidget() == window.settingsEditor->CPAPSet;
        const int left = gridEdit ? it->left() - it->height() : it->left();
        const int labelWidth = gridEdit ? kEditLabelWidth : window.panelControls->width() - left - 2;
        edit->EditLabel->setGeometry(left, it->top() - therapy::kEditCaptionHeight - 1, labelWidth, therapy::kEditCaptionHeight);
    }
    therapy::forEachRemoteControl(
        [](QWidget *w, bool hidden) {
            if (hidden)
                w->hide();
        },
        controls, layout.hidden);
}

} // namespace

// ---- the layout ----

int TRemote::screenClientHeight() const
{
    return panelState->screenClientHeight();
}

QSize TRemote::screenClientSize() const
{
    return panelState->screenClientSize();
}

int TRemote::buttonsBottom() const
{
    return Closebt->y() + Closebt->height();
}

void TRemote::buildScrollArea()
{
    panelScroll = new QScrollArea(this);
    panelScroll->setObjectName(QStringLiteral("panelScroll"));
    panelScroll->setFrameShape(QFrame::NoFrame);
    // The panel sizes its controls itself: the area only shows them and scrolls.
    panelScroll->setWidgetResizable(false);
    panelControls = new QWidget;
    panelControls->setObjectName(QStringLiteral("panelControls"));
    panelScroll->setWidget(panelControls);
    // Nothing of the scroll area paints: the panel looks as it did without one.
    panelControls->setAutoFillBackground(false);
    panelScroll->viewport()->setAutoFillBackground(false);
    // Every control the parts built on the window moves onto the scrolled widget, hidden ones staying hidden.
    const QObjectList built = children();
    for (QObject *child : built)
        if (auto *w = qobject_cast<QWidget *>(child); w && !w->isWindow() && w != panelScroll)
            w->setParent(panelControls);
    panelScroll->setGeometry(rect());
}

QSize TRemote::scrolledContentSize(QSize least) const
{
    const QSize room = panelScroll->maximumViewportSize();
    const int bar = panelScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, panelScroll);
    bool across = least.width() > room.width(), down = least.height() > room.height();
    // One scroll bar takes room from the other direction.
    across = across || (down && least.width() > room.width() - bar);
    down = down || (across && least.height() > room.height() - bar);
    return QSize(room.width() - (down ? bar : 0), room.height() - (across ? bar : 0)).expandedTo(least);
}

void TRemote::keepOnScreen()
{
    const QScreen *screen = this->screen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    const QRect frame = frameGeometry();
    const int x = std::clamp(frame.left(), free.left(), std::max(free.left(), free.left() + free.width() - frame.width()));
    const int y = std::clamp(frame.top(), free.top(), std::max(free.top(), free.top() + free.height() - frame.height()));
    if (QPoint(x, y) != frame.topLeft())
        move(x, y);
}

therapy::RemoteLayoutInput TRemote::layoutInput(const therapy::RemoteControls<QWidget *> &controls) const
{
    const QList<QWidget *> measured = settingsEditor->measuredControls() + readoutPanel->measuredControls()
        + QList<QWidget *>{COM1bt, Connexionbt} + onlineView->measuredControls() + QList<QWidget *>{Closebt};
    therapy::RemoteLayoutInput in;
    in.client = size();
    in.windowWidth = frameGeometry().width();
    in.row = &connectedDescriptor();
    in.onlineShown = onlineSessionActive;
    in.arguments = m_parts.commandLine;
    in.editorLeft = 10;
    in.editWidth = settingsEditor->editWidthNeed();
    const QLabel *caption = settingsEditor->remainingRampTimeCaption;
    in.captionTextWidth = caption->fontMetrics().horizontalAdvance(caption->text());
    QHash<const QWidget *, int> textWidths;
    QHash<const QWidget *, int> twoLines;
    for (QWidget *w : measured) {
        textWidths.insert(w, textNeed(w));
        if (const std::optional<int> two = twoLineNeed(w))
            twoLines.insert(w, *two);
    }
    // Only the rows shown space the grid's columns; showing a row lays the window out again.
    for (LabeledEdit *e : settingsEditor->edits() + onlineView->edits())
        textWidths.insert(e->EditLabel, e->isVisibleTo(this) ? textNeed(e->EditLabel) : 0);
    therapy::forEachRemoteControl(
        [&](const QWidget *w, QSize &size, std::optional<int> &textWidth, std::optional<int> &twoLineWidth, bool &hidden) {
            size = w->size();
            hidden = !w->isVisibleTo(this);
            if (const auto it = textWidths.constFind(w); it != textWidths.constEnd())
                textWidth = *it;
            if (const auto it = twoLines.constFind(w); it != twoLines.constEnd())
                twoLineWidth = *it;
        },
        controls, in.sizes, in.textWidths, in.twoLineWidths, in.hidden);
    in.lineHeight = fontMetrics().lineSpacing();
    return in;
}

void TRemote::FormResize(QObject *)
{
    if (m_placing || !settingsEditor->CPAPSet || !panelScroll)
        return;
    m_placing = true;
    const therapy::RemoteControls<QWidget *> controls = layoutControls(*this);
    const QList<LabeledEdit *> edits = settingsEditor->edits() + onlineView->edits();
    // The size limits the layout sets may change the size: the layout then follows once more.
    for (int pass = 0; pass < 2; ++pass) {
        const QSize client = size();
        panelScroll->setGeometry(rect());
        therapy::RemoteLayoutInput in = layoutInput(controls);
        // The least size depends on all but the window's own size: found again only when the rest changed.
        therapy::RemoteLayoutInput needs = in;
        needs.client = QSize();
        needs.windowWidth = in.windowWidth - in.client.width();
        if (needs != m_leastFor) {
            m_leastClient = therapy::remoteLeastClient(in);
            m_leastFor = needs;
        }
        const QSize content = scrolledContentSize(m_leastClient);
        in.windowWidth += content.width() - in.client.width();
        in.client = content;
        const therapy::RemoteLayoutResult r = therapy::remoteFormResize(in);
        panelControls->resize(content);
        placeControls(*this, controls, r, edits);
        applySizeBounds(r);
        if (size() == client)
            break;
    }
    panelState->setButtonsBottom(buttonsBottom());
    m_placing = false;
}

void TRemote::applySizeBounds(const therapy::RemoteLayoutResult &layout)
{
    const QSize screen = screenClientSize();
    if (layout.compact) {
        // As wide as the narrow panel, with room for the scroll bar while it is lower than its content.
        const int bar = height() < m_leastClient.height() ? panelScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
        setMinimumSize(m_leastClient.width() + bar, std::min(layout.minHeight, screen.height()));
        setMaximumSize(m_leastClient.width() + bar, m_leastClient.height());
        // The "/pos:" place is the first one: later the window stays where the user puts it.
        if (layout.position && !m_positionTaken)
            move(*layout.position);
        m_positionTaken = true;
        return;
    }
    // Never smaller than the controls need, unless the screen is: then they scroll.
    const QSize before = size();
    setMinimumSize(m_leastClient.boundedTo(screen));
    if (width() > screen.width() || height() > screen.height())
        resize(size().boundedTo(screen));
    // Grown for its controls, the window stays whole on the screen.
    if (size() != before)
        keepOnScreen();
}

void TRemote::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shown, the window knows its frame: it and its frame stand whole on the screen.
    FormResize(this);
    keepOnScreen();
}
