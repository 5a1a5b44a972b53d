/*
 * Builds the patient tab and keeps it in step with the patient record of the document, in both
 * directions. An edit is checked, put into a copy of the record and handed over by applyEdit; the
 * document's patientChanged signal leads back to showPatient, which refreshes the fields around
 * the one being typed in. m_editing tells the page's own edits from changes made elsewhere, and
 * m_pending holds the fields whose text is not yet a value. buildPanel has to run before
 * buildControls, and connectFields takes effect only once the controls exist. Before the record is
 * used, commitEdits takes a date still being typed and refuses what is left pending.
 */
#include "data/PatientPage.h"
#include "platform/NamedChild.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "data/core/Document.h"
#include "data/core/PatientRules.h"
#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "platform/core/InterfaceNumbers.h"
#include "platform/PageScroll.h"
#include "platform/TypedDateEdit.h"
#include "shell/core/TranslatedTexts.h"
#include "shell/core/TranslatedTextsTable.h"

namespace {

// A size already right is left alone, which saves a font change for the widget and its children. A
// font sized in pixels reports a point size of -1, so it differs and is given the point size.
void setFontSize(QWidget *w, int points)
{
    QFont f = w->font();
    if (f.pointSize() != points) {
        f.setPointSize(points);
        w->setFont(f);
    }
}

} // namespace

// The page keeps a reference to the document, which therefore has to outlive it. The signal may
// arrive before the controls are built; showPatient returns early in that case.
PatientPage::PatientPage(data::Document &document, shell::UiServices ui, QWidget *parent)
    : QWidget(parent), m_document(document), m_ui(std::move(ui))
{
    setObjectName(QStringLiteral("Tabpat"));
    connect(&m_document, &data::Document::patientChanged, this, [this] { patientChanged(); });
}

// The name is more than a label for debugging: retranslate finds the label by it, so it has to
// match the objectName in the table of translated texts.
QLabel *PatientPage::fieldLabel(QWidget *parent, const char *name, const QString &text)
{
    QLabel *l = platform::namedChild<QLabel>(parent, name);
    l->setText(text);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

// Has to run before buildControls, which puts the four group boxes into this panel. The panel sits
// in the scroll content, and eventFilter keeps it at the content's size.
void PatientPage::buildPanel()
{
    m_patientPanel = platform::namedChild<QWidget>(platform::PageScroll::contentOf(this), "PatientPanel");
}

// The English captions and hints are starting values that retranslate replaces by object name.
// Each new control also needs a row in places(), or layOut gives it no position, and an entry in
// controlsOf if it has a caption.
void PatientPage::buildControls()
{
    auto box = [&](const char *name, const QString &caption, const QString &hint) {
        QGroupBox *g = platform::namedChild<QGroupBox>(m_patientPanel, name);
        g->setTitle(caption);
        g->setToolTip(hint);
        return g;
    };
    m_patientIdBox = box("GBoxPatientId", QStringLiteral("Patient Identification"), QStringLiteral("Enter Patient identification"));
    m_adminInfoBox = box("GBoxAdminInfo", QStringLiteral("Administrative Information"), QStringLiteral("Enter Administrative information"));
    m_deviceBox = box("GBoxDevice", QStringLiteral("Pelora  Information"), QStringLiteral("Enter Device Information"));
    m_notesBox = box("GroupBoxNotes", QStringLiteral("Notes"), QStringLiteral("Enter Notes that will appear in the Report"));
    m_panel1 = platform::namedChild<QWidget>(m_patientIdBox, "Panel1");
    m_panel2 = platform::namedChild<QWidget>(m_patientIdBox, "Panel2");
    m_panel3 = platform::namedChild<QWidget>(m_patientIdBox, "Panel3");
    m_panel4 = platform::namedChild<QWidget>(m_patientIdBox, "Panel4");
    m_panel5 = platform::namedChild<QWidget>(m_patientIdBox, "Panel5");
    m_panel8 = platform::namedChild<QWidget>(m_adminInfoBox, "Panel8");
    m_panel9 = platform::namedChild<QWidget>(m_adminInfoBox, "Panel9");
    m_panel10 = platform::namedChild<QWidget>(m_adminInfoBox, "Panel10");
    m_firmLabPanel = platform::namedChild<QWidget>(m_deviceBox, "firmLabPanel");

    auto edit = [&](QWidget *owner, const char *name) { return platform::namedChild<QLineEdit>(owner, name); };
    m_nameLabel = fieldLabel(m_panel1, "NameLabel", QStringLiteral("Name"));
    m_nameEdit = edit(m_panel1, "NameEdit");
    m_firstnameLabel = fieldLabel(m_panel1, "FirstnameLabel", QStringLiteral("Firstname"));
    m_firstNameEdit = edit(m_panel1, "FirstNameEdit");
    m_sexLabel = fieldLabel(m_panel1, "SexLabel", QStringLiteral("Sex"));
    m_sexEdit = platform::namedChild<QComboBox>(m_panel1, "SexEdit");
    // The order is fixed by showPatient and sexChosen, which both read index 0 as not given, 1 as
    // male and 2 as female.
    m_sexEdit->addItems({QString(), QStringLiteral("M"), QStringLiteral("F")});
    m_birthDateLabel = fieldLabel(m_panel2, "BirthDateLabel", QStringLiteral("BirthDate"));
    m_birthDateLabel->setToolTip(QStringLiteral("dd/mm/aaaa"));
    m_birthDatePicker = platform::namedChild<platform::TypedDateEdit>(m_panel2, "DateTimePickerBirthDate");
    makeBirthDateField(*m_birthDatePicker);
    m_ageLabel = fieldLabel(m_panel2, "AgeLabel", QStringLiteral("Age"));
    m_ageEdit = edit(m_panel2, "AgeEdit");
    m_ageEdit->setToolTip(QStringLiteral("Enter number"));
    m_ssNumberLabel = fieldLabel(m_panel2, "SSNumberLabel", QStringLiteral("SS Nb"));
    m_ssnbEdit = edit(m_panel2, "SSNBEdit");
    m_adressLabel = fieldLabel(m_panel3, "AdressLabel", QStringLiteral("Address"));
    m_adressEdit = edit(m_panel3, "AdressEdit");
    m_cityLabel = fieldLabel(m_panel3, "CityLabel", QStringLiteral("City"));
    m_cityEdit = edit(m_panel3, "CityEdit");
    m_phone1Label = fieldLabel(m_panel4, "Phone1Label", QStringLiteral("Phone1"));
    m_phone1Edit = edit(m_panel4, "Phone1Edit");
    m_phone2Label = fieldLabel(m_panel4, "Phone2Label", QStringLiteral("Phone2"));
    m_phone2Edit = edit(m_panel4, "Phone2Edit");
    m_heightLabel = fieldLabel(m_panel5, "HeightLabel", QStringLiteral("Height (cm)"));
    m_heightEdit = edit(m_panel5, "HeightEdit");
    m_weightLabel = fieldLabel(m_panel5, "WeightLabel", QStringLiteral("Weight (Kg)"));
    m_weightEdit = edit(m_panel5, "WeightEdit");
    m_bmiLabel = fieldLabel(m_panel5, "IMCLabel", QStringLiteral("BMI"));
    m_bmiEdit = edit(m_panel5, "IMCEdit");
    // The BMI is derived from the record in showPatient and is not among the fields whose text is
    // written back.
    m_bmiEdit->setReadOnly(true);
    m_bmiEdit->setToolTip(QStringLiteral("Enter Height and Weight to obtain BMI "));
    m_insuranceLabel = fieldLabel(m_panel8, "iNSLabel", QStringLiteral("Insurance"));
    m_insEdit = edit(m_panel8, "InsEdit");
    m_insNbLabel = fieldLabel(m_panel8, "InsNbLabel", QStringLiteral("Ins Nb"));
    m_insNbEdit = edit(m_panel8, "InsNbEdit");
    m_phyLabel = fieldLabel(m_panel9, "PhyLabel", QStringLiteral("Physician"));
    m_phyEdit = edit(m_panel9, "PhyEdit");
    m_hospitalLabel = fieldLabel(m_panel9, "HospitalLabel", QStringLiteral("Hospital"));
    m_hosEdit = edit(m_panel9, "HosEdit");
    m_employLabel = fieldLabel(m_panel10, "EmployLabel", QStringLiteral("Employer"));
    m_employEdit = edit(m_panel10, "EmployEdit");
    m_admNotesLabel = fieldLabel(m_panel10, "AdmNotesLabel", QStringLiteral("Adm Notes"));
    m_admNotesEdit = edit(m_panel10, "AdmNotesEdit");
    m_firmwareLabel = fieldLabel(m_firmLabPanel, "FirmwareLabel", QStringLiteral("Firmware"));
    m_firmwareEdit = edit(m_firmLabPanel, "FirmwareEdit");
    m_firmwareEdit->setReadOnly(true);
    m_maskLabel = fieldLabel(m_firmLabPanel, "MaskLabel", QStringLiteral("Mask"));
    m_maskEdit = edit(m_firmLabPanel, "MaskEdit");
    m_maskEdit->setToolTip(QStringLiteral("specify the mask"));
    m_serialLabel = fieldLabel(m_firmLabPanel, "SerialLabel", QStringLiteral("Serial Nb"));
    m_serialNbEdit = edit(m_firmLabPanel, "SerialNbEdit");
    for (QLineEdit *e : {m_firmwareEdit, m_serialNbEdit})
        e->setToolTip(QStringLiteral("The sourcefield data of this field is readonly"));
    m_notesMemo = platform::namedChild<QPlainTextEdit>(m_notesBox, "NotesMemo");
    m_notesMemo->setTabChangesFocus(true); // Tab moves on, as in every field of the window
    m_notesMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_notesMemo->setToolTip(QStringLiteral("Enter information , it will appear in the report"));

    // The page lays itself out again when the room for its controls changes.
    for (QWidget *w : {platform::PageScroll::contentOf(this), m_patientPanel})
        w->installEventFilter(this);
}

// The box takes its caption size first because children inherit a group box's font; they are then
// set to the base size. findChildren searches all levels, so the fields inside the inner panels
// are reached too.
void PatientPage::setFontSizes(int base, int caption, int sexChoice)
{
    for (QGroupBox *g : {m_patientIdBox, m_adminInfoBox, m_deviceBox, m_notesBox}) {
        setFontSize(g, caption);
        // The sex choice keeps the size it takes below, rather than going to the base size and
        // back (each a new font for it and its children) at every layout.
        for (QWidget *child : g->findChildren<QWidget *>())
            if (child != m_sexEdit || m_sexEdit->font().pointSize() != sexChoice)
                setFontSize(child, base);
    }
    // Needed when the size is new: the loop has then set the choice to the base size. If it
    // already had sexChoice, the loop skipped it and this call changes nothing.
    setFontSize(m_sexEdit, sexChoice);
}

// A resize of the scroll content is copied to the panel, whose own resize event then comes through
// here and calls layOut. The events are only observed, and the base class decides what is
// returned.
bool PatientPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && m_patientPanel) {
        if (watched == platform::PageScroll::contentOf(this))
            m_patientPanel->setGeometry(platform::PageScroll::contentOf(this)->rect());
        else if (watched == m_patientPanel)
            layOut();
    }
    return QWidget::eventFilter(watched, event);
}

// Pairs each control with the member of MainLayout::PatientPanel that holds its rectangle, so
// layOut can place all of them in one loop. The pointers are read at the time of the call, so the
// controls have to exist by then.
QList<std::pair<QWidget *, QRect MainLayout::PatientPanel::*>> PatientPage::places() const
{
    using P = MainLayout::PatientPanel;
    return {{m_patientIdBox, &P::patientIdBox}, {m_adminInfoBox, &P::adminInfoBox}, {m_deviceBox, &P::deviceBox},
            {m_notesBox, &P::notesBox},         {m_panel1, &P::panel1},             {m_panel2, &P::panel2},
            {m_panel3, &P::panel3},             {m_panel4, &P::panel4},             {m_panel5, &P::panel5},
            {m_panel8, &P::panel8},             {m_panel9, &P::panel9},             {m_panel10, &P::panel10},
            {m_firmLabPanel, &P::firmLabPanel}, {m_nameLabel, &P::nameLabel},       {m_nameEdit, &P::nameEdit},
            {m_firstnameLabel, &P::firstnameLabel}, {m_firstNameEdit, &P::firstNameEdit}, {m_sexLabel, &P::sexLabel},
            {m_sexEdit, &P::sexEdit},           {m_birthDateLabel, &P::birthDateLabel}, {m_birthDatePicker, &P::birthDatePicker},
            {m_ageLabel, &P::ageLabel},         {m_ageEdit, &P::ageEdit},           {m_ssNumberLabel, &P::ssNumberLabel},
            {m_ssnbEdit, &P::ssnbEdit},         {m_adressLabel, &P::adressLabel},   {m_adressEdit, &P::adressEdit},
            {m_cityLabel, &P::cityLabel},       {m_cityEdit, &P::cityEdit},         {m_phone1Label, &P::phone1Label},
            {m_phone1Edit, &P::phone1Edit},     {m_phone2Label, &P::phone2Label},   {m_phone2Edit, &P::phone2Edit},
            {m_heightLabel, &P::heightLabel},   {m_heightEdit, &P::heightEdit},     {m_weightLabel, &P::weightLabel},
            {m_weightEdit, &P::weightEdit},     {m_bmiLabel, &P::bmiLabel},         {m_bmiEdit, &P::bmiEdit},
            {m_insuranceLabel, &P::insuranceLabel}, {m_insEdit, &P::insEdit},   {m_insNbLabel, &P::insNbLabel},
            {m_insNbEdit, &P::insNbEdit},       {m_phyLabel, &P::phyLabel},         {m_phyEdit, &P::phyEdit},
            {m_hospitalLabel, &P::hospitalLabel}, {m_hosEdit, &P::hosEdit},     {m_employLabel, &P::employLabel},
            {m_employEdit, &P::employEdit},     {m_admNotesLabel, &P::admNotesLabel}, {m_admNotesEdit, &P::admNotesEdit},
            {m_firmwareLabel, &P::firmwareLabel}, {m_firmwareEdit, &P::firmwareEdit}, {m_maskLabel, &P::maskLabel},
            {m_maskEdit, &P::maskEdit},         {m_serialLabel, &P::serialLabel},   {m_serialNbEdit, &P::serialNbEdit},
            {m_notesMemo, &P::notesMemo}};
}

// The one table from a field to its label and its control, used by the caption, font, hint,
// translation and colour functions. A value outside the enumeration gives two null pointers, and
// the getters below test for null.
std::pair<QLabel *, QWidget *> PatientPage::controlsOf(Field field) const
{
    switch (field) {
    case Field::Name: return {m_nameLabel, m_nameEdit};
    case Field::FirstName: return {m_firstnameLabel, m_firstNameEdit};
    case Field::Sex: return {m_sexLabel, m_sexEdit};
    case Field::BirthDate: return {m_birthDateLabel, m_birthDatePicker};
    case Field::Age: return {m_ageLabel, m_ageEdit};
    case Field::SocialSecurityNumber: return {m_ssNumberLabel, m_ssnbEdit};
    case Field::Address: return {m_adressLabel, m_adressEdit};
    case Field::City: return {m_cityLabel, m_cityEdit};
    case Field::Phone1: return {m_phone1Label, m_phone1Edit};
    case Field::Phone2: return {m_phone2Label, m_phone2Edit};
    case Field::Height: return {m_heightLabel, m_heightEdit};
    case Field::Weight: return {m_weightLabel, m_weightEdit};
    case Field::BodyMassIndex: return {m_bmiLabel, m_bmiEdit};
    case Field::Insurance: return {m_insuranceLabel, m_insEdit};
    case Field::InsuranceNumber: return {m_insNbLabel, m_insNbEdit};
    case Field::Physician: return {m_phyLabel, m_phyEdit};
    case Field::Hospital: return {m_hospitalLabel, m_hosEdit};
    case Field::Employer: return {m_employLabel, m_employEdit};
    case Field::AdminNotes: return {m_admNotesLabel, m_admNotesEdit};
    case Field::Firmware: return {m_firmwareLabel, m_firmwareEdit};
    case Field::Mask: return {m_maskLabel, m_maskEdit};
    case Field::SerialNumber: return {m_serialLabel, m_serialNbEdit};
    }
    return {};
}

QGroupBox *PatientPage::boxOf(Box box) const
{
    switch (box) {
    case Box::PatientId: return m_patientIdBox;
    case Box::AdminInfo: return m_adminInfoBox;
    case Box::Device: return m_deviceBox;
    case Box::Notes: return m_notesBox;
    }
    return nullptr;
}

// An empty result means that the label does not exist, which differs from a label with an empty
// text. captionText gives an empty string in both cases.
std::optional<PatientPage::Caption> PatientPage::caption(Field field) const
{
    const QLabel *label = controlsOf(field).first;
    if (!label)
        return std::nullopt;
    return Caption{label->text(), label->font()};
}

std::optional<PatientPage::Caption> PatientPage::caption(Box box) const
{
    const QGroupBox *g = boxOf(box);
    if (!g)
        return std::nullopt;
    return Caption{g->title(), g->font()};
}

std::optional<QFont> PatientPage::fieldFont(Field field) const
{
    const QWidget *control = controlsOf(field).second;
    if (!control)
        return std::nullopt;
    return control->font();
}

QString PatientPage::captionText(Field field) const
{
    const QLabel *label = controlsOf(field).first;
    return label ? label->text() : QString();
}

QString PatientPage::captionText(Box box) const
{
    const QGroupBox *g = boxOf(box);
    return g ? g->title() : QString();
}

QString PatientPage::hint(Field field) const
{
    const QWidget *control = controlsOf(field).second;
    return control ? control->toolTip() : QString();
}

// Collects the boxes, labels and controls and gives each translated text to the widgets bearing
// its objectName; a text without a match is passed over. It works on built controls only, so a
// language set earlier has to be applied again after buildControls.
void PatientPage::retranslate(const TranslatedTexts &texts, const TranslationContext &context)
{
    if (!m_nameLabel)
        return;
    // The page's rows name its controls by the names the page gave them.
    QList<QWidget *> worded{m_patientIdBox, m_adminInfoBox, m_deviceBox, m_notesBox};
    // Walking the enumeration by number needs Name to stay first, SerialNumber last and the values
    // between them without gaps. A field added after SerialNumber would be neither translated here
    // nor coloured in setCaptionColours.
    for (int f = int(Field::Name); f <= int(Field::SerialNumber); ++f) {
        const auto [label, control] = controlsOf(Field(f));
        worded << label << control;
    }
    for (const ControlText &t : controlTexts(TranslatedWindow::PatientPage, texts, context)) {
        for (QWidget *w : worded) {
            if (w->objectName() != t.objectName)
                continue;
            // A hint may go to any of the widgets, but other texts go to labels and boxes only, so
            // a translation cannot overwrite what an edit field holds.
            if (t.kind == ControlTextKind::Hint)
                w->setToolTip(t.text);
            else if (auto *label = qobject_cast<QLabel *>(w))
                label->setText(t.text);
            else if (auto *box = qobject_cast<QGroupBox *>(w))
                box->setTitle(t.text);
        }
    }
}

void PatientPage::setCaptionColours(const QColor &labels, const QColor &boxCaptions)
{
    if (!m_nameLabel)
        return;
    for (int f = int(Field::Name); f <= int(Field::SerialNumber); ++f) {
        QLabel *label = controlsOf(Field(f)).first;
        QPalette pal = label->palette();
        // The colour is set for the active and inactive states, so a label looks the same when the
        // window loses the focus. Disabled labels keep their own colour.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
                pal.setColor(group, role, labels);
        label->setPalette(pal);
    }
    // A box's caption only: its fields keep the label colour.
    for (QGroupBox *g : {m_adminInfoBox, m_deviceBox, m_patientIdBox, m_notesBox}) {
        QPalette pal = g->palette();
        // Without a colour group, setColor covers all states. The labels inside keep the colour
        // given above because theirs was set explicitly.
        pal.setColor(QPalette::WindowText, boxCaptions);
        g->setPalette(pal);
    }
}

std::optional<QFont> PatientPage::sexChoiceFont() const
{
    if (!m_sexEdit)
        return std::nullopt;
    return m_sexEdit->font();
}

// Only the families change; the point size that setFontSizes gave the choice stays.
void PatientPage::setSexChoiceFamilies(const QStringList &families)
{
    if (!m_sexEdit)
        return;
    QFont f = m_sexEdit->font();
    f.setFamilies(families);
    m_sexEdit->setFont(f);
}

// Called when the panel is resized. The rectangles are worked out from the panel's present size,
// and a control already in its place is not touched. Without controls there is nothing to place,
// so an early resize is ignored.
void PatientPage::layOut()
{
    if (!m_nameEdit)
        return;
    const MainLayout::PatientPanel placements = MainLayout::patientPanel(m_patientPanel->size());
    for (const auto &[control, place] : places())
        if (control->geometry() != placements.*place)
            control->setGeometry(placements.*place);
    // A field too narrow for its text shows the text's start, not its end, unless it is being edited.
    for (QLineEdit *e : m_patientPanel->findChildren<QLineEdit *>())
        if (!e->hasFocus() && e->cursorPosition() != 0)
            e->setCursorPosition(0);
}

namespace {

// The notes as the memo shows a file's text: every line end a line feed.
QString notesShown(const QString &notes)
{
    QString shown = notes;
    // The pair has to be replaced before the single carriage return. "a\r\nb\rc" becomes
    // "a\nb\nc", three lines; in the other order the pair would turn into two line feeds and add
    // an empty line.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

QDate today()
{
    return platform::Clock::now().date();
}

} // namespace

// Lists the fields whose text is the record's value as it stands. showPatient reads through these
// pairs, textTyped writes through them and connectFields connects them, so one new pair covers all
// three. Height, weight, age and birth date are missing because their text has to be interpreted
// first.
QList<std::pair<QLineEdit *, QString data::Patient::*>> PatientPage::textFields() const
{
    using P = data::Patient;
    return {{m_nameEdit, &P::name},           {m_firstNameEdit, &P::firstName},     {m_ssnbEdit, &P::socialSecurityNumber},
            {m_adressEdit, &P::address},      {m_cityEdit, &P::city},               {m_phone1Edit, &P::phone1},
            {m_phone2Edit, &P::phone2},       {m_insEdit, &P::insurance},           {m_insNbEdit, &P::insuranceNumber},
            {m_phyEdit, &P::physician},       {m_hosEdit, &P::hospital},            {m_employEdit, &P::employer},
            {m_admNotesEdit, &P::adminNotes}, {m_firmwareEdit, &P::firmware},       {m_maskEdit, &P::mask},
            {m_serialNbEdit, &P::serialNumber}};
}

// Runs for the page's own edits as well as for outside changes. Only the outside ones drop pending
// text, end the running edit and take the new notes as the measure for the limits in notesTyped.
void PatientPage::patientChanged()
{
    // The program filled the document (a file, a download, a choice): nothing typed stays pending.
    if (!m_editing) {
        m_pending.clear();
        m_typing.endEdit();
        m_notesShownAsRead = notesShown(m_document.patient().notes);
    }
    showPatient();
    // Comes after showPatient because it judges the text now in the field. It is skipped during
    // the page's own edits, since otherwise the first character typed into an empty serial number
    // would lock the field.
    if (!m_editing && m_serialNbEdit)
        setSerialNumberEditable();
}

// Writes the record into the fields with signals blocked where a change would otherwise come back
// as typing. Fields that already show the right text are left alone, which keeps the cursor and
// the selection during an edit.
void PatientPage::showPatient()
{
    if (!m_nameEdit)
        return;
    const data::Patient &p = m_document.patient();
    const auto show = [](QLineEdit *edit, const QString &text) {
        if (edit->text() == text)
            return;
        const QSignalBlocker block(edit);
        edit->setText(text);
        // A field without the focus shows the start of its text, the same rule that layOut
        // follows.
        if (!edit->hasFocus())
            edit->setCursorPosition(0);
    };
    for (const auto &[edit, field] : textFields())
        show(edit, p.*field);
    // A field being typed in, or holding what is no value yet, keeps its text.
    const auto typing = [this](const QWidget *w) { return m_pending.contains(w) || (m_editing && w->hasFocus()); };
    if (!typing(m_heightEdit))
        show(m_heightEdit, p.heightText());
    if (!typing(m_weightEdit))
        show(m_weightEdit, p.weightText());
    if (!typing(m_ageEdit))
        show(m_ageEdit, p.ageText(today()));
    const std::optional<double> bmi = p.bodyMassIndex();
    show(m_bmiEdit, bmi ? data::bodyMassIndexText(*bmi, platform::InterfaceNumbers::locale()) : QString());
    // The format is set even while the date itself is being typed, and before showDate, so that
    // the date is written in the current format.
    m_birthDatePicker->setDateFormat(m_ui.dateFormat());
    if (!typing(m_birthDatePicker))
        m_birthDatePicker->showDate(p.birthDate);

    const int sexItem = p.sex == data::Sex::Male ? 1 : p.sex == data::Sex::Female ? 2 : 0;
    if (m_sexEdit->currentIndex() != sexItem) {
        const QSignalBlocker block(m_sexEdit);
        m_sexEdit->setCurrentIndex(sexItem);
    }
    m_sexEdit->setToolTip(data::sexHint(sexItem, m_ui.text(txt::Main_ReportSex_125), m_ui.text(txt::Main_ReportSex_126)));

    // toPlainText gives line feeds, so the record's notes are compared in that form too. Compared
    // raw, notes with "\r\n" would differ each time, and setPlainText would throw the cursor back
    // to the start at every key.
    if (m_notesMemo->toPlainText() != notesShown(p.notes)) {
        const QSignalBlocker block(m_notesMemo);
        m_notesMemo->setPlainText(notesShown(p.notes));
    }
}

// A serial number that is already there cannot be changed; an empty one may be typed in. The
// window colour as background marks the locked state, and both colours come from the application's
// palette.
void PatientPage::setSerialNumberEditable()
{
    const bool editable = m_serialNbEdit->text().isEmpty();
    m_serialNbEdit->setReadOnly(!editable);
    QPalette p = m_serialNbEdit->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(editable ? QPalette::Base : QPalette::Window));
    m_serialNbEdit->setPalette(p);
}

// Key presses and releases of the patient fields go to the page's rules.
class PatientPage::KeyFilter : public QObject {
public:
    explicit KeyFilter(PatientPage *page) : QObject(page), m_page(page) {}

protected:
    // True is returned only for a rejected character in the name. A focus change is passed on, so
    // the field still handles it after fieldLeft has run. The cast to QWidget holds because
    // connectFields installs the filter on widgets only.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        PatientPage &p = *m_page;
        if (event->type() == QEvent::KeyPress && watched == p.m_nameEdit) {
            const QString text = static_cast<QKeyEvent *>(event)->text();
            // The name becomes part of file names: a file-name character is not typed.
            return text.size() == 1 && data::isFileNameCharacter(text.at(0));
        }
        // A value left as no value is refused as the user moves on; a window or a menu
        // coming in front is no moving on.
        if (event->type() == QEvent::FocusOut && platform::movedOn(*static_cast<QFocusEvent *>(event)))
            p.fieldLeft(static_cast<QWidget *>(watched));
        return false;
    }

private:
    PatientPage *m_page;
};

// Works once and only after the controls exist; an earlier call leaves m_connected false, so it
// can be repeated. A second round of connections would apply each edit twice.
void PatientPage::connectFields()
{
    if (m_connected || !m_nameEdit)
        return;
    m_connected = true;
    auto *filter = new KeyFilter(this);
    // The birth date is not in the list because its field reports leaving through a signal of its
    // own, connected below.
    for (QWidget *w : std::initializer_list<QWidget *>{m_nameEdit, m_ageEdit, m_heightEdit, m_weightEdit})
        w->installEventFilter(filter);
    // The init capture copies the pointer, since a structured binding cannot be captured by name
    // before C++20.
    for (const auto &[edit, field] : textFields())
        connect(edit, &QLineEdit::textChanged, this, [this, e = edit] { textTyped(e); });
    for (QLineEdit *e : {m_ageEdit, m_heightEdit, m_weightEdit})
        connect(e, &QLineEdit::textChanged, this, [this, e] { numberTyped(e); });
    connect(m_notesMemo, &QPlainTextEdit::textChanged, this, [this] { notesTyped(); });
    connect(m_sexEdit, &QComboBox::activated, this, [this] { sexChosen(); });
    // The birth date is left once the field has taken what was typed whole.
    connect(m_birthDatePicker, &platform::TypedDateEdit::edited, this, [this] { birthDateTyped(); });
    connect(m_birthDatePicker, &platform::TypedDateEdit::dateEntered, this, [this] { birthDateTyped(); });
    connect(m_birthDatePicker, &platform::TypedDateEdit::left, this, [this] { fieldLeft(m_birthDatePicker); });
}

// The flag marks a patientChanged that arrives during the call as the page's own, which keeps
// pending text and the typing state. The signal therefore has to be delivered before editPatient
// returns, as a direct connection does.
void PatientPage::applyEdit(const data::Patient &patient)
{
    m_editing = true;
    m_document.editPatient(patient);
    m_editing = false;
}

// Takes a copy of the record, replaces the one member paired with this field and hands the copy
// over, so the other members stay as the document has them.
void PatientPage::textTyped(QLineEdit *edit)
{
    if (edit == m_nameEdit) {
        // Pasted text loses the file-name characters too.
        const QString clean = data::withoutFileNameCharacters(m_nameEdit->text());
        if (clean != m_nameEdit->text()) {
            const int cursor = m_nameEdit->cursorPosition();
            // Blocked, so the corrected name does not enter this function a second time. The code
            // below then reads the clean text from the field.
            const QSignalBlocker block(m_nameEdit);
            m_nameEdit->setText(clean);
            m_nameEdit->setCursorPosition(std::min<int>(cursor, clean.size()));
        }
    }
    data::Patient p = m_document.patient();
    for (const auto &[e, field] : textFields())
        if (e == edit)
            p.*field = edit->text();
    applyEdit(p);
}

// The third value is the index into invalidFieldTexts that refusalText uses. Whatever is neither
// height nor weight gets the age limits, so a further number field needs its own branch here and
// in numberTyped.
PatientPage::Limits PatientPage::limitsOf(const QWidget *field) const
{
    if (field == m_heightEdit)
        return {data::kHeightMinCm, data::kHeightMaxCm, 3};
    if (field == m_weightEdit)
        return {data::kWeightMinKg, data::kWeightMaxKg, 1};
    return {0, data::kAgeMaxYears, 2};
}

void PatientPage::numberTyped(QLineEdit *edit)
{
    using F = data::PatientTyping::Field;
    const F field = edit == m_heightEdit ? F::Height : edit == m_weightEdit ? F::Weight : F::Age;
    typed(edit, field, edit->text());
}

// Called both while the date is edited and when the field has taken it. While the field still
// awaits entering, the document is left alone and the mark is removed, so the unfinished date is
// not refused; dateEntered leads here again.
void PatientPage::birthDateTyped()
{
    // A date typed whole is the patient's once the field takes it.
    if (m_birthDatePicker->awaitsEntering()) {
        setPending(m_birthDatePicker, false);
        return;
    }
    typed(m_birthDatePicker, data::PatientTyping::Field::BirthDate, m_birthDatePicker->shownText());
}

// Common path of age, height, weight and birth date. The rules get the whole record, because one
// value can change another, as a birth date changes the age shown.
void PatientPage::typed(QWidget *control, data::PatientTyping::Field field, const QString &text)
{
    // What is no value stays in view; the document keeps what the field held before the edit.
    const data::PatientTyping::Result r = m_typing.typed(m_document.patient(), field, text, m_ui.dateFormat(), platform::Clock::now());
    // Has to come before applyEdit, which can lead to showPatient: the mark is what keeps refused
    // text in view there instead of the document's value.
    setPending(control, r.outcome == data::PatientTyping::Outcome::Refused);
    applyEdit(r.patient);
}

// Cuts the text to the limits first and then stores it, so the memo and the document hold the same
// notes.
void PatientPage::notesTyped()
{
    QString text = m_notesMemo->toPlainText();
    // Notes a file held beyond the limits keep what they held: the limits stop further growth only.
    const int maxLines = std::max(data::kNotesMaxLines, data::notesLineCount(m_notesShownAsRead));
    const qsizetype maxLength = std::max<qsizetype>(data::kNotesMaxLength, m_notesShownAsRead.size());
    QString limited = data::limitNotesLines(text, maxLines);
    if (limited.size() > maxLength)
        limited.truncate(maxLength);
    if (limited != text) {
        const QSignalBlocker block(m_notesMemo);
        m_notesMemo->setPlainText(limited);
        m_notesMemo->moveCursor(QTextCursor::End);
        // The document has to receive the shortened text, not the one read before the cut.
        text = limited;
    }
    data::Patient p = m_document.patient();
    // Lines the user left keep the line ends the file gave them.
    if (text != notesShown(p.notes))
        p.notes = data::notesForFile(text, p.notes);
    applyEdit(p);
}

// Reads the index by the order set in buildControls; index 0, or no selection at all, is stored as
// NotGiven.
void PatientPage::sexChosen()
{
    data::Patient p = m_document.patient();
    const int item = m_sexEdit->currentIndex();
    p.sex = item == 1 ? data::Sex::Male : item == 2 ? data::Sex::Female : data::Sex::NotGiven;
    applyEdit(p);
}

void PatientPage::setPending(QWidget *field, bool pending)
{
    m_pending.set(field, pending);
}

// Gives two lines: the translated complaint for the field and then what would be accepted. For an
// age these are text 2 and the range from 0 to kAgeMaxYears; for a birth date they are text 0 and
// today's date in the user's format.
QString PatientPage::refusalText(const QWidget *field) const
{
    if (field == m_birthDatePicker)
        return m_ui.translated().invalidFieldTexts.at(0) + QLatin1Char('\n')
            + substitutePlaceholders(m_ui.text(txt::dateNotAfterToday), {today().toString(m_ui.dateFormat())});
    const Limits limits = limitsOf(field);
    return m_ui.translated().invalidFieldTexts.at(limits.fieldText) + QLatin1Char('\n')
        + substitutePlaceholders(m_ui.text(txt::wholeNumberRange), {QString::number(limits.min), QString::number(limits.max)});
}

// Reporting can itself move the focus and so lead back here through fieldLeft. The flag drops such
// a nested refusal, which would otherwise bring up a second message over the first.
void PatientPage::refuse(QWidget *field)
{
    if (m_refusing)
        return;
    m_refusing = true;
    m_ui.reportError(refusalText(field));
    m_refusing = false;
}

// A pending field is refused and stays pending: its text remains in view and the edit is not
// ended, so the user can correct it.
void PatientPage::fieldLeft(QWidget *field)
{
    if (m_pending.contains(field)) {
        refuse(field);
        return;
    }
    // A value taken is shown as the document holds it; the next keys begin another edit.
    m_typing.endEdit();
    // With the flag down, the focus no longer shields the field in showPatient, so even the field
    // just left is rewritten from the document.
    m_editing = false;
    showPatient();
}

// The field's rules are gathered here because they belong to any birth date field and not to this
// page's layout. The step start is handed over as a function, so the starting date can follow the
// current day.
void PatientPage::makeBirthDateField(platform::TypedDateEdit &field)
{
    field.setDateRange(data::kFirstBirthDate, QDate());
    // No birth date is a value of its own.
    field.setNoDateAllowed(true);
    field.setStepStart(&data::birthDateOnEnter);
}

// Returns false if a field still holds text that is no value, and the caller must not go on with
// the record then. Fields that do not exist yet are skipped, so an unbuilt page gives true.
bool PatientPage::commitEdits()
{
    // Has to come before the check: a date typed whole may still wait in the field, and taking it
    // can change both the record and the pending marks.
    if (m_birthDatePicker)
        m_birthDatePicker->enterTypedDate();
    for (QWidget *field : std::initializer_list<QWidget *>{m_birthDatePicker, m_ageEdit, m_heightEdit, m_weightEdit}) {
        if (field && m_pending.contains(field)) {
            // Only the first pending field is reported, in the order birth date, age, height,
            // weight. The focus is set after the report, so that the user lands in the field to
            // correct.
            refuse(field);
            field->setFocus();
            return false;
        }
    }
    return true;
}
