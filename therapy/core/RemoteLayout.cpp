#include "therapy/core/RemoteLayout.h"

#include "device/core/ModelTable.h"

#include <algorithm>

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

class Placer {
public:
    explicit Placer(const RemoteLayoutInput &in, RemoteLayoutResult &out) : m_in(in), m_out(out) {}
    QSize size(const QString &name) const
    {
        if (auto it = m_out.geometry.constFind(name); it != m_out.geometry.constEnd())
            return it->size();
        return m_in.stored.value(name, QSize(75, 25));
    }
    QRect rect(const QString &name) const
    {
        if (auto it = m_out.geometry.constFind(name); it != m_out.geometry.constEnd())
            return *it;
        return QRect(QPoint(0, 0), size(name));
    }
    void place(const QString &name, int left, int top, int width = -1, int height = -1)
    {
        const QSize s = size(name);
        m_out.geometry[name] = QRect(left, top, width < 0 ? s.width() : width, height < 0 ? s.height() : height);
    }
    void setTop(const QString &name, int top)
    {
        const QRect r = rect(name);
        place(name, r.left(), top, r.width(), r.height());
    }
    void setLeft(const QString &name, int left)
    {
        const QRect r = rect(name);
        place(name, left, r.top(), r.width(), r.height());
    }
    // The width the control's text needs, when the window gave it.
    std::optional<int> need(const QString &name) const
    {
        if (auto it = m_in.textWidths.constFind(name); it != m_in.textWidths.constEnd())
            return *it;
        return std::nullopt;
    }
    // A button `room` wide at most: as wide as its text and padding need, on two lines when the
    // text is longer than the button.
    QSize buttonSize(const QString &name, int room) const
    {
        QSize s = size(name);
        if (const std::optional<int> n = need(name)) {
            s.setWidth(std::min(std::max(s.width(), *n + kButtonTextPadding), room));
            if (*n > s.width() - 4 && m_in.lineHeight > 0)
                s.setHeight(std::max(s.height(), 2 * m_in.lineHeight + 8));
        }
        return s;
    }
    static int right(const QRect &r) { return r.left() + r.width(); }
    static int bottom(const QRect &r) { return r.top() + r.height(); }

private:
    const RemoteLayoutInput &m_in;
    RemoteLayoutResult &m_out;
};

// Free pixels between a caption and the group's edge or its value.
constexpr int kCaptionEdge = 4;
// A value box narrows for a long caption down to this, which still shows "100 %".
constexpr int kNarrowestValue = 50;

// Captions beside their values in a group `inner` pixels wide: a caption longer than its room
// starts further left, as far as the group's edge, and the values move right for what is still
// missing; the column's header stands over the values, moved left as far as its text needs.
void fitCaptionColumn(Placer &p, const QList<std::pair<QString, QString>> &rows, int inner, const QString &header = {})
{
    int widest = -1;
    for (const auto &[caption, value] : rows)
        if (const std::optional<int> n = p.need(caption))
            widest = std::max(widest, *n);
    if (widest < 0)
        return;
    const QRect first = p.rect(rows.first().second);
    const int valueLeft = std::max(first.left(), std::min(kCaptionEdge + widest + kCaptionEdge,
                                                          inner - std::min(first.width(), kNarrowestValue) - kCaptionEdge));
    for (const auto &[caption, value] : rows) {
        const QRect v = p.rect(value);
        p.place(value, valueLeft, v.top(), std::min(v.width(), inner - kCaptionEdge - valueLeft), v.height());
        const QRect c = p.rect(caption);
        const int wanted = p.need(caption).value_or(c.width());
        const int left = std::max(kCaptionEdge, std::min(c.left(), valueLeft - kCaptionEdge - wanted));
        p.place(caption, left, c.top(), valueLeft - kCaptionEdge - left, c.height());
    }
    if (const std::optional<int> n = header.isEmpty() ? std::nullopt : p.need(header)) {
        const QRect h = p.rect(header);
        const int left = std::max(kCaptionEdge, std::min(valueLeft, inner - kCaptionEdge - *n));
        p.place(header, left, h.top(), inner - kCaptionEdge - left, h.height());
    }
}

} // namespace

namespace {

// The steps of the remote window's layout over one placer, in the order they depend on each other.
struct FormLayout {
    Placer &p;
    const RemoteLayoutInput &in;
    RemoteLayoutResult &out;
    const int cw = in.client.width(), ch = in.client.height();
    int col2 = 0, col3 = 0; // the editor grid's second and third columns

    QRect R(const char *name) const { return p.rect(QLatin1String(name)); }
    void place(const char *name, int left, int top, int w = -1, int h = -1) { p.place(QLatin1String(name), left, top, w, h); }
    static int right(const QRect &r) { return Placer::right(r); }
    static int bottom(const QRect &r) { return Placer::bottom(r); }
    // The width the control's text needs, when the window says so.
    int own(const char *name) const { return p.need(QLatin1String(name)).value_or(-1); }
    // One editor row: down button, edit and up button.
    void row(const QString &edit, const QString &down, const QString &up, int left, int top)
    {
        const QSize button = R("PMinDown").size();
        const int editWidth = button.width() + 5;
        p.place(down, left, top, button.width(), button.height());
        p.place(edit, left + button.width(), top, editWidth, button.height());
        p.place(up, left + button.width() + editWidth, top, button.width(), button.height());
    }
    // A group's button, centred near its bottom; one whose text takes two lines grows upwards.
    void groupButton(const char *name, int gw, int gh)
    {
        const QSize s = p.buttonSize(QLatin1String(name), gw - 8);
        place(name, gw / 2 - s.width() / 2, std::min(gh - 35, gh - 5 - s.height()), s.width(), s.height());
    }

    void settingsAndModeGroups();
    void memoryGroups();
    void editorGrid();
    void compactOrWideButtons();
    void buttonRowAndOnlineView();
};

void FormLayout::settingsAndModeGroups()
{
    // 1, 2: the settings group.
    out.compact = remoteOnlyMode(in.arguments);
    const int cpapSetHeight = in.onlineShown ? int(ch * 4.5 * 0.1) : ch * 8 / 10;
    if (out.compact) {
        place("CPAPSet", 5, 30, 300, 400);
        out.maxHeight = out.minHeight = bottom(R("CPAPSet")) + 35;
        out.maxWidth = out.minWidth = right(R("CPAPSet")) + 10;
        out.position = positionOption(in.arguments);
    } else {
        out.minWidth = 750;
        place("CPAPSet", 5, 30, cw / 2, cpapSetHeight);
    }
    const QRect cpapSet = R("CPAPSet");

    // 3: the mode group and its choices.
    place("pk6Mode", cpapSet.left() + 5, cpapSet.top() + 20, cpapSet.width() - 10, 52);
    const QRect mode = R("pk6Mode");
    const int choiceHeight = mode.height() / 3;
    const int choiceTop = mode.height() / 2 - choiceHeight / 2;
    // The choices and the lock box are as wide as their texts need, when the window says so.
    place("CPAPMODE", cpapSet.left(), choiceTop, own("CPAPMODE"), choiceHeight);
    place("BilevelMode", right(R("CPAPMODE")), choiceTop, own("BilevelMode"), choiceHeight);
    place("VelviEnabled", right(R("BilevelMode")), choiceTop, own("VelviEnabled"), choiceHeight);
    // Models without a mode choice keep the lock box where the choices would stand.
    const device::ModelDescriptor &model = device::modelDescriptor(in.model);
    const bool lockAtLeft = model.family && !model.hasModeChoice();
    int lockLeft = lockAtLeft ? cpapSet.left() : right(R("VelviEnabled"));
    int lockTop = choiceTop;
    if (const std::optional<int> lock = p.need(QStringLiteral("lockbox")); lock && !lockAtLeft) {
        // Inside the group: over the place of a choice the model does not show, never over one it shows.
        const int lastShown = model.hasVelvi ? right(R("VelviEnabled")) : right(R("BilevelMode"));
        const int inner = mode.width() - kGroupBorder;
        lockLeft = std::max(lastShown, std::min(lockLeft, inner - *lock - 5));
        // A row too full for it: the box stands at the group's right edge, on the line of its caption.
        if (lockLeft + *lock > inner) {
            lockLeft = inner - *lock;
            lockTop = 0;
        }
    }
    place("lockbox", lockLeft, lockTop, own("lockbox"), choiceHeight);
    // The narrow window of the remote-only start: a third choice that does not fit beside the
    // others goes under the first, and the group grows by a row.
    if (const std::optional<int> velvi = p.need(QStringLiteral("VelviEnabled"));
        out.compact && velvi && model.hasVelvi && right(R("BilevelMode")) + *velvi > mode.width() - kGroupBorder - 5) {
        place("VelviEnabled", R("CPAPMODE").left(), choiceTop + choiceHeight + 2, *velvi, choiceHeight);
        place("pk6Mode", mode.left(), mode.top(), mode.width(), mode.height() + choiceHeight + 2);
    }

    // 4: the first editor row under the mode group.
    place("PMinDown", in.editorLeft, bottom(R("pk6Mode")), -1, 25);

}

void FormLayout::memoryGroups()
{
    const QRect cpapSet = R("CPAPSet");
    // 5: the logs group.
    place("MemoryInfo", right(cpapSet), 30, cw / 4, int(cpapSet.height() * 0.6));
    {
        const QRect g = R("MemoryInfo");
        const int gw = g.width() - kGroupBorder, gh = g.height() - kGroupCaption;
        place("Label4", gw / 2, 25);
        place("serviceLabel", fifteenPercent(gw), bottom(R("Label4")) + 5);
        place("serviceEdit", R("Label4").left(), R("serviceLabel").top());
        place("detailLabel", R("serviceLabel").left(), std::max(bottom(R("serviceLabel")), bottom(R("serviceEdit"))) + 10);
        place("detailEdit", R("serviceEdit").left(), R("detailLabel").top());
        place("breathLabel", R("detailLabel").left(), std::max(bottom(R("detailLabel")), bottom(R("detailEdit"))) + 10);
        place("breathEdit", R("detailEdit").left(), R("breathLabel").top());
        fitCaptionColumn(p, {{"serviceLabel", "serviceEdit"}, {"detailLabel", "detailEdit"}, {"breathLabel", "breathEdit"}}, gw,
                         QStringLiteral("Label4"));
        groupButton("EraseMembt", gw, gh);
    }
    // 6: the hour counters under it.
    {
        const QRect m = R("MemoryInfo");
        // Down to the settings group's bottom, as the date and time group beside it.
        place("HourMeter", m.left(), bottom(m), m.width(), bottom(cpapSet) - bottom(m));
        const QRect g = R("HourMeter");
        const int gw = g.width() - kGroupBorder, gh = g.height() - kGroupCaption;
        place("machineLabel", fifteenPercent(gw), fifteenPercent(gh));
        place("machineEdit", gw / 2, R("machineLabel").top());
        place("patientLabel", R("machineLabel").left(), std::max(bottom(R("machineLabel")), bottom(R("machineEdit"))) + 10);
        place("patientEdit", R("machineEdit").left(), R("patientLabel").top());
        fitCaptionColumn(p, {{"machineLabel", "machineEdit"}, {"patientLabel", "patientEdit"}}, gw);
        groupButton("ClearPatCounter", gw, gh);
    }
    // 7: the date and time group.
    {
        const QRect m = R("MemoryInfo");
        // The group ends inside the window, and the pickers inside the group.
        place("DateTimeBox", right(m), m.top(), std::min(cw / 4, cw - right(m) - 5), cpapSet.height());
        const QRect g = R("DateTimeBox");
        const int gw = g.width() - kGroupBorder, gh = g.height() - kGroupCaption;
        const int memoryClientW = m.width() - kGroupBorder;
        int textLeft = fifteenPercent(memoryClientW);
        // A longer clock caption starts further left, as far as the group's edge.
        const int clockText = std::max(p.need(QStringLiteral("DeviceDateTime")).value_or(0), p.need(QStringLiteral("Label3")).value_or(0));
        textLeft = std::max(kCaptionEdge, std::min(textLeft, gw - 5 - clockText));
        place("DeviceDateTime", textLeft, tenPercent(gh), gw - textLeft - 5);
        place("Label3", R("DeviceDateTime").left(), bottom(R("DeviceDateTime")) + 5, gw - textLeft - 5);
        place("PCDate", fifteenPercent(memoryClientW), R("breathLabel").top(), own("PCDate"));
        // The pickers keep their own widths: beside their captions when the group has room,
        // else under them.
        constexpr int kDatePickWidth = 110, kTimePickWidth = 100;
        const int captionsRight = std::max(right(R("PCDate")), R("PCDate").left() + p.need(QStringLiteral("PCTime")).value_or(0));
        const int besideLeft = std::max(captionsRight + 5, std::min(gw / 2, gw - kDatePickWidth - 5));
        if (besideLeft + kDatePickWidth + 5 <= gw) {
            place("ADatePick", besideLeft, R("PCDate").top(), kDatePickWidth);
            place("PCTime", R("PCDate").left(), bottom(R("PCDate")) + 10, own("PCTime"), R("PCDate").height());
            place("ATimePick", besideLeft, R("PCTime").top(), kTimePickWidth);
        } else {
            const int left = R("PCDate").left();
            const int room = gw - left - 5;
            place("ADatePick", left, bottom(R("PCDate")) + 2, std::min(kDatePickWidth, room));
            place("PCTime", left, bottom(R("ADatePick")) + 10, own("PCTime"), R("PCDate").height());
            place("ATimePick", left, bottom(R("PCTime")) + 2, std::min(kTimePickWidth, room));
            // A caption over its picker longer than the room right of it starts further left.
            for (const char *caption : {"PCDate", "PCTime"})
                if (const std::optional<int> n = p.need(QLatin1String(caption))) {
                    const QRect c = R(caption);
                    const int captionLeft = std::max(kCaptionEdge, std::min(c.left(), gw - 5 - *n));
                    place(caption, captionLeft, c.top(), std::min(*n, gw - 5 - captionLeft), c.height());
                }
        }
        groupButton("SetDateTime", gw, gh);
    }

}

void FormLayout::editorGrid()
{
    const int cpapClientW = R("CPAPSet").width() - kGroupBorder;
    // 8: the editor grid, each row down button, edit and up button.
    const QSize button = R("PMinDown").size();
    const int col1 = R("PMinDown").left();
    const int row1 = R("PMinDown").top();
    const int rowStep = button.height() + 20;
    row(QStringLiteral("PMin"), QStringLiteral("PMinDown"), QStringLiteral("PMinUp"), col1, row1);
    row(QStringLiteral("PStart"), QStringLiteral("PiDown"), QStringLiteral("PiUp"), col1, row1 + rowStep);
    row(QStringLiteral("TrigI"), QStringLiteral("TrigIDown"), QStringLiteral("TrigIUp"), col1, row1 + 2 * rowStep);
    row(QStringLiteral("BackUp"), QStringLiteral("BackupDown"), QStringLiteral("BackupUp"), col1, row1 + 3 * rowStep);
    // A column starts 30 right of the one before, or further when a caption of that one needs it.
    auto widestCaption = [&](std::initializer_list<const char *> edits) {
        int widest = 0;
        for (const char *e : edits)
            widest = std::max(widest, p.need(QLatin1String(e) + QStringLiteral("Label")).value_or(0));
        return widest;
    };
    col2 = std::max(right(R("PMinUp")) + 30, col1 + widestCaption({"PMin", "PStart", "TrigI", "BackUp"}) + 5);
    row(QStringLiteral("PMax"), QStringLiteral("PMaxDown"), QStringLiteral("PMaxUp"), col2, row1);
    row(QStringLiteral("TStart"), QStringLiteral("TrDown"), QStringLiteral("TrUp"), col2, row1 + rowStep);
    row(QStringLiteral("TrigE"), QStringLiteral("TrigEDown"), QStringLiteral("TrigEUp"), col2, row1 + 2 * rowStep);
    row(QStringLiteral("RiseTime"), QStringLiteral("RiseTimeDown"), QStringLiteral("RiseTimeUp"), col2, row1 + 3 * rowStep);
    col3 = std::max(right(R("PMaxUp")) + 30, col2 + widestCaption({"PMax", "TStart", "TrigE", "RiseTime"}) + 5);
    row(QStringLiteral("humidifier"), QStringLiteral("humidifierDown"), QStringLiteral("humidifierUp"), col3, row1);
    // The third column's buttons and caption reach at most to the group's edge.
    const int col3Room = cpapClientW - col3 - 5;
    auto columnButton = [&](const char *name, int top) {
        const QSize s = p.buttonSize(QLatin1String(name), col3Room);
        place(name, col3, top, s.width(), s.height());
    };
    columnButton("humidifierOnOffButton", R("TrUp").top());
    const std::optional<int> rampCaption = p.need(QStringLiteral("remainingRampTimeCaption"));
    const int rampCaptionWidth = R("remainingRampTimeCaption").width();
    place("remainingRampTimeCaption", col3, R("TrigEUp").top(),
          rampCaption ? std::min(std::max(rampCaptionWidth, *rampCaption), col3Room) : rampCaptionWidth);
    place("remainingRampTimeValue", col3, bottom(R("remainingRampTimeCaption")));
    columnButton("rampOnOffButton", R("RiseTimeUp").top());

}

void FormLayout::compactOrWideButtons()
{
    const QRect cpapSet = R("CPAPSet");
    const int cpapClientW = cpapSet.width() - kGroupBorder;
    const int cpapClientH = cpapSet.height() - kGroupCaption;
    const QRect mode = R("pk6Mode");
    // 9: the compact layout, or the wide buttons under the editors.
    if (out.compact) {
        out.hidden << QStringLiteral("Label5");
        p.setLeft(QStringLiteral("lockbox"), mode.width() + 10);
        const QRect velvi = R("VelviEnabled");
        place("VelviEnabled", velvi.left(), velvi.top(), (mode.width() - kGroupBorder) - velvi.left() - 5, velvi.height());
        const int onOffHeight = R("ONOFFbutton").height();
        place("ONOFFbutton", 5, cpapClientH - onOffHeight - 10, cpapClientW - 15);
        const QRect onOff = R("ONOFFbutton");
        const int humidifierButtonHeight = R("humidifierOnOffButton").height();
        if (device::modelDescriptor(in.model).hasHumidifierLevel) {
            const int top = onOff.top() - humidifierButtonHeight - 5;
            row(QStringLiteral("humidifier"), QStringLiteral("humidifierDown"), QStringLiteral("humidifierUp"),
                onOff.left(), top);
        } else {
            out.hidden << QStringLiteral("humidifier") << QStringLiteral("humidifierDown") << QStringLiteral("humidifierUp");
        }
        place("humidifierOnOffButton", onOff.left(), onOff.top() - humidifierButtonHeight - 5, onOff.width());
        const QRect hum = R("humidifierOnOffButton");
        place("rampOnOffButton", hum.left(), hum.top() - R("rampOnOffButton").height() - 5, hum.width());
        const QRect ramp = R("rampOnOffButton");
        place("remainingRampTimeCaption", ramp.left(), ramp.top() - R("remainingRampTimeCaption").height() - 5);
        const QRect caption = R("remainingRampTimeCaption");
        place("remainingRampTimeValue", caption.left() + in.captionTextWidth + 5, caption.top());
    } else {
        // These two end before the third column, where the on/off button stands.
        const int room = col3 - R("PMinDown").left() - 5;
        place("ResetDefault", R("PMinDown").left(), cpapClientH - 35, p.buttonSize(QStringLiteral("ResetDefault"), room).width());
        place("ONOFFbutton", R("humidifierOnOffButton").left(), R("ResetDefault").top());
        place("saveSettingsOnCard", R("ResetDefault").left(), R("ResetDefault").top() - R("saveSettingsOnCard").height() - 5,
              p.buttonSize(QStringLiteral("saveSettingsOnCard"), room).width());
    }

    // Each editor's caption over its row, up to the next column or the group's edge.
    if (!in.textWidths.isEmpty()) {
        const char *editors[] = {"PMin", "PStart", "TrigI", "BackUp", "PMax", "TStart", "TrigE", "RiseTime", "humidifier"};
        const char *downs[] = {"PMinDown", "PiDown", "TrigIDown", "BackupDown", "PMaxDown", "TrDown", "TrigEDown", "RiseTimeDown",
                               "humidifierDown"};
        for (int i = 0; i < 9; ++i) {
            const QRect down = R(downs[i]);
            int next = cpapClientW;
            for (int c : {col2, col3})
                if (c > down.left()) {
                    next = c;
                    break;
                }
            p.place(QLatin1String(editors[i]) + QStringLiteral("Label"), down.left(), down.top() - kEditCaptionHeight - 1,
                    next - down.left() - 5, kEditCaptionHeight);
        }
    }

}

void FormLayout::buttonRowAndOnlineView()
{
    const QRect cpapSet = R("CPAPSet");
    // 10: the button row under the settings group.
    const int W = in.windowWidth;
    const int rowTop = bottom(cpapSet) + 10;
    // Each as wide as its text needs, within its third of the window.
    auto rowButton = [&](const char *name) { return p.buttonSize(QLatin1String(name), W / 3 - 10).width(); };
    place("COM1bt", (W / 3) / 2 - rowButton("COM1bt") / 2, rowTop, rowButton("COM1bt"));
    place("Connexionbt", W / 2 - rowButton("Connexionbt") / 2, rowTop, rowButton("Connexionbt"));
    place("OnlineBtn", R("Connexionbt").left(), rowTop, rowButton("OnlineBtn"));
    place("Closebt", R("Connexionbt").left() + W / 3, rowTop, rowButton("Closebt"));

    // 11.
    out.minHeight = 340;

    // 12: the online view under the button row.
    if (in.onlineShown) {
        const int plotTop = bottom(R("COM1bt")) + 10;
        const int plotHeight = (ch - plotTop - R("Radio15sec").height() - 20) / 3;
        // The value boxes right of the plots have room for their captions.
        int valueCaption = 0;
        for (const char *box : {"pressureLabelEdit", "flowLabelEdit", "leakageLabelEdit", "volumeLabelEdit", "TidalVolume", "BRLabelEdit"})
            valueCaption = std::max(valueCaption, p.need(QLatin1String(box) + QStringLiteral("Label")).value_or(0));
        const int plotWidth = cw - std::max(100, valueCaption + 15);
        place("OnlinePresPlot", 2, plotTop, plotWidth, plotHeight);
        place("OnlineFlowPlot", 2, bottom(R("OnlinePresPlot")), plotWidth, plotHeight);
        place("OnlineLeakPlot", 2, bottom(R("OnlineFlowPlot")), plotWidth, plotHeight);
        const int boxLeft = R("OnlineFlowPlot").width() + 10;
        auto above = [&](const char *box, const QRect &plot, int gap) {
            place(box, boxLeft, bottom(plot) - R(box).height() - gap);
        };
        above("flowLabelEdit", R("OnlineFlowPlot"), 10);
        above("pressureLabelEdit", R("OnlinePresPlot"), 10);
        above("leakageLabelEdit", R("OnlineLeakPlot"), 10);
        if (device::modelDescriptor(in.model).hasTidalVolume) {
            above("pressureLabelEdit", R("OnlinePresPlot"), 30);
            place("leakageLabelEdit", boxLeft, R("flowLabelEdit").top() - R("flowLabelEdit").height() - 15);
            place("BRLabelEdit", boxLeft, R("leakageLabelEdit").top() - R("leakageLabelEdit").height() - 15);
            place("volumeLabelEdit", boxLeft, bottom(R("OnlineLeakPlot")) - R("leakageLabelEdit").height() - 15);
            place("TidalVolume", boxLeft, R("volumeLabelEdit").top() - R("volumeLabelEdit").height() - 15);
        }
        place("PlayPause", R("pressureLabelEdit").left(), R("OnlinePresPlot").top());
        const char *radios[] = {"Radio10min", "Radio5min", "Radio2min", "Radio1min", "Radio30sec", "Radio15sec",
                                "freeZoomRadioBtn"};
        const QRect pres = R("OnlinePresPlot");
        const int first = (pres.width() / 7 - R("Radio15sec").width()) / 2 + pres.left();
        for (int i = 0; i < 7; ++i)
            place(radios[i], first + i * (pres.width() / 7), bottom(R("OnlineLeakPlot")) + 10);
        out.minHeight = 650;
    }
}

} // namespace

RemoteLayoutResult remoteFormResize(const RemoteLayoutInput &in)
{
    RemoteLayoutResult out;
    Placer p(in, out);
    FormLayout f{p, in, out};
    f.settingsAndModeGroups();
    f.memoryGroups();
    f.editorGrid();
    f.compactOrWideButtons();
    f.buttonRowAndOnlineView();
    return out;
}

ModeLayoutRows modeLayoutRows(DeviceModel model, int deviceMode)
{
    const device::ModelDescriptor &d = device::modelDescriptor(model);
    ModeLayoutRows r;
    if (d.inK2Family()) {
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
