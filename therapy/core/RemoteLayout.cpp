#include "therapy/core/RemoteLayout.h"

#include "device/core/ModelTable.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace therapy {

bool remoteOnlyMode(const QStringList &arguments)
{
    return !arguments.isEmpty() && arguments.first() == QLatin1String("/Remote");
}

std::optional<QPoint> positionOption(const QStringList &arguments)
{
    std::optional<QPoint> place;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a.left(5).toLower() != QLatin1String("/pos:"))
            continue;
        const QString text = a.mid(5);
        const qsizetype comma = text.indexOf(QLatin1Char(','));
        const QString xText = comma < 0 ? QString() : text.left(comma);
        const QString yText = comma < 0 ? text : text.mid(comma + 1);
        bool ok = false;
        int x = xText.toInt(&ok);
        if (!ok)
            x = 0;
        int y = yText.toInt(&ok);
        if (!ok)
            y = 200;
        place = QPoint(x, y);
    }
    return place;
}

namespace {

// x x 0.15 and x x 0.1 as the handler computes them.
int fifteenPercent(int x) { return int(x - x * 0.85); }
int tenPercent(int x) { return int(x - x * 0.9); }

// One control as the layout sees it: its stored size, the width its text needs and, once placed, its place.
struct Slot {
    QSize stored;
    std::optional<int> need;
    std::optional<int> twoLines; // the least width at which its text stands whole on two lines
    std::optional<QRect> placed;
    bool shown = true; // the window shows it
};
using Slots = RemoteControls<Slot>;

QSize size(const Slot &s) { return s.placed ? s.placed->size() : s.stored; }
QRect rect(const Slot &s) { return s.placed ? *s.placed : QRect(QPoint(0, 0), size(s)); }
void place(Slot &s, int left, int top, int width = -1, int height = -1)
{
    const QSize old = size(s);
    s.placed = QRect(left, top, width < 0 ? old.width() : width, height < 0 ? old.height() : height);
}
int right(const QRect &r) { return r.left() + r.width(); }
int bottom(const QRect &r) { return r.top() + r.height(); }
// A button `room` wide at most: as wide as its text and padding need, on two lines when the
// text is longer than the button.
QSize buttonSize(const Slot &b, int room, int lineHeight)
{
    QSize s = size(b);
    if (b.need) {
        s.setWidth(std::min(std::max(s.width(), *b.need + kButtonTextPadding), room));
        if (*b.need > s.width() - 4 && lineHeight > 0)
            s.setHeight(std::max(s.height(), 2 * lineHeight + 8));
    }
    return s;
}

// Free pixels between a caption and the group's edge or its value.
constexpr int kCaptionEdge = 4;
// A value box narrows for a long caption down to this, which still shows "100 %".
constexpr int kNarrowestValue = 50;

// Captions beside their values in a group `inner` pixels wide: a caption longer than its room
// starts further left, as far as the group's edge, and the values move right for what is still
// missing; the column's header stands over the values, moved left as far as its text needs.
void fitCaptionColumn(const QList<std::pair<Slot *, Slot *>> &rows, int inner, Slot *header = nullptr)
{
    int widest = -1;
    for (const auto &[caption, value] : rows)
        if (caption->need)
            widest = std::max(widest, *caption->need);
    if (widest < 0)
        return;
    const QRect first = rect(*rows.first().second);
    const int valueLeft = std::max(first.left(), std::min(kCaptionEdge + widest + kCaptionEdge,
                                                          inner - std::min(first.width(), kNarrowestValue) - kCaptionEdge));
    for (const auto &[caption, value] : rows) {
        const QRect v = rect(*value);
        place(*value, valueLeft, v.top(), std::min(v.width(), inner - kCaptionEdge - valueLeft), v.height());
        const QRect c = rect(*caption);
        const int wanted = caption->need.value_or(c.width());
        const int left = std::max(kCaptionEdge, std::min(c.left(), valueLeft - kCaptionEdge - wanted));
        place(*caption, left, c.top(), valueLeft - kCaptionEdge - left, c.height());
    }
    if (header && header->need) {
        const QRect h = rect(*header);
        const int left = std::max(kCaptionEdge, std::min(valueLeft, inner - kCaptionEdge - *header->need));
        place(*header, left, h.top(), inner - kCaptionEdge - left, h.height());
    }
}

} // namespace

namespace {

// The steps of the remote window's layout over one placer, in the order they depend on each other.
struct FormLayout {
    Slots &c;
    const RemoteLayoutInput &in;
    RemoteLayoutResult &out;
    const bool anyTextWidth; // the window gave the width of some control's text
    const int cw = in.client.width(), ch = in.client.height();
    int col2 = 0, col3 = 0; // the editor grid's second and third columns

    static QRect R(const Slot &s) { return rect(s); }
    // The width the control's text needs, when the window says so.
    static int own(const Slot &s) { return s.need.value_or(-1); }
    QSize buttonSize(const Slot &s, int room) const { return therapy::buttonSize(s, room, in.lineHeight); }
    // An editor row's edit: 5 wider than its buttons, or as wide as its widest value needs.
    int editWidth() const { return std::max(size(c.PMinDown).width() + 5, in.editWidth); }
    // One editor row: down button, edit and up button.
    void row(Slot &edit, Slot &down, Slot &up, int left, int top)
    {
        const QSize button = R(c.PMinDown).size();
        const int editWidth = this->editWidth();
        place(down, left, top, button.width(), button.height());
        place(edit, left + button.width(), top, editWidth, button.height());
        place(up, left + button.width() + editWidth, top, button.width(), button.height());
    }
    // A group's button, centred near its bottom; one whose text takes two lines grows upwards.
    void groupButton(Slot &b, int gw, int gh)
    {
        const QSize s = buttonSize(b, gw - 8);
        place(b, gw / 2 - s.width() / 2, std::min(gh - 35, gh - 5 - s.height()), s.width(), s.height());
    }

    void compactStackUnderRows();

    // The editor grid's second and third columns, from its first column's buttons and the captions of the rows shown.
    std::pair<int, int> gridColumns() const;
    // The settings group's width at which the third column's captions and switches stand whole.
    int settingsGroupNeed() const;

    void settingsAndModeGroups();
    void memoryGroups();
    void editorGrid();
    void compactOrWideButtons();
    void buttonRowAndOnlineView();
};

std::pair<int, int> FormLayout::gridColumns() const
{
    const int col1 = in.editorLeft;
    // A row is down button, edit and up button.
    const int rowWidth = 2 * size(c.PMinDown).width() + editWidth();
    auto widestCaption = [](std::initializer_list<const Slot *> captions) {
        int widest = 0;
        for (const Slot *caption : captions)
            widest = std::max(widest, caption->need.value_or(0));
        return widest;
    };
    // A column starts 30 right of the one before, or further when a caption of that one needs it.
    const int second = std::max(col1 + rowWidth + 30, col1 + widestCaption({&c.PMinLabel, &c.PStartLabel, &c.TrigILabel, &c.BackUpLabel}) + 5);
    const int third = std::max(second + rowWidth + 30, second + widestCaption({&c.PMaxLabel, &c.TStartLabel, &c.TrigELabel, &c.RiseTimeLabel}) + 5);
    return {second, third};
}

int FormLayout::settingsGroupNeed() const
{
    const int third = gridColumns().second;
    int need = third + 2 * size(c.PMinDown).width() + editWidth();
    // A switch's text and the remaining ramp time's caption may take two lines (a button's frame
    // around its text); the humidifier row's caption one.
    for (const Slot *button : {&c.humidifierOnOffButton, &c.rampOnOffButton})
        if (button->shown && button->twoLines)
            need = std::max(need, third + *button->twoLines + kButtonFrame);
    if (c.remainingRampTimeCaption.shown && c.remainingRampTimeCaption.twoLines)
        need = std::max(need, third + *c.remainingRampTimeCaption.twoLines);
    if (c.humidifierLabel.need)
        need = std::max(need, third + *c.humidifierLabel.need);
    // Free pixels before the group's edge, and the edge itself.
    return need + 5 + kGroupBorder;
}

void FormLayout::settingsAndModeGroups()
{
    // 1, 2: the settings group.
    out.compact = remoteOnlyMode(in.arguments);
    const int cpapSetHeight = in.onlineShown ? int(ch * 4.5 * 0.1) : ch * 8 / 10;
    if (out.compact) {
        place(c.CPAPSet, 5, 30, 300, 400);
        out.maxHeight = out.minHeight = bottom(R(c.CPAPSet)) + 35;
        out.maxWidth = out.minWidth = right(R(c.CPAPSet)) + 10;
        out.position = positionOption(in.arguments);
    } else {
        out.minWidth = 750;
        // Half the window, or what its third column needs of it when that is more.
        place(c.CPAPSet, 5, 30, std::max(cw / 2, settingsGroupNeed()), cpapSetHeight);
    }
    const QRect cpapSet = R(c.CPAPSet);

    // 3: the mode group and its choices.
    place(c.pk6Mode, cpapSet.left() + 5, cpapSet.top() + 20, cpapSet.width() - 10, 52);
    const QRect mode = R(c.pk6Mode);
    const int choiceHeight = mode.height() / 3;
    const int choiceTop = mode.height() / 2 - choiceHeight / 2;
    // The choices and the lock box are as wide as their texts need, when the window says so.
    place(c.CPAPMODE, cpapSet.left(), choiceTop, own(c.CPAPMODE), choiceHeight);
    place(c.BilevelMode, right(R(c.CPAPMODE)), choiceTop, own(c.BilevelMode), choiceHeight);
    place(c.VelviEnabled, right(R(c.BilevelMode)), choiceTop, own(c.VelviEnabled), choiceHeight);
    // Models without a mode choice keep the lock box where the choices would stand.
    const device::ModelDescriptor &model = *in.row;
    const bool lockAtLeft = model.family && !model.hasModeChoice();
    int lockLeft = lockAtLeft ? cpapSet.left() : right(R(c.VelviEnabled));
    int lockTop = choiceTop;
    if (const std::optional<int> lock = c.lockbox.need; lock && !lockAtLeft) {
        // Inside the group: over the place of a choice the model does not show, never over one it shows.
        const int lastShown = model.hasVelvi ? right(R(c.VelviEnabled)) : right(R(c.BilevelMode));
        const int inner = mode.width() - kGroupBorder;
        lockLeft = std::max(lastShown, std::min(lockLeft, inner - *lock - 5));
        // A row too full for it: the box stands at the group's right edge, on the line of its caption.
        if (lockLeft + *lock > inner) {
            lockLeft = inner - *lock;
            lockTop = 0;
        }
    }
    place(c.lockbox, lockLeft, lockTop, own(c.lockbox), choiceHeight);
    // The narrow window of the remote-only start: a third choice that does not fit beside the
    // others goes under the first, and the group grows by a row.
    if (const std::optional<int> velvi = c.VelviEnabled.need;
        out.compact && velvi && model.hasVelvi && right(R(c.BilevelMode)) + *velvi > mode.width() - kGroupBorder - 5) {
        place(c.VelviEnabled, R(c.CPAPMODE).left(), choiceTop + choiceHeight + 2, *velvi, choiceHeight);
        place(c.pk6Mode, mode.left(), mode.top(), mode.width(), mode.height() + choiceHeight + 2);
    }

    // 4: the first editor row under the mode group.
    place(c.PMinDown, in.editorLeft, bottom(R(c.pk6Mode)), -1, 25);

}

void FormLayout::memoryGroups()
{
    const QRect cpapSet = R(c.CPAPSet);
    // 5: the logs group: a quarter of the window, or half of what a wider settings group leaves.
    const int sideWidth = !out.compact && cpapSet.width() > cw / 2 ? (cw - right(cpapSet) - 5) / 2 : cw / 4;
    place(c.MemoryInfo, right(cpapSet), 30, sideWidth, int(cpapSet.height() * 0.6));
    {
        const QRect g = R(c.MemoryInfo);
        const int gw = g.width() - kGroupBorder, gh = g.height() - kGroupCaption;
        place(c.Label4, gw / 2, 25);
        place(c.serviceLabel, fifteenPercent(gw), bottom(R(c.Label4)) + 5);
        place(c.serviceEdit, R(c.Label4).left(), R(c.serviceLabel).top());
        place(c.detailLabel, R(c.serviceLabel).left(), std::max(bottom(R(c.serviceLabel)), bottom(R(c.serviceEdit))) + 10);
        place(c.detailEdit, R(c.serviceEdit).left(), R(c.detailLabel).top());
        place(c.breathLabel, R(c.detailLabel).left(), std::max(bottom(R(c.detailLabel)), bottom(R(c.detailEdit))) + 10);
        place(c.breathEdit, R(c.detailEdit).left(), R(c.breathLabel).top());
        fitCaptionColumn({{&c.serviceLabel, &c.serviceEdit}, {&c.detailLabel, &c.detailEdit}, {&c.breathLabel, &c.breathEdit}}, gw,
                         &c.Label4);
        groupButton(c.EraseMembt, gw, gh);
    }
    // 6: the hour counters under it.
    {
        const QRect m = R(c.MemoryInfo);
        // Down to the settings group's bottom, as the date and time group beside it.
        place(c.HourMeter, m.left(), bottom(m), m.width(), bottom(cpapSet) - bottom(m));
        const QRect g = R(c.HourMeter);
        const int gw = g.width() - kGroupBorder, gh = g.height() - kGroupCaption;
        place(c.machineLabel, fifteenPercent(gw), fifteenPercent(gh));
        place(c.machineEdit, gw / 2, R(c.machineLabel).top());
        place(c.patientLabel, R(c.machineLabel).left(), std::max(bottom(R(c.machineLabel)), bottom(R(c.machineEdit))) + 10);
        place(c.patientEdit, R(c.machineEdit).left(), R(c.patientLabel).top());
        fitCaptionColumn({{&c.machineLabel, &c.machineEdit}, {&c.patientLabel, &c.patientEdit}}, gw);
        groupButton(c.ClearPatCounter, gw, gh);
    }
    // 7: the date and time group.
    {
        const QRect m = R(c.MemoryInfo);
        // The group ends inside the window, and the pickers inside the group.
        place(c.DateTimeBox, right(m), m.top(), std::min(cw / 4, cw - right(m) - 5), cpapSet.height());
        const QRect g = R(c.DateTimeBox);
        const int gw = g.width() - kGroupBorder, gh = g.height() - kGroupCaption;
        const int memoryClientW = m.width() - kGroupBorder;
        int textLeft = fifteenPercent(memoryClientW);
        // A longer clock caption starts further left, as far as the group's edge; one longer
        // than the group is wide takes two lines.
        const int widest = gw - kCaptionEdge - 5;
        const int captionNeed = c.DeviceDateTime.need.value_or(0);
        const bool twoLines = captionNeed > widest && c.DeviceDateTime.twoLines && in.lineHeight > 0;
        const int clockText = std::max(twoLines ? *c.DeviceDateTime.twoLines : captionNeed, c.Label3.need.value_or(0));
        textLeft = std::max(kCaptionEdge, std::min(textLeft, gw - 5 - clockText));
        place(c.DeviceDateTime, textLeft, tenPercent(gh), gw - textLeft - 5,
              twoLines ? std::max(size(c.DeviceDateTime).height(), 2 * in.lineHeight) : -1);
        place(c.Label3, R(c.DeviceDateTime).left(), bottom(R(c.DeviceDateTime)) + 5, gw - textLeft - 5);
        // Level with the breath log's row, and under the device's clock however high the group.
        place(c.PCDate, fifteenPercent(memoryClientW), std::max(R(c.breathLabel).top(), bottom(R(c.Label3)) + 5), own(c.PCDate));
        // The pickers keep their own widths: beside their captions when the group has room,
        // else under them.
        constexpr int kDatePickWidth = 110, kTimePickWidth = 100;
        const int captionsRight = std::max(right(R(c.PCDate)), R(c.PCDate).left() + c.PCTime.need.value_or(0));
        const int besideLeft = std::max(captionsRight + 5, std::min(gw / 2, gw - kDatePickWidth - 5));
        if (besideLeft + kDatePickWidth + 5 <= gw) {
            place(c.ADatePick, besideLeft, R(c.PCDate).top(), kDatePickWidth);
            place(c.PCTime, R(c.PCDate).left(), bottom(R(c.PCDate)) + 10, own(c.PCTime), R(c.PCDate).height());
            place(c.ATimePick, besideLeft, R(c.PCTime).top(), kTimePickWidth);
        } else {
            const int left = R(c.PCDate).left();
            const int room = gw - left - 5;
            place(c.ADatePick, left, bottom(R(c.PCDate)) + 2, std::min(kDatePickWidth, room));
            place(c.PCTime, left, bottom(R(c.ADatePick)) + 10, own(c.PCTime), R(c.PCDate).height());
            place(c.ATimePick, left, bottom(R(c.PCTime)) + 2, std::min(kTimePickWidth, room));
            // A caption over its picker longer than the room right of it starts further left.
            for (Slot *caption : {&c.PCDate, &c.PCTime})
                if (const std::optional<int> n = caption->need) {
                    const QRect r = R(*caption);
                    const int captionLeft = std::max(kCaptionEdge, std::min(r.left(), gw - 5 - *n));
                    place(*caption, captionLeft, r.top(), std::min(*n, gw - 5 - captionLeft), r.height());
                }
        }
        groupButton(c.SetDateTime, gw, gh);
    }

}

void FormLayout::editorGrid()
{
    const int cpapClientW = R(c.CPAPSet).width() - kGroupBorder;
    // 8: the editor grid, each row down button, edit and up button.
    const QSize button = R(c.PMinDown).size();
    const int col1 = R(c.PMinDown).left();
    const int row1 = R(c.PMinDown).top();
    const int rowStep = button.height() + 20;
    row(c.PMin, c.PMinDown, c.PMinUp, col1, row1);
    row(c.PStart, c.PiDown, c.PiUp, col1, row1 + rowStep);
    row(c.TrigI, c.TrigIDown, c.TrigIUp, col1, row1 + 2 * rowStep);
    row(c.BackUp, c.BackupDown, c.BackupUp, col1, row1 + 3 * rowStep);
    std::tie(col2, col3) = gridColumns();
    row(c.PMax, c.PMaxDown, c.PMaxUp, col2, row1);
    row(c.TStart, c.TrDown, c.TrUp, col2, row1 + rowStep);
    row(c.TrigE, c.TrigEDown, c.TrigEUp, col2, row1 + 2 * rowStep);
    row(c.RiseTime, c.RiseTimeDown, c.RiseTimeUp, col2, row1 + 3 * rowStep);
    row(c.humidifier, c.humidifierDown, c.humidifierUp, col3, row1);
    // The third column's buttons and caption reach at most to the group's edge.
    const int col3Room = cpapClientW - col3 - 5;
    auto columnButton = [&](Slot &b, int top) {
        const QSize s = buttonSize(b, col3Room);
        place(b, col3, top, s.width(), s.height());
    };
    columnButton(c.humidifierOnOffButton, R(c.TrUp).top());
    const std::optional<int> rampCaption = c.remainingRampTimeCaption.need;
    const int rampCaptionWidth = R(c.remainingRampTimeCaption).width();
    place(c.remainingRampTimeCaption, col3, R(c.TrigEUp).top(),
          rampCaption ? std::min(std::max(rampCaptionWidth, *rampCaption), col3Room) : rampCaptionWidth);
    place(c.remainingRampTimeValue, col3, bottom(R(c.remainingRampTimeCaption)));
    // The ramp switch stands under the remaining time, whose caption may take two lines.
    columnButton(c.rampOnOffButton, std::max(R(c.RiseTimeUp).top(), bottom(R(c.remainingRampTimeValue)) + 5));

}

// The narrow window's buttons stand under the lowest editor row shown: the settings group grows
// for them rather than lay them over the rows of a device with more settings.
void FormLayout::compactStackUnderRows()
{
    const bool humidifierRow = in.row->hasHumidifierLevel;
    int rowsBottom = 0;
    for (const Slot *s : {&c.PMinDown, &c.PMin, &c.PMinUp, &c.PiDown, &c.PStart, &c.PiUp, &c.TrigIDown, &c.TrigI, &c.TrigIUp,
                          &c.BackupDown, &c.BackUp, &c.BackupUp, &c.PMaxDown, &c.PMax, &c.PMaxUp, &c.TrDown, &c.TStart, &c.TrUp,
                          &c.TrigEDown, &c.TrigE, &c.TrigEUp, &c.RiseTimeDown, &c.RiseTime, &c.RiseTimeUp})
        if (s->shown)
            rowsBottom = std::max(rowsBottom, bottom(R(*s)));
    std::vector<Slot *> stack{&c.remainingRampTimeCaption, &c.remainingRampTimeValue, &c.rampOnOffButton,
                              &c.humidifierOnOffButton, &c.ONOFFbutton};
    if (humidifierRow)
        stack.insert(stack.end(), {&c.humidifierDown, &c.humidifier, &c.humidifierUp});
    int stackTop = R(c.ONOFFbutton).top();
    for (const Slot *s : stack)
        if (s->shown)
            stackTop = std::min(stackTop, R(*s).top());
    constexpr int kRowsToButtons = 10;
    const int deficit = rowsBottom + kRowsToButtons - stackTop;
    if (deficit <= 0)
        return;
    for (Slot *s : stack) {
        const QRect r = R(*s);
        place(*s, r.left(), r.top() + deficit, r.width(), r.height());
    }
    const QRect set = R(c.CPAPSet);
    place(c.CPAPSet, set.left(), set.top(), set.width(), set.height() + deficit);
    out.maxHeight = bottom(R(c.CPAPSet)) + 35;
}

void FormLayout::compactOrWideButtons()
{
    const QRect cpapSet = R(c.CPAPSet);
    const int cpapClientW = cpapSet.width() - kGroupBorder;
    const int cpapClientH = cpapSet.height() - kGroupCaption;
    const QRect mode = R(c.pk6Mode);
    // 9: the compact layout, or the wide buttons under the editors.
    if (out.compact) {
        out.hidden.Label5 = true;
        const QRect velvi = R(c.VelviEnabled);
        place(c.VelviEnabled, velvi.left(), velvi.top(), (mode.width() - kGroupBorder) - velvi.left() - 5, velvi.height());
        const int onOffHeight = R(c.ONOFFbutton).height();
        place(c.ONOFFbutton, 5, cpapClientH - onOffHeight - 10, cpapClientW - 15);
        const QRect onOff = R(c.ONOFFbutton);
        const int humidifierButtonHeight = R(c.humidifierOnOffButton).height();
        if (in.row->hasHumidifierLevel) {
            const int top = onOff.top() - humidifierButtonHeight - 5;
            row(c.humidifier, c.humidifierDown, c.humidifierUp,
                onOff.left(), top);
        } else {
            out.hidden.humidifier = out.hidden.humidifierDown = out.hidden.humidifierUp = out.hidden.humidifierLabel = true;
        }
        place(c.humidifierOnOffButton, onOff.left(), onOff.top() - humidifierButtonHeight - 5, onOff.width());
        const QRect hum = R(c.humidifierOnOffButton);
        place(c.rampOnOffButton, hum.left(), hum.top() - R(c.rampOnOffButton).height() - 5, hum.width());
        const QRect ramp = R(c.rampOnOffButton);
        // The caption on one line, the remaining time right of its text.
        const std::optional<int> captionText = c.remainingRampTimeCaption.need;
        place(c.remainingRampTimeCaption, ramp.left(), ramp.top() - R(c.remainingRampTimeCaption).height() - 5,
              captionText ? std::min(*captionText, cpapClientW - ramp.left() - 5) : -1);
        const QRect caption = R(c.remainingRampTimeCaption);
        // On the caption's line: both texts stand in the middle of their boxes' height.
        place(c.remainingRampTimeValue, caption.left() + in.captionTextWidth + 5,
              caption.top() + std::max(0, (caption.height() - R(c.remainingRampTimeValue).height()) / 2));
        // The narrow window locks and unlocks too: its lock box stays in the mode group, beside
        // the group's caption at the right edge where the choices' row is the choices'.
        if (in.row->hasModeChoice()) {
            const QRect lock = R(c.lockbox);
            place(c.lockbox, mode.width() - kGroupBorder - lock.width(), 0, lock.width(), lock.height());
        }
        compactStackUnderRows();
    } else {
        // These two end before the third column, where the on/off button stands.
        const int room = col3 - R(c.PMinDown).left() - 5;
        place(c.ResetDefault, R(c.PMinDown).left(), cpapClientH - 35, buttonSize(c.ResetDefault, room).width());
        // The on/off button reaches at most to the group's edge, as the third column's others.
        place(c.ONOFFbutton, R(c.humidifierOnOffButton).left(), R(c.ResetDefault).top(),
              std::min(R(c.ONOFFbutton).width(), cpapClientW - R(c.humidifierOnOffButton).left() - 5));
        place(c.saveSettingsOnCard, R(c.ResetDefault).left(), R(c.ResetDefault).top() - R(c.saveSettingsOnCard).height() - 5,
              buttonSize(c.saveSettingsOnCard, room).width());
    }

    // Each editor's caption over its row, up to the next column or the group's edge.
    if (anyTextWidth) {
        const std::pair<Slot *, const Slot *> captions[] = {
            {&c.PMinLabel, &c.PMinDown},         {&c.PStartLabel, &c.PiDown},     {&c.TrigILabel, &c.TrigIDown},
            {&c.BackUpLabel, &c.BackupDown},     {&c.PMaxLabel, &c.PMaxDown},     {&c.TStartLabel, &c.TrDown},
            {&c.TrigELabel, &c.TrigEDown},       {&c.RiseTimeLabel, &c.RiseTimeDown}, {&c.humidifierLabel, &c.humidifierDown}};
        for (const auto &[caption, downButton] : captions) {
            const QRect down = R(*downButton);
            int next = cpapClientW;
            for (int col : {col2, col3})
                if (col > down.left()) {
                    next = col;
                    break;
                }
            place(*caption, down.left(), down.top() - kEditCaptionHeight - 1, next - down.left() - 5, kEditCaptionHeight);
        }
    }

}

void FormLayout::buttonRowAndOnlineView()
{
    const QRect cpapSet = R(c.CPAPSet);
    // 10: the button row under the settings group.
    const int W = in.windowWidth;
    const int rowTop = bottom(cpapSet) + 10;
    // Each as wide as its text needs, within its third of the window.
    auto rowButton = [&](const Slot &b) { return buttonSize(b, W / 3 - 10).width(); };
    place(c.COM1bt, (W / 3) / 2 - rowButton(c.COM1bt) / 2, rowTop, rowButton(c.COM1bt));
    place(c.Connexionbt, W / 2 - rowButton(c.Connexionbt) / 2, rowTop, rowButton(c.Connexionbt));
    place(c.OnlineBtn, R(c.Connexionbt).left(), rowTop, rowButton(c.OnlineBtn));
    place(c.Closebt, R(c.Connexionbt).left() + W / 3, rowTop, rowButton(c.Closebt));

    // 11.
    out.minHeight = 340;

    // 12: the online view under the button row.
    if (in.onlineShown) {
        const int plotTop = bottom(R(c.COM1bt)) + 10;
        const int plotHeight = (ch - plotTop - R(c.Radio15sec).height() - 20) / 3;
        // The value boxes right of the plots have room for their captions.
        int valueCaption = 0;
        for (const Slot *caption : {&c.pressureLabelEditLabel, &c.flowLabelEditLabel, &c.leakageLabelEditLabel,
                                    &c.volumeLabelEditLabel, &c.TidalVolumeLabel, &c.BRLabelEditLabel})
            valueCaption = std::max(valueCaption, caption->need.value_or(0));
        const int plotWidth = cw - std::max(100, valueCaption + 15);
        place(c.OnlinePresPlot, 2, plotTop, plotWidth, plotHeight);
        place(c.OnlineFlowPlot, 2, bottom(R(c.OnlinePresPlot)), plotWidth, plotHeight);
        place(c.OnlineLeakPlot, 2, bottom(R(c.OnlineFlowPlot)), plotWidth, plotHeight);
        const int boxLeft = R(c.OnlineFlowPlot).width() + 10;
        auto above = [&](Slot &box, const QRect &plot, int gap) {
            place(box, boxLeft, bottom(plot) - R(box).height() - gap);
        };
        above(c.flowLabelEdit, R(c.OnlineFlowPlot), 10);
        above(c.pressureLabelEdit, R(c.OnlinePresPlot), 10);
        above(c.leakageLabelEdit, R(c.OnlineLeakPlot), 10);
        if (in.row->hasTidalVolume) {
            // Boxes stacked one over another leave room between them for the upper one's caption.
            constexpr int kStackGap = std::max(15, kEditCaptionHeight + 2);
            above(c.pressureLabelEdit, R(c.OnlinePresPlot), 30);
            place(c.leakageLabelEdit, boxLeft, R(c.flowLabelEdit).top() - R(c.flowLabelEdit).height() - kStackGap);
            place(c.BRLabelEdit, boxLeft, R(c.leakageLabelEdit).top() - R(c.leakageLabelEdit).height() - kStackGap);
            place(c.volumeLabelEdit, boxLeft, bottom(R(c.OnlineLeakPlot)) - R(c.leakageLabelEdit).height() - 15);
            place(c.TidalVolume, boxLeft, R(c.volumeLabelEdit).top() - R(c.volumeLabelEdit).height() - kStackGap);
        }
        // Each box's caption just above it, up to the window's edge.
        const std::pair<Slot *, const Slot *> captions[] = {
            {&c.pressureLabelEditLabel, &c.pressureLabelEdit}, {&c.flowLabelEditLabel, &c.flowLabelEdit},
            {&c.leakageLabelEditLabel, &c.leakageLabelEdit},   {&c.volumeLabelEditLabel, &c.volumeLabelEdit},
            {&c.TidalVolumeLabel, &c.TidalVolume},             {&c.BRLabelEditLabel, &c.BRLabelEdit}};
        for (const auto &[caption, box] : captions) {
            if (!box->placed)
                continue;
            const QRect b = R(*box);
            place(*caption, b.left(), b.top() - kEditCaptionHeight - 1, cw - b.left() - 2, kEditCaptionHeight);
        }
        place(c.PlayPause, R(c.pressureLabelEdit).left(), R(c.OnlinePresPlot).top());
        Slot *const spans[] = {&c.Radio10min, &c.Radio5min,  &c.Radio2min,       &c.Radio1min,
                               &c.Radio30sec, &c.Radio15sec, &c.freeZoomRadioBtn};
        const QRect pres = R(c.OnlinePresPlot);
        const int first = (pres.width() / 7 - R(c.Radio15sec).width()) / 2 + pres.left();
        for (int i = 0; i < 7; ++i)
            place(*spans[i], first + i * (pres.width() / 7), bottom(R(c.OnlineLeakPlot)) + 10);
        out.minHeight = 650;
    }
}

} // namespace

RemoteLayoutResult remoteFormResize(const RemoteLayoutInput &in)
{
    RemoteLayoutResult out;
    Slots controls;
    bool anyTextWidth = false;
    forEachRemoteControl(
        [&](Slot &slot, const QSize &stored, const std::optional<int> &need, const std::optional<int> &twoLines, bool hidden) {
            slot.stored = stored;
            slot.need = need;
            slot.twoLines = twoLines;
            slot.shown = !hidden;
            anyTextWidth = anyTextWidth || need.has_value();
        },
        controls, in.sizes, in.textWidths, in.twoLineWidths, in.hidden);
    FormLayout f{controls, in, out, anyTextWidth};
    f.settingsAndModeGroups();
    f.memoryGroups();
    f.editorGrid();
    f.compactOrWideButtons();
    f.buttonRowAndOnlineView();
    forEachRemoteControl([](const Slot &slot, std::optional<QRect> &place) { place = slot.placed; }, controls, out.places);
    return out;
}

ModeLayoutRows modeLayoutRows(const device::ModelDescriptor &d, int deviceMode)
{
    ModeLayoutRows r;
    if (d.known() && d.backend().stagesSettings()) {
        r.memoryGroups = d.hasUsageLog;
        r.saveOnCard = false;
    } else if (d.hasVelvi) {
        r.cpapChoice = r.bilevelChoice = r.velviChoice = true;
        r.velviTexts = true;
        r.pmaxRow = true;
        r.labels = PressureLabels::Velvi;
    } else if (d.hasQmode) {
        r.cpapChoice = r.bilevelChoice = true;
        if (deviceMode == 3) {
            r.pmaxRow = true;
            r.labels = PressureLabels::Qmode;
        }
    } else if (d.isBilevel) {
        r.cpapChoice = r.bilevelChoice = true;
        if (deviceMode == 1) {
            r.pmaxRow = r.trigIRow = true;
            r.labels = PressureLabels::Bilevel;
            if (d.hasBackupRate) {
                r.trigERow = r.backUpRow = r.riseTimeRow = true;
                r.labels = PressureLabels::BilevelK7;
            }
        }
    }
    return r;
}

} // namespace therapy
