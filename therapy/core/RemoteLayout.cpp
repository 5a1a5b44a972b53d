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
    static int right(const QRect &r) { return r.left() + r.width(); }
    static int bottom(const QRect &r) { return r.top() + r.height(); }

private:
    const RemoteLayoutInput &m_in;
    RemoteLayoutResult &m_out;
};

} // namespace

RemoteLayoutResult remoteFormResize(const RemoteLayoutInput &in)
{
    RemoteLayoutResult out;
    Placer p(in, out);
    const int cw = in.client.width(), ch = in.client.height();
    auto R = [&](const char *name) { return p.rect(QLatin1String(name)); };
    auto place = [&](const char *name, int left, int top, int w = -1, int h = -1) {
        p.place(QLatin1String(name), left, top, w, h);
    };
    auto right = [](const QRect &r) { return Placer::right(r); };
    auto bottom = [](const QRect &r) { return Placer::bottom(r); };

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
    const int cpapClientW = cpapSet.width() - kGroupBorder;
    const int cpapClientH = cpapSet.height() - kGroupCaption;

    // 3: the mode group and its choices.
    place("pk6Mode", cpapSet.left() + 5, cpapSet.top() + 20, cpapSet.width() - 10, 52);
    const QRect mode = R("pk6Mode");
    const int choiceHeight = mode.height() / 3;
    const int choiceTop = mode.height() / 2 - choiceHeight / 2;
    place("CPAPMODE", cpapSet.left(), choiceTop, -1, choiceHeight);
    place("BilevelMode", right(R("CPAPMODE")), choiceTop, -1, choiceHeight);
    place("VelviEnabled", right(R("BilevelMode")), choiceTop, -1, choiceHeight);
    // Models without a mode choice keep the lock box where the choices would stand.
    const device::ModelDescriptor &model = device::modelDescriptor(in.model);
    const bool lockAtLeft = model.family && !model.hasModeChoice();
    place("lockbox", lockAtLeft ? cpapSet.left() : right(R("VelviEnabled")), choiceTop, -1, choiceHeight);

    // 4: the first editor row under the mode group.
    place("PMinDown", in.editorLeft, bottom(mode), -1, 25);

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
        place("EraseMembt", gw / 2 - R("EraseMembt").width() / 2, gh - 35);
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
        place("ClearPatCounter", gw / 2 - R("ClearPatCounter").width() / 2, gh - 35);
    }
    // 7: the date and time group.
    {
        const QRect m = R("MemoryInfo");
        // The group ends inside the window, and the pickers inside the group.
        place("DateTimeBox", right(m), m.top(), std::min(cw / 4, cw - right(m) - 5), cpapSet.height());
        const QRect g = R("DateTimeBox");
        const int gw = g.width() - kGroupBorder, gh = g.height() - kGroupCaption;
        const int memoryClientW = m.width() - kGroupBorder;
        const int textLeft = fifteenPercent(memoryClientW);
        place("DeviceDateTime", textLeft, tenPercent(gh), gw - textLeft - 5);
        place("Label3", R("DeviceDateTime").left(), bottom(R("DeviceDateTime")) + 5, gw - textLeft - 5);
        place("PCDate", R("Label3").left(), R("breathLabel").top());
        // The pickers keep their own widths: beside their captions when the group has room,
        // else under them.
        constexpr int kDatePickWidth = 110, kTimePickWidth = 100;
        const int besideLeft = std::max(right(R("PCDate")) + 5, std::min(gw / 2, gw - kDatePickWidth - 5));
        if (besideLeft + kDatePickWidth + 5 <= gw) {
            place("ADatePick", besideLeft, R("PCDate").top(), kDatePickWidth);
            place("PCTime", R("PCDate").left(), bottom(R("PCDate")) + 10, -1, R("PCDate").height());
            place("ATimePick", besideLeft, R("PCTime").top(), kTimePickWidth);
        } else {
            const int left = R("PCDate").left();
            const int room = gw - left - 5;
            place("ADatePick", left, bottom(R("PCDate")) + 2, std::min(kDatePickWidth, room));
            place("PCTime", left, bottom(R("ADatePick")) + 10, -1, R("PCDate").height());
            place("ATimePick", left, bottom(R("PCTime")) + 2, std::min(kTimePickWidth, room));
        }
        place("SetDateTime", gw / 2 - R("SetDateTime").width() / 2, gh - 35);
    }

    // 8: the editor grid, each row down button, edit and up button.
    const QSize button = R("PMinDown").size();
    const int editWidth = button.width() + 5;
    auto row = [&](const QString &edit, const QString &down, const QString &up, int left, int top) {
        p.place(down, left, top, button.width(), button.height());
        p.place(edit, left + button.width(), top, editWidth, button.height());
        p.place(up, left + button.width() + editWidth, top, button.width(), button.height());
    };
    const int col1 = R("PMinDown").left();
    const int row1 = R("PMinDown").top();
    const int rowStep = button.height() + 20;
    row(QStringLiteral("PMin"), QStringLiteral("PMinDown"), QStringLiteral("PMinUp"), col1, row1);
    row(QStringLiteral("PStart"), QStringLiteral("PiDown"), QStringLiteral("PiUp"), col1, row1 + rowStep);
    row(QStringLiteral("TrigI"), QStringLiteral("TrigIDown"), QStringLiteral("TrigIUp"), col1, row1 + 2 * rowStep);
    row(QStringLiteral("BackUp"), QStringLiteral("BackupDown"), QStringLiteral("BackupUp"), col1, row1 + 3 * rowStep);
    const int col2 = right(R("PMinUp")) + 30;
    row(QStringLiteral("PMax"), QStringLiteral("PMaxDown"), QStringLiteral("PMaxUp"), col2, row1);
    row(QStringLiteral("TStart"), QStringLiteral("TrDown"), QStringLiteral("TrUp"), col2, row1 + rowStep);
    row(QStringLiteral("TrigE"), QStringLiteral("TrigEDown"), QStringLiteral("TrigEUp"), col2, row1 + 2 * rowStep);
    row(QStringLiteral("RiseTime"), QStringLiteral("RiseTimeDown"), QStringLiteral("RiseTimeUp"), col2, row1 + 3 * rowStep);
    const int col3 = right(R("PMaxUp")) + 30;
    row(QStringLiteral("humidifier"), QStringLiteral("humidifierDown"), QStringLiteral("humidifierUp"), col3, row1);
    place("humidifierOnOffButton", col3, R("TrUp").top());
    place("remainingRampTimeCaption", col3, R("TrigEUp").top());
    place("remainingRampTimeValue", col3, bottom(R("remainingRampTimeCaption")));
    place("rampOnOffButton", col3, R("RiseTimeUp").top());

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
        place("ResetDefault", R("PMinDown").left(), cpapClientH - 35);
        place("ONOFFbutton", R("humidifierOnOffButton").left(), R("ResetDefault").top());
        place("saveSettingsOnCard", R("ResetDefault").left(), R("ResetDefault").top() - R("saveSettingsOnCard").height() - 5);
    }

    // 10: the button row under the settings group.
    const int W = in.windowWidth;
    const int rowTop = bottom(cpapSet) + 10;
    place("COM1bt", (W / 3) / 2 - R("COM1bt").width() / 2, rowTop);
    place("Connexionbt", W / 2 - R("Connexionbt").width() / 2, rowTop);
    place("OnlineBtn", R("Connexionbt").left(), rowTop);
    place("Closebt", R("Connexionbt").left() + W / 3, rowTop);

    // 11.
    out.minHeight = 340;

    // 12: the online view under the button row.
    if (in.onlineShown) {
        const int plotTop = bottom(R("COM1bt")) + 10;
        const int plotHeight = (ch - plotTop - R("Radio15sec").height() - 20) / 3;
        const int plotWidth = cw - 100;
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
