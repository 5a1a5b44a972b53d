// The main window's pages and their controls, and the two layout passes that place them.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <array>

#include "analysis/DataSummaryPage.h"
#include "analysis/DetailPage.h"
#include "analysis/GraphViewParts.h"
#include "analysis/PlotSetup.h"
#include "analysis/UsageProfilePage.h"
#include "data/PatientPage.h"
#include "platform/ColorButton.h"
#include "platform/core/DateTime.h"
#include "platform/plot/PlotSeries.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "shell/MainForm.h"
#include "shell/PageScroll.h"
#include "shell/RowTextLabel.h"
#include "shell/core/MainLayout.h"

namespace {

template <typename T>
T *make(TMainForm &form, QWidget *parent, const char *name)
{
    auto *w = new T(parent);
    w->setObjectName(QLatin1String(name));
    form.layoutControls.insert(QLatin1String(name), w);
    return w;
}

QLabel *label(TMainForm &form, QWidget *parent, const char *name, const QString &text = QString())
{
    QLabel *l = make<QLabel>(form, parent, name);
    l->setText(text);
    return l;
}

Tsp_XYPlot *newPlot(TMainForm &form, QWidget *parent, const char *name)
{
    return make<Tsp_XYPlot>(form, parent, name);
}

// The series of a plot by its name, when the views gave it one.
PlotSeries *seriesOf(Tsp_XYPlot *plotControl, const QString &name)
{
    for (PlotSeries *s : plotControl->seriesList())
        if (s->objectName() == name)
            return s;
    return nullptr;
}

QRadioButton *windowButton(TMainForm &form, QWidget *parent, const char *name, const QString &text)
{
    QRadioButton *b = make<QRadioButton>(form, parent, name);
    b->setText(text);
    return b;
}

// Sizes the passes read but do not set: what each control needs for its own text.
MainLayout::Sizes ownSizes(const TMainForm &form)
{
    MainLayout::Sizes sizes;
    for (auto it = form.layoutControls.cbegin(); it != form.layoutControls.cend(); ++it)
        sizes.insert(it.key(), graphviews::controlSize(it.value()));
    return sizes;
}

void setFontSize(QWidget *w, int points)
{
    if (!w)
        return;
    QFont f = w->font();
    if (f.pointSize() != points) {
        f.setPointSize(points);
        w->setFont(f);
    }
}

// Enabled plots draw black on white; disabled ones take the system's greyed colours.
void setPlotLook(Tsp_XYPlot *plotControl, bool enabled)
{
    plotControl->setEnabled(enabled);
    plotControl->setFontColor(enabled ? QColor(Qt::black) : QApplication::palette().color(QPalette::Disabled, QPalette::Text));
    plotControl->setFieldColor(enabled ? QColor(Qt::white) : QApplication::palette().color(QPalette::Inactive, QPalette::Mid));
}

// The eight window-length buttons of a view, named <length>RadioBtn<view>; the first is checked.
void windowButtons(TMainForm &f, QWidget *page, const char *view, const std::array<QRadioButton **, 8> &members)
{
    static const char *const lengths[] = {"fullRecording", "oneHour", "thirtyMin", "tenMin", "fiveMin", "twoMin", "thirtySec", "freeZooming"};
    for (int i = 0; i < 8; ++i) {
        const QByteArray name = QByteArray(lengths[i]) + "RadioBtn" + view;
        *members[size_t(i)] = windowButton(f, page, name.constData(), graphviews::kWindowButtonTexts[i]);
    }
    (*members[0])->setChecked(true);
}

// Calendar page: the period pickers, the statistics labels, the three plots and their legend.
void buildCalendarPage(TMainForm &f)
{
    QWidget *page = shell::PageScroll::contentOf(f.Tabuse);
    f.DataLabel = label(f, page, "DataLabel", QStringLiteral("Data from"));
    f.AuLabel = label(f, page, "AuLabel", QStringLiteral("to"));
    f.layoutControls.insert(QStringLiteral("CompDateStart"), f.CompDateStart);
    f.layoutControls.insert(QStringLiteral("CompDateEnd"), f.CompDateEnd);
    f.CompDateStart->setCalendarPopup(true);
    f.CompDateEnd->setCalendarPopup(true);
    f.ResetButton = make<platform::ColorButton>(f, page, "ResetButton");
    f.ResetButton->setText(QStringLiteral("Reset"));
    for (auto [member, name] : {std::pair{&f.Label1Stat, "Label1Stat"}, {&f.Label3Stat, "Label3Stat"}, {&f.Label4Stat, "Label4Stat"},
                                {&f.noOfEpisodesLabel, "noOfEpisodesLabel"}, {&f.averageDurationLabel, "averageDurationLabel"},
                                {&f.averageUsageLabel, "averageUsageLabel"}, {&f.averageMaskOffLabel, "averageMaskOffLabel"},
                                {&f.meanAHILabel, "meanAHILabel"}, {&f.daysOfUsageLabel, "daysOfUsageLabel"}}) {
        // Captions and values share one row height, so each value stands on its caption's row.
        *member = make<RowTextLabel>(f, page, name);
        (*member)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    QPalette red = f.daysOfUsageLabel->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    f.daysOfUsageLabel->setPalette(red);
    f.UseTimeLabel = label(f, page, "UseTimeLabel", QStringLiteral("Usage"));
    f.PresLabel = label(f, page, "PresLabel", QStringLiteral("Pressure"));
    f.AHIPlotLabel = label(f, page, "AHIPlotLabel", QStringLiteral("AHI"));
    f.sp_XYPlot5 = newPlot(f, page, "sp_XYPlot5");
    f.sp_XYPlot4 = newPlot(f, page, "sp_XYPlot4");
    f.AHIPlot = newPlot(f, page, "AHIPlot");
    f.Labelx5 = label(f, page, "Labelx5", QStringLiteral("Date"));
    f.Labelx4 = label(f, page, "Labelx4", QStringLiteral("Date"));
    f.dateLabelAHIPlot = label(f, page, "dateLabelAHIPlot", QStringLiteral("Date"));
    f.Labely5 = label(f, page, "Labely5", QStringLiteral("Hours"));
    f.Labely4 = label(f, page, "Labely4", QStringLiteral("Pressure"));
    f.PanelLegendCal = make<QWidget>(f, page, "PanelLegendCal");
    f.legendmask = label(f, f.PanelLegendCal, "legendmask", QStringLiteral("__ Mask on"));
    f.legenddevice = label(f, f.PanelLegendCal, "legenddevice", QStringLiteral("__ Device on"));
    f.MinTreatmentPerDay = label(f, f.PanelLegendCal, "MinTreatmentPerDay", QStringLiteral("__ Minimum treatment per day"));
}

// A day and session tree: a line longer than the tree is as wide as its text, and the tree
// scrolls sideways to it rather than cutting it.
QTreeWidget *sessionTree(TMainForm &f, QWidget *page, const char *name)
{
    auto *tree = make<QTreeWidget>(f, page, name);
    tree->setHeaderHidden(true);
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return tree;
}

// Graphs page: the breath tree, and the inner page control with its tabs on the left holding
// the breath plots, their scroll bar and window-length buttons and the statistics they fill.
void buildGraphsPage(TMainForm &f)
{
    QWidget *breath = shell::PageScroll::contentOf(f.DetGraphs);
    f.TreeView1 = sessionTree(f, f.Graphs, "TreeView1");
    f.layoutControls.insert(QStringLiteral("PageControl2"), f.PageControl2);
    f.PageControl2->setTabPosition(QTabWidget::West);
    f.PresPlot = newPlot(f, breath, "PresPlot");
    f.LeakPlot = newPlot(f, breath, "LeakPlot");
    f.BreaPlot = newPlot(f, breath, "BreaPlot");
    f.SpO2Plot = newPlot(f, breath, "SpO2Plot");
    f.SpO2Plot->setEnabled(false);
    f.SpO2Plot->hide();
    f.TimeLabel = label(f, breath, "TimeLabel");
    f.TimePlot = newPlot(f, breath, "TimePlot");
    f.ScrollBar1 = make<QScrollBar>(f, breath, "ScrollBar1");
    f.ScrollBar1->setOrientation(Qt::Horizontal);
    windowButtons(f, breath, "Breath",
                  {&f.fullRecordingRadioBtnBreath, &f.oneHourRadioBtnBreath, &f.thirtyMinRadioBtnBreath, &f.tenMinRadioBtnBreath,
                   &f.fiveMinRadioBtnBreath, &f.twoMinRadioBtnBreath, &f.thirtySecRadioBtnBreath, &f.freeZoomingRadioBtnBreath});
    // The statistics of the breath view fill these labels.
    f.PmeanLabel = label(f, breath, "PmeanLabel");
    f.P95Label = label(f, breath, "P95Label", QStringLiteral("P95"));
    f.PresStat = newPlot(f, breath, "PresStat");
    f.Lmean = label(f, breath, "Lmean");
    f.LeakStat = newPlot(f, breath, "LeakStat");
    f.SpO2MeanLabel = label(f, breath, "SpO2MeanLabel");
    f.SpO2Stat = newPlot(f, breath, "SpO2Stat");
    f.SpO2Stat->setEnabled(false);
    f.SpO2Stat->hide();
    f.DurIndex_Label = label(f, breath, "DurIndex_Label");
    f.ARDI_Label = label(f, breath, "ARDI_Label");
    f.AHI_Label = label(f, breath, "AHI_Label");
    f.Oximetry_Label = label(f, breath, "Oximetry_Label");
    f.ODI_Label = label(f, breath, "ODI_Label");
    f.DesatDur_Label = label(f, breath, "DesatDur_Label");
    f.SpO2Min_Label = label(f, breath, "SpO2Min_Label");
    f.DEBUG_Label = label(f, breath, "DEBUG_Label");
    f.DEBUG_Label->hide();
}

// Start ranges: the time axes show the coming day until data are loaded.
void setStartRanges(TMainForm &f)
{
    const double now = platform::DateTime::now();
    for (Tsp_XYPlot *p : {f.sp_XYPlot4, f.sp_XYPlot5, f.AHIPlot, f.PresPlot})
        p->bottomAxis().setMinMax(now, now + 1);
    f.sp_XYPlot4->leftAxis().setMinMax(0, 20);
    f.sp_XYPlot4->leftAxis().setTickCount(5);
    f.sp_XYPlot5->leftAxis().setMinMax(0, 24);
    f.AHIPlot->leftAxis().setMinMax(0, 35);
}

} // namespace

namespace {

// The breath graphs, their scroll bar and buttons, and the statistics under them.
void layOutBreathGraphs(TMainForm &f, bool spo2)
{
    using graphviews::controlSize;
    using graphviews::placeControl;
    const QList<QRadioButton *> buttons{f.fullRecordingRadioBtnBreath, f.oneHourRadioBtnBreath, f.thirtyMinRadioBtnBreath,
                                        f.tenMinRadioBtnBreath,        f.fiveMinRadioBtnBreath, f.twoMinRadioBtnBreath,
                                        f.thirtySecRadioBtnBreath,     f.freeZoomingRadioBtnBreath};
    const QList<QLabel *> texts{f.DurIndex_Label, f.ARDI_Label, f.AHI_Label, f.Oximetry_Label, f.ODI_Label, f.DesatDur_Label, f.SpO2Min_Label};
    MainLayout::DetailedGraphsSizes own;
    own.timeLabel = controlSize(f.TimeLabel);
    own.scrollBar = controlSize(f.ScrollBar1);
    for (QRadioButton *b : buttons)
        own.buttons << controlSize(b);
    own.pmean = controlSize(f.PmeanLabel);
    own.p95 = controlSize(f.P95Label);
    own.lmean = controlSize(f.Lmean);
    own.spo2Mean = controlSize(f.SpO2MeanLabel);
    for (QLabel *l : texts)
        own.texts << controlSize(l);

    const QSize room = shell::PageScroll::laidOut(f.DetGraphs)->contentsRect().size();
    const MainLayout::DetailedGraphs g = MainLayout::detailedGraphsPage(room, own, spo2, {});
    const std::pair<QWidget *, QRect> placed[] = {
        {f.PresPlot, g.pressure}, {f.TimeLabel, g.timeLabel}, {f.LeakPlot, g.leak}, {f.BreaPlot, g.breath},
        {f.TimePlot, g.timePlot}, {f.ScrollBar1, g.scrollBar}, {f.PmeanLabel, g.pmean}, {f.P95Label, g.p95},
        {f.PresStat, g.presStat}, {f.Lmean, g.lmean},         {f.LeakStat, g.leakStat}};
    for (const auto &[w, r] : placed)
        placeControl(w, r);
    for (qsizetype i = 0; i < buttons.size(); ++i)
        placeControl(buttons[i], g.buttons[i]);
    for (qsizetype i = 0; i < texts.size(); ++i)
        placeControl(texts[i], g.texts[i]);
    if (spo2) {
        placeControl(f.SpO2Plot, g.spo2);
        placeControl(f.SpO2MeanLabel, g.spo2Mean);
        placeControl(f.SpO2Stat, g.spo2Stat);
        graphviews::setHistogramPen(f.SpO2Stat);
    }
}

} // namespace

void TMainForm::buildLayoutControls()
{
    TMainForm &f = *this;
    setMinimumSize(MainLayout::kMinimumWidth, MainLayout::kMinimumHeight);
    buildCalendarPage(f);
    Tabserv->buildControls();
    DetailMEM->buildControls();
    buildGraphsPage(f);
    DataSum->buildControls();
    Tabpat->buildControls();
    setStartRanges(f);

    // Each page lays itself out again when the room for its controls changes.
    for (QWidget *page : std::initializer_list<QWidget *>{Tabuse, DetailMEM, Graphs, DetGraphs})
        shell::PageScroll::contentOf(page)->installEventFilter(this);
}

void TMainForm::layoutModelFlags(bool &capabilityE, bool &capabilityF, bool &capabilityH, bool &noAhi, bool &tidalVolume) const
{
    // The model of the loaded data; all clear before data are loaded.
    capabilityE = capabilityFlags.hasPressureAndLeak;
    capabilityF = capabilityFlags.hasAhiSingleValue;
    capabilityH = capabilityFlags.hasAhi;
    noAhi = loadedDataSet.model().recordsNoAhi();
    tidalVolume = loadedDataSet.model().hasTidalVolume;
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        const auto room = [](QWidget *page) { return shell::PageScroll::contentOf(page); };
        if (watched == room(Tabuse) || watched == room(DetailMEM) || watched == Graphs
                 || watched == room(DetGraphs))
            FormResize(watched);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::applyPlacements(const QHash<QString, QRect> &placements)
{
    for (auto it = placements.cbegin(); it != placements.cend(); ++it)
        if (QWidget *w = layoutControls.value(it.key()))
            if (w->geometry() != it.value())
                w->setGeometry(it.value());
}

void TMainForm::FormResize(QObject *)
{
    if (layoutControls.isEmpty())
        return;
    MainLayout::Flags flags;
    layoutModelFlags(flags.capabilityE, flags.capabilityF, flags.capabilityH, flags.noAhi, flags.tidalVolume);
    flags.detailSpO2 = DetailMEM->RealTimeSpO2Plot->isEnabled();
    flags.breathSpO2 = SpO2Plot->isEnabled();
    // Font sizes first: the sizes below are measured in them.
    const int base = MainLayout::kBaseFontSize;
    for (QWidget *w : std::initializer_list<QWidget *>{Label1Stat, Label3Stat, Label4Stat, noOfEpisodesLabel, averageDurationLabel,
                                                       averageUsageLabel, averageMaskOffLabel, meanAHILabel, daysOfUsageLabel,
                                                       Labelx5, Labelx4, dateLabelAHIPlot, Labely5, Labely4, legendmask,
                                                       legenddevice, MinTreatmentPerDay})
        setFontSize(w, base);
    for (QWidget *w : std::initializer_list<QWidget *>{CompDateStart, CompDateEnd, ResetButton})
        setFontSize(w, base + 1);
    for (QWidget *w : std::initializer_list<QWidget *>{DataLabel, AuLabel, UseTimeLabel, PresLabel, AHIPlotLabel, SernbLabel, Labelpat})
        setFontSize(w, base + 3);
    // The box captions grow; every label and field inside keeps the base size.
    Tabpat->setFontSizes(base, base + 3, base + 6);

    // One row height for every statistics caption and value.
    const QList<QLabel *> statistics{Label1Stat, Label3Stat, Label4Stat, noOfEpisodesLabel, averageDurationLabel,
                                     averageUsageLabel, averageMaskOffLabel, meanAHILabel, daysOfUsageLabel};
    QStringList statisticsTexts;
    for (QLabel *l : statistics)
        statisticsTexts << l->text();
    const int statisticsRow = RowTextLabel::rowHeightFor(Label3Stat->font(), statisticsTexts);
    for (QLabel *l : statistics)
        static_cast<RowTextLabel *>(l)->setRowHeight(statisticsRow);
    MainLayout::Sizes own = ownSizes(*this);
    own.insert(QStringLiteral("statisticsRow"), QSize(0, statisticsRow));

    // Toolbar identity strip: at least the widths of the stored layout, wider for a longer text.
    SernbLabel->setMinimumWidth(SernbLabel->fontMetrics().horizontalAdvance(QStringLiteral("X999999-")) + 20);
    Labelpat->setMinimumWidth(230);
    SernbLabel->setContentsMargins(5, 0, 0, 0);
    Labelpat->setContentsMargins(5, 0, 0, 0);

    // Calendar page.
    const QWidget *calendar = shell::PageScroll::laidOut(Tabuse);
    applyPlacements(MainLayout::calendarPage(calendar->contentsRect().size(), calendar->size(), own, flags.capabilityH));
    // The time axes end before their captions, which would otherwise stand on the field and the axis line.
    for (auto [plot, caption] : {std::pair{sp_XYPlot5, Labelx5}, std::pair{sp_XYPlot4, Labelx4}, std::pair{AHIPlot, dateLabelAHIPlot}})
        plot->rightAxis().setMargin(plot->x() + plot->width() - caption->x() + MainLayout::kCaptionGap);
    applyPlacements(MainLayout::calendarLegend(own));
    {
        const QRect reset = ResetButton->geometry();
        int width = 0, height = 0;
        for (QLabel *l : {legendmask, legenddevice, MinTreatmentPerDay}) {
            width = std::max(width, l->x() + l->width() + 2);
            height = std::max(height, l->y() + l->height());
        }
        PanelLegendCal->setGeometry(reset.x() + reset.width() + 30, 5, width, height);
    }
    setPlotLook(AHIPlot, flags.capabilityH);
    if (PlotSeries *lines = seriesOf(AHIPlot, QStringLiteral("AHILines")))
        lines->setActive(flags.capabilityH);
    AHIPlotLabel->setEnabled(flags.capabilityH);
    dateLabelAHIPlot->setEnabled(flags.capabilityH);

    Tabserv->layOut();

    DetailMEM->layOut();

    // Graphs page and its two inner pages.
    const MainLayout::GraphsPage graphs = MainLayout::graphsPage(Graphs->contentsRect().size());
    graphviews::placeControl(TreeView1, graphs.tree);
    graphviews::placeControl(PageControl2, graphs.pageControl);
    layOutBreathGraphs(*this, flags.breathSpO2);
    DataSum->layOut();

    // Owner-drawn tabs on both page controls.
    installOwnerDrawnTabs();
}
