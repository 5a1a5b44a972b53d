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
#include "analysis/UsageProfilePage.h"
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

// The bars of a histogram are as wide as a column of its bottom axis.
void setHistogramPen(Tsp_XYPlot *histogram, int columnWidth)
{
    const int width = MainLayout::penWidth(columnWidth, {histogram->bottomAxis().min(), histogram->bottomAxis().max()});
    if (PlotSeries *bars = seriesOf(histogram, QStringLiteral("SpO2StatLine")))
        bars->setLineWidth(width);
    histogram->setProperty("seriesPenWidth", width);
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
    for (auto it = form.layoutControls.cbegin(); it != form.layoutControls.cend(); ++it) {
        QWidget *w = it.value();
        QSize s = w->sizeHint();
        if (qobject_cast<QLabel *>(w)) {
            // An empty label still takes one line.
            s.setHeight(std::max(s.height(), w->fontMetrics().height() + 2));
            s.setWidth(std::max(s.width(), 0));
        }
        if (!s.isValid())
            s = w->size();
        sizes.insert(it.key(), s);
    }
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

// The texts of the window-length buttons of the detail and breath views.
const QString kWindowTexts[] = {QStringLiteral("Full recording"), QStringLiteral("1 hour"), QStringLiteral("30 min"),
                                QStringLiteral("10 min"), QStringLiteral("5 min"), QStringLiteral("2 min"),
                                QStringLiteral("30 sec"), QStringLiteral("---")};

// The eight window-length buttons of a view, named <length>RadioBtn<view>; the first is checked.
void windowButtons(TMainForm &f, QWidget *page, const char *view, const std::array<QRadioButton **, 8> &members)
{
    static const char *const lengths[] = {"fullRecording", "oneHour", "thirtyMin", "tenMin", "fiveMin", "twoMin", "thirtySec", "freeZooming"};
    for (int i = 0; i < 8; ++i) {
        const QByteArray name = QByteArray(lengths[i]) + "RadioBtn" + view;
        *members[size_t(i)] = windowButton(f, page, name.constData(), kWindowTexts[i]);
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

// Detail page: the session tree, the four plots, the scroll bar, the window-length buttons
// and the oximetry panel, hidden until oximetry data come.
void buildDetailPage(TMainForm &f)
{
    QWidget *page = shell::PageScroll::contentOf(f.DetailMEM);
    f.TreeView2 = sessionTree(f, page, "TreeView2");
    f.TreeView2->move(5, 15);
    f.RealTimePresPlot = newPlot(f, page, "RealTimePresPlot");
    f.RealTimeFlowPlot = newPlot(f, page, "RealTimeFlowPlot");
    f.RealTimeLeakPlot = newPlot(f, page, "RealTimeLeakPlot");
    f.RealTimeSpO2Plot = newPlot(f, page, "RealTimeSpO2Plot");
    f.RealTimeSpO2Plot->setEnabled(false);
    f.RealTimeSpO2Plot->hide();
    f.LabelValuesT = label(f, page, "LabelValuesT");
    f.ScrollBar2 = make<QScrollBar>(f, page, "ScrollBar2");
    f.ScrollBar2->setOrientation(Qt::Horizontal);
    windowButtons(f, page, "Detail",
                  {&f.fullRecordingRadioBtnDetail, &f.oneHourRadioBtnDetail, &f.thirtyMinRadioBtnDetail, &f.tenMinRadioBtnDetail,
                   &f.fiveMinRadioBtnDetail, &f.twoMinRadioBtnDetail, &f.thirtySecRadioBtnDetail, &f.freeZoomingRadioBtnDetail});
    f.DetailedSpO2MeanLabel = label(f, page, "DetailedSpO2MeanLabel");
    f.DetailedSpO2Stat = newPlot(f, page, "DetailedSpO2Stat");
    f.DetailedOximetry_Label = label(f, page, "DetailedOximetry_Label");
    f.DetailedODI_Label = label(f, page, "DetailedODI_Label");
    f.DetailedDesatDur_Label = label(f, page, "DetailedDesatDur_Label");
    f.DetailedSpO2Min_Label = label(f, page, "DetailedSpO2Min_Label");
    for (QWidget *w : std::initializer_list<QWidget *>{f.DetailedSpO2MeanLabel, f.DetailedSpO2Stat, f.DetailedOximetry_Label,
                                                       f.DetailedODI_Label, f.DetailedDesatDur_Label, f.DetailedSpO2Min_Label})
        w->hide();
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

// Patient tab: the panel fills the tab; boxes hold row panels that hold the fields.
void buildPatientBoxes(TMainForm &f)
{
    f.layoutControls.insert(QStringLiteral("PatientPanel"), f.PatientPanel);
    auto box = [&](const char *name, const QString &caption, const QString &hint) {
        QGroupBox *g = make<QGroupBox>(f, f.PatientPanel, name);
        g->setTitle(caption);
        g->setToolTip(hint);
        return g;
    };
    f.GBoxPatientId = box("GBoxPatientId", QStringLiteral("Patient Identification"), QStringLiteral("Enter Patient identification"));
    f.GBoxAdminInfo = box("GBoxAdminInfo", QStringLiteral("Administrative Information"), QStringLiteral("Enter Administrative information"));
    f.GBoxDevice = box("GBoxDevice", QStringLiteral("Pelora  Information"), QStringLiteral("Enter Device Information"));
    f.GroupBoxNotes = box("GroupBoxNotes", QStringLiteral("Notes"), QStringLiteral("Enter Notes that will appear in the Report"));
    auto row = [&](QWidget **member, QGroupBox *owner, const char *name) { *member = make<QWidget>(f, owner, name); };
    row(&f.Panel1, f.GBoxPatientId, "Panel1");
    row(&f.Panel2, f.GBoxPatientId, "Panel2");
    row(&f.Panel3, f.GBoxPatientId, "Panel3");
    row(&f.Panel4, f.GBoxPatientId, "Panel4");
    row(&f.Panel5, f.GBoxPatientId, "Panel5");
    row(&f.Panel8, f.GBoxAdminInfo, "Panel8");
    row(&f.Panel9, f.GBoxAdminInfo, "Panel9");
    row(&f.Panel10, f.GBoxAdminInfo, "Panel10");
    row(&f.firmLabPanel, f.GBoxDevice, "firmLabPanel");
}

// The patient's fields, each with its caption, row by row; the notes under them.
void buildPatientFields(TMainForm &f)
{
    auto fieldLabel = [&](QLabel **member, QWidget *owner, const char *name, const QString &text) {
        *member = label(f, owner, name, text);
        (*member)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    };
    auto edit = [&](QLineEdit **member, QWidget *owner, const char *name) { *member = make<QLineEdit>(f, owner, name); };
    fieldLabel(&f.NameLabel, f.Panel1, "NameLabel", QStringLiteral("Name"));
    edit(&f.NameEdit, f.Panel1, "NameEdit");
    fieldLabel(&f.FirstnameLabel, f.Panel1, "FirstnameLabel", QStringLiteral("Firstname"));
    edit(&f.FirstNameEdit, f.Panel1, "FirstNameEdit");
    fieldLabel(&f.SexLabel, f.Panel1, "SexLabel", QStringLiteral("Sex"));
    f.SexEdit = make<QComboBox>(f, f.Panel1, "SexEdit");
    f.SexEdit->addItems({QString(), QStringLiteral("M"), QStringLiteral("F")});
    fieldLabel(&f.BirthDateLabel, f.Panel2, "BirthDateLabel", QStringLiteral("BirthDate"));
    f.BirthDateLabel->setToolTip(QStringLiteral("dd/mm/aaaa"));
    f.DateTimePickerBirthDate = make<QDateEdit>(f, f.Panel2, "DateTimePickerBirthDate");
    // 1 January 1900 marks "no birth date" and shows as an empty field.
    f.DateTimePickerBirthDate->setMinimumDate(QDate(1900, 1, 1));
    f.DateTimePickerBirthDate->setSpecialValueText(QStringLiteral(" "));
    f.DateTimePickerBirthDate->setDate(QDate(1900, 1, 1));
    fieldLabel(&f.AgeLabel, f.Panel2, "AgeLabel", QStringLiteral("Age"));
    edit(&f.AgeEdit, f.Panel2, "AgeEdit");
    f.AgeEdit->setToolTip(QStringLiteral("Enter number"));
    fieldLabel(&f.SSNumberLabel, f.Panel2, "SSNumberLabel", QStringLiteral("SS Nb"));
    edit(&f.SSNBEdit, f.Panel2, "SSNBEdit");
    fieldLabel(&f.AdressLabel, f.Panel3, "AdressLabel", QStringLiteral("Address"));
    edit(&f.AdressEdit, f.Panel3, "AdressEdit");
    fieldLabel(&f.CityLabel, f.Panel3, "CityLabel", QStringLiteral("City"));
    edit(&f.CityEdit, f.Panel3, "CityEdit");
    fieldLabel(&f.Phone1Label, f.Panel4, "Phone1Label", QStringLiteral("Phone1"));
    edit(&f.Phone1Edit, f.Panel4, "Phone1Edit");
    fieldLabel(&f.Phone2Label, f.Panel4, "Phone2Label", QStringLiteral("Phone2"));
    edit(&f.Phone2Edit, f.Panel4, "Phone2Edit");
    fieldLabel(&f.HeightLabel, f.Panel5, "HeightLabel", QStringLiteral("Height (cm)"));
    edit(&f.HeightEdit, f.Panel5, "HeightEdit");
    fieldLabel(&f.WeightLabel, f.Panel5, "WeightLabel", QStringLiteral("Weight (Kg)"));
    edit(&f.WeightEdit, f.Panel5, "WeightEdit");
    fieldLabel(&f.IMCLabel, f.Panel5, "IMCLabel", QStringLiteral("BMI"));
    edit(&f.IMCEdit, f.Panel5, "IMCEdit");
    f.IMCEdit->setReadOnly(true);
    f.IMCEdit->setToolTip(QStringLiteral("Enter Height and Weight to obtain BMI "));
    fieldLabel(&f.iNSLabel, f.Panel8, "iNSLabel", QStringLiteral("Insurance"));
    edit(&f.InsEdit, f.Panel8, "InsEdit");
    fieldLabel(&f.InsNbLabel, f.Panel8, "InsNbLabel", QStringLiteral("Ins Nb"));
    edit(&f.InsNbEdit, f.Panel8, "InsNbEdit");
    fieldLabel(&f.PhyLabel, f.Panel9, "PhyLabel", QStringLiteral("Physician"));
    edit(&f.PhyEdit, f.Panel9, "PhyEdit");
    fieldLabel(&f.HospitalLabel, f.Panel9, "HospitalLabel", QStringLiteral("Hospital"));
    edit(&f.HosEdit, f.Panel9, "HosEdit");
    fieldLabel(&f.EmployLabel, f.Panel10, "EmployLabel", QStringLiteral("Employer"));
    edit(&f.EmployEdit, f.Panel10, "EmployEdit");
    fieldLabel(&f.AdmNotesLabel, f.Panel10, "AdmNotesLabel", QStringLiteral("Adm Notes"));
    edit(&f.AdmNotesEdit, f.Panel10, "AdmNotesEdit");
    fieldLabel(&f.FirmwareLabel, f.firmLabPanel, "FirmwareLabel", QStringLiteral("Firmware"));
    edit(&f.FirmwareEdit, f.firmLabPanel, "FirmwareEdit");
    f.FirmwareEdit->setReadOnly(true);
    fieldLabel(&f.MaskLabel, f.firmLabPanel, "MaskLabel", QStringLiteral("Mask"));
    edit(&f.MaskEdit, f.firmLabPanel, "MaskEdit");
    f.MaskEdit->setToolTip(QStringLiteral("specify the mask"));
    fieldLabel(&f.SerialLabel, f.firmLabPanel, "SerialLabel", QStringLiteral("Serial Nb"));
    edit(&f.SerialNbEdit, f.firmLabPanel, "SerialNbEdit");
    for (QLineEdit *e : {f.FirmwareEdit, f.SerialNbEdit})
        e->setToolTip(QStringLiteral("The sourcefield data of this field is readonly"));
    f.NotesMemo = make<QPlainTextEdit>(f, f.GroupBoxNotes, "NotesMemo");
    f.NotesMemo->setTabChangesFocus(true); // Tab moves on, as in every field of the window
    f.NotesMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    f.NotesMemo->setToolTip(QStringLiteral("Enter information , it will appear in the report"));
}

// Start ranges: the time axes show the coming day until data are loaded.
void setStartRanges(TMainForm &f)
{
    const double now = platform::DateTime::now();
    for (Tsp_XYPlot *p : {f.sp_XYPlot4, f.sp_XYPlot5, f.AHIPlot, f.RealTimePresPlot, f.PresPlot})
        p->bottomAxis().setMinMax(now, now + 1);
    f.sp_XYPlot4->leftAxis().setMinMax(0, 20);
    f.sp_XYPlot4->leftAxis().setTickCount(5);
    f.sp_XYPlot5->leftAxis().setMinMax(0, 24);
    f.AHIPlot->leftAxis().setMinMax(0, 35);
}

} // namespace

void TMainForm::buildLayoutControls()
{
    TMainForm &f = *this;
    setMinimumSize(MainLayout::kMinimumWidth, MainLayout::kMinimumHeight);
    buildCalendarPage(f);
    Tabserv->buildControls();
    buildDetailPage(f);
    buildGraphsPage(f);
    DataSum->buildControls();
    buildPatientBoxes(f);
    buildPatientFields(f);
    setStartRanges(f);

    // Each page lays itself out again when the room for its controls changes.
    for (QWidget *page : {Tabpat, PatientPanel, Tabuse, DetailMEM, Graphs, DetGraphs})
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
        if (watched == room(Tabpat))
            PatientPanel->setGeometry(room(Tabpat)->rect());
        else if (watched == PatientPanel)
            PatientPanelResize(PatientPanel);
        else if (watched == room(Tabuse) || watched == room(DetailMEM) || watched == Graphs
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
    flags.detailSpO2 = RealTimeSpO2Plot->isEnabled();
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
    for (QGroupBox *g : {GBoxPatientId, GBoxAdminInfo, GBoxDevice, GroupBoxNotes}) {
        // The box caption grows; every label and field inside keeps the base size.
        setFontSize(g, base + 3);
        for (QWidget *child : g->findChildren<QWidget *>())
            setFontSize(child, base);
    }
    setFontSize(SexEdit, base + 6);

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

    // Detail page.
    {
        const QSize room = shell::PageScroll::laidOut(DetailMEM)->contentsRect().size();
        const MainLayout::DetailPage d = MainLayout::detailPage(room, TreeView2->x(), own, flags, {});
        applyPlacements(d.placements);
        // The four detail plots keep one field edge over their shared time axis.
        for (Tsp_XYPlot *p : {RealTimePresPlot, RealTimeFlowPlot, RealTimeLeakPlot, RealTimeSpO2Plot})
            p->leftAxis().setMargin(d.leakAxisMargin);
        if (flags.detailSpO2)
            setHistogramPen(DetailedSpO2Stat, DetailedSpO2Stat->width());
    }

    // Graphs page and its two inner pages.
    applyPlacements(MainLayout::graphsPage(Graphs->contentsRect().size()));
    {
        const QSize room = shell::PageScroll::laidOut(DetGraphs)->contentsRect().size();
        const MainLayout::DetailedGraphs g = MainLayout::detailedGraphsPage(room, own, flags.breathSpO2, {});
        applyPlacements(g.placements);
        if (flags.breathSpO2)
            setHistogramPen(SpO2Stat, SpO2Stat->width());
    }
    DataSum->layOut();

    // Owner-drawn tabs on both page controls.
    installOwnerDrawnTabs();
}

void TMainForm::PatientPanelResize(QObject *)
{
    if (layoutControls.isEmpty())
        return;
    applyPlacements(MainLayout::patientPanel(PatientPanel->size()));
    // A field too narrow for its text shows the text's start, not its end, unless it is being edited.
    for (QLineEdit *e : PatientPanel->findChildren<QLineEdit *>())
        if (!e->hasFocus() && e->cursorPosition() != 0)
            e->setCursorPosition(0);
}
