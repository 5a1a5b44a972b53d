// The main window's pages and their controls, and the two layout passes that place them.
#include <QApplication>
#include <QCheckBox>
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
#include <QTableWidget>
#include <QTreeWidget>

#include "platform/ColorButton.h"
#include "platform/core/DateTime.h"
#include "platform/plot/PlotSeries.h"
#include "platform/plot/Tsp_XYPlot.h"
#include "shell/MainForm.h"
#include "shell/RowTextLabel.h"
#include "shell/core/MainLayout.h"

namespace {

// The stored layout keeps the window at least this large.
constexpr int kMinimumWidth = 780;
constexpr int kMinimumHeight = 580;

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
    sizes.insert(QStringLiteral("PanelLegend"), QSize(0, 20));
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

} // namespace

void TMainForm::buildLayoutControls()
{
    TMainForm &f = *this;
    setMinimumSize(kMinimumWidth, kMinimumHeight);

    // Calendar page.
    DataLabel = label(f, Tabuse, "DataLabel", QStringLiteral("Data from"));
    AuLabel = label(f, Tabuse, "AuLabel", QStringLiteral("to"));
    layoutControls.insert(QStringLiteral("CompDateStart"), CompDateStart);
    layoutControls.insert(QStringLiteral("CompDateEnd"), CompDateEnd);
    CompDateStart->setCalendarPopup(true);
    CompDateEnd->setCalendarPopup(true);
    ResetButton = make<platform::ColorButton>(f, Tabuse, "ResetButton");
    ResetButton->setText(QStringLiteral("Reset"));
    for (auto [member, name] : {std::pair{&Label1Stat, "Label1Stat"}, {&Label3Stat, "Label3Stat"}, {&Label4Stat, "Label4Stat"},
                                {&noOfEpisodesLabel, "noOfEpisodesLabel"}, {&averageDurationLabel, "averageDurationLabel"},
                                {&averageUsageLabel, "averageUsageLabel"}, {&averageMaskOffLabel, "averageMaskOffLabel"},
                                {&meanAHILabel, "meanAHILabel"}, {&daysOfUsageLabel, "daysOfUsageLabel"}}) {
        // Captions and values share one row height, so each value stands on its caption's row.
        *member = make<RowTextLabel>(f, Tabuse, name);
        (*member)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    QPalette red = daysOfUsageLabel->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    daysOfUsageLabel->setPalette(red);
    UseTimeLabel = label(f, Tabuse, "UseTimeLabel", QStringLiteral("Usage"));
    PresLabel = label(f, Tabuse, "PresLabel", QStringLiteral("Pressure"));
    AHIPlotLabel = label(f, Tabuse, "AHIPlotLabel", QStringLiteral("AHI"));
    sp_XYPlot5 = newPlot(f, Tabuse, "sp_XYPlot5");
    sp_XYPlot4 = newPlot(f, Tabuse, "sp_XYPlot4");
    AHIPlot = newPlot(f, Tabuse, "AHIPlot");
    Labelx5 = label(f, Tabuse, "Labelx5", QStringLiteral("Date"));
    Labelx4 = label(f, Tabuse, "Labelx4", QStringLiteral("Date"));
    dateLabelAHIPlot = label(f, Tabuse, "dateLabelAHIPlot", QStringLiteral("Date"));
    Labely5 = label(f, Tabuse, "Labely5", QStringLiteral("Hours"));
    Labely4 = label(f, Tabuse, "Labely4", QStringLiteral("Pressure"));
    PanelLegendCal = make<QWidget>(f, Tabuse, "PanelLegendCal");
    legendmask = label(f, PanelLegendCal, "legendmask", QStringLiteral("__ Mask on"));
    legenddevice = label(f, PanelLegendCal, "legenddevice", QStringLiteral("__ Device on"));
    MinTreatmentPerDay = label(f, PanelLegendCal, "MinTreatmentPerDay", QStringLiteral("__ Minimum treatment per day"));

    // Usage profile page.
    CompGrid = make<QTableWidget>(f, Tabserv, "CompGrid");
    CompGrid->setColumnCount(4);
    CompGrid->verticalHeader()->hide();
    CompGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PanelLegend = make<QWidget>(f, Tabserv, "PanelLegend");
    for (QLabel *l : {LabelOrange, LabelGreen, LabelRed}) {
        const bool visible = !l->isHidden();
        l->setParent(PanelLegend);
        l->setVisible(visible);
        layoutControls.insert(l->objectName(), l);
    }

    // Detail page.
    TreeView2 = make<QTreeWidget>(f, DetailMEM, "TreeView2");
    TreeView2->setHeaderHidden(true);
    TreeView2->move(5, 15);
    RealTimePresPlot = newPlot(f, DetailMEM, "RealTimePresPlot");
    RealTimeFlowPlot = newPlot(f, DetailMEM, "RealTimeFlowPlot");
    RealTimeLeakPlot = newPlot(f, DetailMEM, "RealTimeLeakPlot");
    RealTimeSpO2Plot = newPlot(f, DetailMEM, "RealTimeSpO2Plot");
    RealTimeSpO2Plot->setEnabled(false);
    RealTimeSpO2Plot->hide();
    LabelValuesT = label(f, DetailMEM, "LabelValuesT");
    ScrollBar2 = make<QScrollBar>(f, DetailMEM, "ScrollBar2");
    ScrollBar2->setOrientation(Qt::Horizontal);
    const QString windowTexts[] = {QStringLiteral("Full recording"), QStringLiteral("1 hour"), QStringLiteral("30 min"),
                                   QStringLiteral("10 min"), QStringLiteral("5 min"), QStringLiteral("2 min"),
                                   QStringLiteral("30 sec"), QStringLiteral("---")};
    QRadioButton **detailButtons[] = {&fullRecordingRadioBtnDetail, &oneHourRadioBtnDetail, &thirtyMinRadioBtnDetail,
                                      &tenMinRadioBtnDetail, &fiveMinRadioBtnDetail, &twoMinRadioBtnDetail,
                                      &thirtySecRadioBtnDetail, &freeZoomingRadioBtnDetail};
    const char *detailNames[] = {"fullRecordingRadioBtnDetail", "oneHourRadioBtnDetail", "thirtyMinRadioBtnDetail",
                                 "tenMinRadioBtnDetail", "fiveMinRadioBtnDetail", "twoMinRadioBtnDetail",
                                 "thirtySecRadioBtnDetail", "freeZoomingRadioBtnDetail"};
    for (int i = 0; i < 8; ++i)
        *detailButtons[i] = windowButton(f, DetailMEM, detailNames[i], windowTexts[i]);
    fullRecordingRadioBtnDetail->setChecked(true);
    DetailedSpO2MeanLabel = label(f, DetailMEM, "DetailedSpO2MeanLabel");
    DetailedSpO2Stat = newPlot(f, DetailMEM, "DetailedSpO2Stat");
    DetailedOximetry_Label = label(f, DetailMEM, "DetailedOximetry_Label");
    DetailedODI_Label = label(f, DetailMEM, "DetailedODI_Label");
    DetailedDesatDur_Label = label(f, DetailMEM, "DetailedDesatDur_Label");
    DetailedSpO2Min_Label = label(f, DetailMEM, "DetailedSpO2Min_Label");
    for (QWidget *w : std::initializer_list<QWidget *>{DetailedSpO2MeanLabel, DetailedSpO2Stat, DetailedOximetry_Label,
                                                       DetailedODI_Label, DetailedDesatDur_Label, DetailedSpO2Min_Label})
        w->hide();

    // Graphs page: the breath tree, and the inner page control with its tabs on the left.
    TreeView1 = make<QTreeWidget>(f, Graphs, "TreeView1");
    TreeView1->setHeaderHidden(true);
    layoutControls.insert(QStringLiteral("PageControl2"), PageControl2);
    PageControl2->setTabPosition(QTabWidget::West);
    PresPlot = newPlot(f, DetGraphs, "PresPlot");
    LeakPlot = newPlot(f, DetGraphs, "LeakPlot");
    BreaPlot = newPlot(f, DetGraphs, "BreaPlot");
    SpO2Plot = newPlot(f, DetGraphs, "SpO2Plot");
    SpO2Plot->setEnabled(false);
    SpO2Plot->hide();
    TimeLabel = label(f, DetGraphs, "TimeLabel");
    TimePlot = newPlot(f, DetGraphs, "TimePlot");
    ScrollBar1 = make<QScrollBar>(f, DetGraphs, "ScrollBar1");
    ScrollBar1->setOrientation(Qt::Horizontal);
    QRadioButton **breathButtons[] = {&fullRecordingRadioBtnBreath, &oneHourRadioBtnBreath, &thirtyMinRadioBtnBreath,
                                      &tenMinRadioBtnBreath, &fiveMinRadioBtnBreath, &twoMinRadioBtnBreath,
                                      &thirtySecRadioBtnBreath, &freeZoomingRadioBtnBreath};
    const char *breathNames[] = {"fullRecordingRadioBtnBreath", "oneHourRadioBtnBreath", "thirtyMinRadioBtnBreath",
                                 "tenMinRadioBtnBreath", "fiveMinRadioBtnBreath", "twoMinRadioBtnBreath",
                                 "thirtySecRadioBtnBreath", "freeZoomingRadioBtnBreath"};
    for (int i = 0; i < 8; ++i)
        *breathButtons[i] = windowButton(f, DetGraphs, breathNames[i], windowTexts[i]);
    fullRecordingRadioBtnBreath->setChecked(true);
    // The statistics of the breath view fill these labels.
    PmeanLabel = label(f, DetGraphs, "PmeanLabel");
    P95Label = label(f, DetGraphs, "P95Label", QStringLiteral("P95"));
    PresStat = newPlot(f, DetGraphs, "PresStat");
    Lmean = label(f, DetGraphs, "Lmean");
    LeakStat = newPlot(f, DetGraphs, "LeakStat");
    SpO2MeanLabel = label(f, DetGraphs, "SpO2MeanLabel");
    SpO2Stat = newPlot(f, DetGraphs, "SpO2Stat");
    SpO2Stat->setEnabled(false);
    SpO2Stat->hide();
    DurIndex_Label = label(f, DetGraphs, "DurIndex_Label");
    ARDI_Label = label(f, DetGraphs, "ARDI_Label");
    AHI_Label = label(f, DetGraphs, "AHI_Label");
    Oximetry_Label = label(f, DetGraphs, "Oximetry_Label");
    ODI_Label = label(f, DetGraphs, "ODI_Label");
    DesatDur_Label = label(f, DetGraphs, "DesatDur_Label");
    SpO2Min_Label = label(f, DetGraphs, "SpO2Min_Label");
    DEBUG_Label = label(f, DetGraphs, "DEBUG_Label");
    DEBUG_Label->hide();
    StringGrid1 = make<QTableWidget>(f, DataSum, "StringGrid1");
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QCheckBox **switches[] = {&RChk, &LChk, &P95Chk, &P90Chk, &P85Chk, &P80Chk, &ARDIChk, &AHIChk};
    const char *switchNames[] = {"RChk", "LChk", "P95Chk", "P90Chk", "P85Chk", "P80Chk", "ARDIChk", "AHIChk"};
    const char *switchTexts[] = {"R", "L", "P95", "P90", "P85", "P80", "ARDI", "AHI"};
    for (int i = 0; i < 8; ++i) {
        *switches[i] = make<QCheckBox>(f, DataSum, switchNames[i]);
        (*switches[i])->setText(QLatin1String(switchTexts[i]));
        (*switches[i])->setChecked(true);
    }

    // Patient tab: the panel fills the tab; boxes hold row panels that hold the fields.
    layoutControls.insert(QStringLiteral("PatientPanel"), PatientPanel);
    auto box = [&](const char *name, const QString &caption, const QString &hint) {
        QGroupBox *g = make<QGroupBox>(f, PatientPanel, name);
        g->setTitle(caption);
        g->setToolTip(hint);
        return g;
    };
    GBoxPatientId = box("GBoxPatientId", QStringLiteral("Patient Identification"), QStringLiteral("Enter Patient identification"));
    GBoxAdminInfo = box("GBoxAdminInfo", QStringLiteral("Administrative Information"), QStringLiteral("Enter Administrative information"));
    GBoxDevice = box("GBoxDevice", QStringLiteral("Pelora  Information"), QStringLiteral("Enter Device Information"));
    GroupBoxNotes = box("GroupBoxNotes", QStringLiteral("Notes"), QStringLiteral("Enter Notes that will appear in the Report"));
    auto row = [&](QWidget **member, QGroupBox *owner, const char *name) { *member = make<QWidget>(f, owner, name); };
    row(&Panel1, GBoxPatientId, "Panel1");
    row(&Panel2, GBoxPatientId, "Panel2");
    row(&Panel3, GBoxPatientId, "Panel3");
    row(&Panel4, GBoxPatientId, "Panel4");
    row(&Panel5, GBoxPatientId, "Panel5");
    row(&Panel8, GBoxAdminInfo, "Panel8");
    row(&Panel9, GBoxAdminInfo, "Panel9");
    row(&Panel10, GBoxAdminInfo, "Panel10");
    row(&firmLabPanel, GBoxDevice, "firmLabPanel");
    auto fieldLabel = [&](QLabel **member, QWidget *owner, const char *name, const QString &text) {
        *member = label(f, owner, name, text);
        (*member)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    };
    auto edit = [&](QLineEdit **member, QWidget *owner, const char *name) { *member = make<QLineEdit>(f, owner, name); };
    fieldLabel(&NameLabel, Panel1, "NameLabel", QStringLiteral("Name"));
    edit(&NameEdit, Panel1, "NameEdit");
    fieldLabel(&FirstnameLabel, Panel1, "FirstnameLabel", QStringLiteral("Firstname"));
    edit(&FirstNameEdit, Panel1, "FirstNameEdit");
    fieldLabel(&SexLabel, Panel1, "SexLabel", QStringLiteral("Sex"));
    SexEdit = make<QComboBox>(f, Panel1, "SexEdit");
    SexEdit->addItems({QString(), QStringLiteral("M"), QStringLiteral("F")});
    fieldLabel(&BirthDateLabel, Panel2, "BirthDateLabel", QStringLiteral("BirthDate"));
    BirthDateLabel->setToolTip(QStringLiteral("dd/mm/aaaa"));
    DateTimePickerBirthDate = make<QDateEdit>(f, Panel2, "DateTimePickerBirthDate");
    // 1 January 1900 marks "no birth date" and shows as an empty field.
    DateTimePickerBirthDate->setMinimumDate(QDate(1900, 1, 1));
    DateTimePickerBirthDate->setSpecialValueText(QStringLiteral(" "));
    DateTimePickerBirthDate->setDate(QDate(1900, 1, 1));
    fieldLabel(&AgeLabel, Panel2, "AgeLabel", QStringLiteral("Age"));
    edit(&AgeEdit, Panel2, "AgeEdit");
    AgeEdit->setToolTip(QStringLiteral("Enter number"));
    fieldLabel(&SSNumberLabel, Panel2, "SSNumberLabel", QStringLiteral("SS Nb"));
    edit(&SSNBEdit, Panel2, "SSNBEdit");
    fieldLabel(&AdressLabel, Panel3, "AdressLabel", QStringLiteral("Address"));
    edit(&AdressEdit, Panel3, "AdressEdit");
    fieldLabel(&CityLabel, Panel3, "CityLabel", QStringLiteral("City"));
    edit(&CityEdit, Panel3, "CityEdit");
    fieldLabel(&Phone1Label, Panel4, "Phone1Label", QStringLiteral("Phone1"));
    edit(&Phone1Edit, Panel4, "Phone1Edit");
    fieldLabel(&Phone2Label, Panel4, "Phone2Label", QStringLiteral("Phone2"));
    edit(&Phone2Edit, Panel4, "Phone2Edit");
    fieldLabel(&HeightLabel, Panel5, "HeightLabel", QStringLiteral("Height (cm)"));
    edit(&HeightEdit, Panel5, "HeightEdit");
    fieldLabel(&WeightLabel, Panel5, "WeightLabel", QStringLiteral("Weight (Kg)"));
    edit(&WeightEdit, Panel5, "WeightEdit");
    fieldLabel(&IMCLabel, Panel5, "IMCLabel", QStringLiteral("BMI"));
    edit(&IMCEdit, Panel5, "IMCEdit");
    IMCEdit->setReadOnly(true);
    IMCEdit->setToolTip(QStringLiteral("Enter Height and Weight to obtain BMI "));
    fieldLabel(&iNSLabel, Panel8, "iNSLabel", QStringLiteral("Insurance"));
    edit(&InsEdit, Panel8, "InsEdit");
    fieldLabel(&InsNbLabel, Panel8, "InsNbLabel", QStringLiteral("Ins Nb"));
    edit(&InsNbEdit, Panel8, "InsNbEdit");
    fieldLabel(&PhyLabel, Panel9, "PhyLabel", QStringLiteral("Physician"));
    edit(&PhyEdit, Panel9, "PhyEdit");
    fieldLabel(&HospitalLabel, Panel9, "HospitalLabel", QStringLiteral("Hospital"));
    edit(&HosEdit, Panel9, "HosEdit");
    fieldLabel(&EmployLabel, Panel10, "EmployLabel", QStringLiteral("Employer"));
    edit(&EmployEdit, Panel10, "EmployEdit");
    fieldLabel(&AdmNotesLabel, Panel10, "AdmNotesLabel", QStringLiteral("Adm Notes"));
    edit(&AdmNotesEdit, Panel10, "AdmNotesEdit");
    fieldLabel(&FirmwareLabel, firmLabPanel, "FirmwareLabel", QStringLiteral("Firmware"));
    edit(&FirmwareEdit, firmLabPanel, "FirmwareEdit");
    FirmwareEdit->setReadOnly(true);
    fieldLabel(&MaskLabel, firmLabPanel, "MaskLabel", QStringLiteral("Mask"));
    edit(&MaskEdit, firmLabPanel, "MaskEdit");
    MaskEdit->setToolTip(QStringLiteral("specify the mask"));
    fieldLabel(&SerialLabel, firmLabPanel, "SerialLabel", QStringLiteral("Serial Nb"));
    edit(&SerialNbEdit, firmLabPanel, "SerialNbEdit");
    for (QLineEdit *e : {FirmwareEdit, SerialNbEdit})
        e->setToolTip(QStringLiteral("The sourcefield data of this field is readonly"));
    NotesMemo = make<QPlainTextEdit>(f, GroupBoxNotes, "NotesMemo");
    NotesMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    NotesMemo->setToolTip(QStringLiteral("Enter information , it will appear in the report"));

    // Start ranges: the time axes show the coming day until data are loaded.
    const double now = platform::DateTime::now();
    for (Tsp_XYPlot *p : {sp_XYPlot4, sp_XYPlot5, AHIPlot, RealTimePresPlot, PresPlot})
        p->bottomAxis().setMinMax(now, now + 1);
    sp_XYPlot4->leftAxis().setMinMax(0, 20);
    sp_XYPlot4->leftAxis().setTickCount(5);
    sp_XYPlot5->leftAxis().setMinMax(0, 24);
    AHIPlot->leftAxis().setMinMax(0, 35);

    // Each page lays itself out again when its size changes.
    for (QWidget *page : {Tabpat, PatientPanel, Tabuse, Tabserv, DetailMEM, Graphs, DetGraphs, DataSum})
        page->installEventFilter(this);
    // The usage profile's columns follow its client width, also when a scroll bar comes or goes.
    CompGrid->viewport()->installEventFilter(this);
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
        if (CompGrid && watched == CompGrid->viewport())
            sizeUsageProfileColumns();
        else if (watched == Tabpat)
            PatientPanel->setGeometry(Tabpat->rect());
        else if (watched == PatientPanel)
            PatientPanelResize(PatientPanel);
        else if (watched == Tabuse || watched == Tabserv || watched == DetailMEM || watched == Graphs || watched == DetGraphs
                 || watched == DataSum)
            FormResize(watched);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::sizeUsageProfileColumns()
{
    if (!CompGrid)
        return;
    MainLayout::Flags flags;
    layoutModelFlags(flags.capabilityE, flags.capabilityF, flags.capabilityH, flags.noAhi, flags.tidalVolume);
    // A grid not yet shown has not laid out its viewport: its client width then comes from its own.
    int clientWidth = CompGrid->viewport()->width();
    if (!CompGrid->isVisible() || CompGrid->viewport()->testAttribute(Qt::WA_PendingResizeEvent)) {
        clientWidth = CompGrid->width() - 2 * CompGrid->frameWidth();
        if (CompGrid->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
            clientWidth -= CompGrid->verticalScrollBar()->sizeHint().width();
    }
    MainLayout::Sizes own;
    for (QLabel *l : {LabelOrange, LabelGreen, LabelRed})
        own.insert(l->objectName(), l->sizeHint());
    own.insert(QStringLiteral("PanelLegend"), QSize(0, 20));
    const MainLayout::UsageProfile u = MainLayout::usageProfilePage(Tabserv->size(), clientWidth, own, flags);
    applyPlacements(u.placements);
    for (int c = 0; c < u.columnWidths.size() && c < CompGrid->columnCount(); ++c)
        if (CompGrid->columnWidth(c) != std::max(0, u.columnWidths[c]))
            CompGrid->setColumnWidth(c, std::max(0, u.columnWidths[c]));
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
    applyPlacements(MainLayout::calendarPage(Tabuse->contentsRect().size(), Tabuse->size(), own, flags.capabilityH));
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

    // Usage profile page.
    {
        const QRect grid = MainLayout::usageProfileGrid(Tabserv->size());
        CompGrid->setGeometry(grid);
        setFontSize(CompGrid, MainLayout::kBaseFontSize);
        sizeUsageProfileColumns();
    }

    // Detail page.
    {
        const MainLayout::DetailPage d = MainLayout::detailPage(DetailMEM->contentsRect().size(), TreeView2->x(), own, flags, {});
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
        const MainLayout::DetailedGraphs g = MainLayout::detailedGraphsPage(DetGraphs->contentsRect().size(), own, flags.breathSpO2, {});
        applyPlacements(g.placements);
        if (flags.breathSpO2)
            setHistogramPen(SpO2Stat, SpO2Stat->width());
    }
    applyPlacements(MainLayout::dataSummaryPage(DataSum->contentsRect().size(), own));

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
