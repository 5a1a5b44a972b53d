#include "data/PatientPage.h"
#include "platform/NamedChild.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "data/BirthDatePicker.h"
#include "data/core/PatientRules.h"
#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "platform/core/InterfaceNumbers.h"
#include "platform/PageScroll.h"

namespace {

void setFontSize(QWidget *w, int points)
{
    QFont f = w->font();
    if (f.pointSize() != points) {
        f.setPointSize(points);
        w->setFont(f);
    }
}

} // namespace

PatientPage::PatientPage(Host host, QWidget *parent) : QWidget(parent), m_host(std::move(host))
{
    setObjectName(QStringLiteral("Tabpat"));
}

QLabel *PatientPage::fieldLabel(QWidget *parent, const char *name, const QString &text)
{
    QLabel *l = platform::namedChild<QLabel>(parent, name);
    l->setText(text);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

void PatientPage::buildPanel()
{
    m_patientPanel = platform::namedChild<QWidget>(platform::PageScroll::contentOf(this), "PatientPanel");
}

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
    m_sexEdit->addItems({QString(), QStringLiteral("M"), QStringLiteral("F")});
    m_birthDateLabel = fieldLabel(m_panel2, "BirthDateLabel", QStringLiteral("BirthDate"));
    m_birthDateLabel->setToolTip(QStringLiteral("dd/mm/aaaa"));
    m_birthDatePicker = platform::namedChild<QDateEdit>(m_panel2, "DateTimePickerBirthDate");
    // 1 January 1900 marks "no birth date" and shows as an empty field.
    m_birthDatePicker->setMinimumDate(QDate(1900, 1, 1));
    m_birthDatePicker->setSpecialValueText(QStringLiteral(" "));
    m_birthDatePicker->setDate(QDate(1900, 1, 1));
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

void PatientPage::setFontSizes(int base, int caption, int sexChoice)
{
    for (QGroupBox *g : {m_patientIdBox, m_adminInfoBox, m_deviceBox, m_notesBox}) {
        setFontSize(g, caption);
        for (QWidget *child : g->findChildren<QWidget *>())
            setFontSize(child, base);
    }
    setFontSize(m_sexEdit, sexChoice);
}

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

QList<QWidget *> PatientPage::placedControls() const
{
    QList<QWidget *> controls;
    if (m_patientPanel)
        controls << m_patientPanel;
    if (m_nameEdit)
        for (const auto &[control, place] : places())
            controls << control;
    return controls;
}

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

void PatientPage::clearFields()
{
    if (!m_nameEdit)
        return;
    for (QLineEdit *e : {m_nameEdit, m_firstNameEdit, m_ageEdit, m_bmiEdit, m_phone1Edit, m_phone2Edit, m_heightEdit, m_ssnbEdit,
                         m_adressEdit, m_cityEdit, m_weightEdit, m_employEdit, m_hosEdit, m_insEdit, m_insNbEdit, m_phyEdit,
                         m_admNotesEdit, m_firmwareEdit, m_maskEdit, m_serialNbEdit})
        e->clear();
    m_sexEdit->setCurrentIndex(0);
    m_sexEdit->setToolTip(QStringLiteral("Default"));
}

double PatientPage::birthDate() const
{
    return data::birthDatePickerValue(*m_birthDatePicker);
}

void PatientPage::setBirthDate(double days)
{
    if (!m_birthDatePicker)
        return;
    data::setBirthDatePickerValue(*m_birthDatePicker, days, m_host.dateFormat());
}

void PatientPage::fill(const data::PatientHeader &header)
{
    // The file's texts are shown as they are: the typing rules of the name and the notes
    // apply to what the user types, never to what a file holds.
    const QSignalBlocker nameAsRead(m_nameEdit);
    const QSignalBlocker notesAsShown(m_notesMemo);
    forgetNotesAsRead();
    const std::pair<QLineEdit *, const QString *> texts[] = {
        {m_firstNameEdit, &header.firstName}, {m_ssnbEdit, &header.socialSecurityNumber}, {m_adressEdit, &header.address},
        {m_cityEdit, &header.city},           {m_phone1Edit, &header.phone1},             {m_phone2Edit, &header.phone2},
        {m_ageEdit, &header.age},             {m_heightEdit, &header.height},             {m_weightEdit, &header.weight},
        {m_insEdit, &header.insurance},       {m_insNbEdit, &header.insuranceNumber},     {m_employEdit, &header.employer},
        {m_phyEdit, &header.physician},       {m_hosEdit, &header.hospital},              {m_admNotesEdit, &header.adminNotes},
        {m_firmwareEdit, &header.firmware},   {m_nameEdit, &header.patientName},          {m_maskEdit, &header.mask}};
    for (const auto &[edit, text] : texts)
        if (!text->isEmpty())
            edit->setText(*text);
    if (!header.sex.isEmpty())
        m_sexEdit->setCurrentIndex(data::sexItemForText(header.sex));
    if (!header.notes.isEmpty())
        showNotesAsRead(header.notes);
    if (!header.serialNumber.isEmpty())
        m_serialNbEdit->setText(data::serialNumberFromHeader(header.serialNumber));

    if (!header.birthDate.isEmpty()) {
        const std::optional<double> day = data::birthDateFromHeaderText(header.birthDate, m_host.dateFormat());
        // A date written under another date format stays empty; the file still opens.
        setBirthDate(day.value_or(data::kNoBirthDate));
        if (!day)
            m_host.reportError(QStringLiteral("'%1' is not a valid date").arg(header.birthDate));
    }
    calcBmi();
    calcAge();
    const auto [male, female] = m_host.sexHints();
    m_sexEdit->setToolTip(data::sexHint(m_sexEdit->currentIndex(), male, female));
    setSerialNumberEditable();
}

data::PatientHeader PatientPage::header() const
{
    data::PatientHeader h;
    h.firstName = m_firstNameEdit->text();
    h.socialSecurityNumber = m_ssnbEdit->text();
    h.birthDate = data::birthDateHeaderText(birthDate());
    h.address = m_adressEdit->text();
    h.city = m_cityEdit->text();
    h.phone1 = m_phone1Edit->text();
    h.phone2 = m_phone2Edit->text();
    h.age = m_ageEdit->text();
    h.sex = data::sexTextForItem(m_sexEdit->currentIndex());
    h.height = m_heightEdit->text();
    h.weight = m_weightEdit->text();
    h.insurance = m_insEdit->text();
    h.insuranceNumber = m_insNbEdit->text();
    h.employer = m_employEdit->text();
    h.physician = m_phyEdit->text();
    h.hospital = m_hosEdit->text();
    h.adminNotes = m_admNotesEdit->text();
    h.notes = notesForFile();
    h.firmware = m_firmwareEdit->text();
    h.patientName = m_nameEdit->text();
    h.mask = m_maskEdit->text();
    h.serialNumber = m_serialNbEdit->text();
    return h;
}

QString PatientPage::patientName() const
{
    return m_nameEdit->text();
}

QString PatientPage::firmware() const
{
    return m_firmwareEdit->text();
}

void PatientPage::setFirmware(const QString &identification)
{
    m_firmwareEdit->setText(identification);
}

QString PatientPage::setPatientName(const QString &name)
{
    m_nameEdit->setText(name);
    return m_nameEdit->text();
}

QString PatientPage::serialNumber() const
{
    return m_serialNbEdit->text();
}

void PatientPage::setSerialNumber(const QString &serial)
{
    m_serialNbEdit->setText(serial);
    setSerialNumberEditable();
}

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
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        PatientPage &p = *m_page;
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const QString text = key->text();
            // Only typed characters are filtered; navigation keys pass.
            QChar c = text.isEmpty() ? QChar() : text.at(0);
            if (key->key() == Qt::Key_Backspace)
                c = QChar(8);
            else if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut))
                c = QChar(key->key() == Qt::Key_V ? 22 : (key->key() == Qt::Key_C ? 3 : 24));
            // Tab, Enter, Escape and the like move on or close: they are no typed character.
            if (c.isNull() || (c.unicode() < 0x20 && c.unicode() != 3 && c.unicode() != 8 && c.unicode() != 22 &&
                               c.unicode() != 24))
                return false;
            bool pass = true;
            if (watched == p.m_nameEdit)
                pass = !data::isFileNameCharacter(c);
            else if (auto *edit = qobject_cast<QLineEdit *>(watched); edit && (edit == p.m_ageEdit || edit == p.m_heightEdit || edit == p.m_weightEdit))
                pass = data::acceptsDigitKey(c, edit->text().size());
            return !pass;
        }
        if (event->type() == QEvent::KeyRelease) {
            if (watched == p.m_ageEdit)
                p.calcYearBirth();
            else if (watched == p.m_heightEdit)
                p.bmiAfterKey(data::bmiAfterHeightKey(p.m_heightEdit->text(), p.m_weightEdit->text()));
            else if (watched == p.m_weightEdit)
                p.bmiAfterKey(data::bmiAfterWeightKey(p.m_heightEdit->text(), p.m_weightEdit->text()));
        }
        if (event->type() == QEvent::FocusIn && watched == p.m_birthDatePicker)
            p.birthDateEntered();
        return false;
    }

private:
    PatientPage *m_page;
};

void PatientPage::connectFields()
{
    if (m_connected || !m_nameEdit)
        return;
    m_connected = true;
    auto *filter = new KeyFilter(this);
    for (QWidget *w : std::initializer_list<QWidget *>{m_nameEdit, m_ageEdit, m_heightEdit, m_weightEdit, m_birthDatePicker})
        w->installEventFilter(filter);
    for (QLineEdit *e : {m_nameEdit, m_firstNameEdit, m_ssnbEdit, m_adressEdit, m_cityEdit, m_phone1Edit, m_phone2Edit, m_ageEdit,
                         m_heightEdit, m_weightEdit, m_insEdit, m_insNbEdit, m_phyEdit, m_hosEdit, m_employEdit, m_admNotesEdit,
                         m_maskEdit})
        connect(e, &QLineEdit::textChanged, this, [this, e] { fieldChanged(e); });
    connect(m_notesMemo, &QPlainTextEdit::textChanged, this, [this] { fieldChanged(m_notesMemo); });
    connect(m_sexEdit, &QComboBox::activated, this, [this] { sexChosen(); });
    connect(m_birthDatePicker, &QDateEdit::userDateChanged, this, [this] { birthDateChanged(); });
    data::keepTypedSeparators(*m_birthDatePicker);
}

void PatientPage::fieldChanged(QObject *sender)
{
    if (sender == m_nameEdit) {
        const QString clean = data::withoutFileNameCharacters(m_nameEdit->text());
        if (clean != m_nameEdit->text()) {
            const int cursor = m_nameEdit->cursorPosition();
            m_nameEdit->setText(clean);
            m_nameEdit->setCursorPosition(std::min<int>(cursor, clean.size()));
        }
    } else if (sender == m_notesMemo) {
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
        }
    }
    m_host.modified();
}

void PatientPage::bmiAfterKey(bool complete)
{
    if (complete)
        calcBmi();
    else
        m_bmiEdit->clear();
}

void PatientPage::calcBmi()
{
    const data::BmiResult r = data::calcBmi(m_heightEdit->text(), m_weightEdit->text(), platform::InterfaceNumbers::locale());
    switch (r.status) {
    case data::BmiResult::Ok:
        m_bmiEdit->setText(r.text);
        break;
    case data::BmiResult::Empty:
        m_bmiEdit->clear();
        break;
    case data::BmiResult::BadHeight:
        m_host.reportError(m_host.invalidFieldText(3));
        break;
    case data::BmiResult::BadWeight:
        m_host.reportError(m_host.invalidFieldText(1));
        break;
    }
}

void PatientPage::calcAge()
{
    const std::optional<int> age = data::calcAge(birthDate(), platform::Clock::now().date());
    if (age)
        m_ageEdit->setText(QString::number(*age));
}

void PatientPage::calcYearBirth()
{
    const QString ageText = m_ageEdit->text();
    if (ageText.isEmpty())
        return;
    const data::YearBirthResult r = data::calcYearBirth(ageText, birthDate(), platform::Clock::now());
    switch (r.status) {
    case data::YearBirthResult::Unchanged:
        return;
    case data::YearBirthResult::BadAge:
        m_host.reportError(QStringLiteral("'%1' is not a valid integer value").arg(ageText));
        return;
    case data::YearBirthResult::InvalidDate:
        setBirthDate(r.pickerValue);
        m_host.reportError(m_host.invalidFieldText(2));
        return;
    case data::YearBirthResult::Ok:
        setBirthDate(r.pickerValue);
        return;
    }
}

void PatientPage::sexChosen()
{
    m_host.modified();
    const int item = m_sexEdit->currentIndex();
    if (item >= 0 && item <= 2) {
        const auto [male, female] = m_host.sexHints();
        m_sexEdit->setToolTip(data::sexHint(item, male, female));
    }
}

void PatientPage::birthDateChanged()
{
    // Setting the format again would put the cursor back at the start while a date is typed.
    if (m_birthDatePicker->displayFormat() != m_host.dateFormat())
        m_birthDatePicker->setDisplayFormat(m_host.dateFormat());
    calcAge();
    m_host.modified();
}

void PatientPage::birthDateEntered()
{
    if (!platform::DateTime::equal(birthDate(), data::kNoBirthDate))
        return;
    setBirthDate(platform::DateTime::fromDate(data::birthDateOnEnter(platform::Clock::now().date())));
    calcAge();
    m_host.modified();
}

void PatientPage::showNotesAsRead(const QString &notes)
{
    m_notesMemo->setPlainText(notes);
    m_notesAsRead = notes;
    m_notesShownAsRead = m_notesMemo->toPlainText();
}

QString PatientPage::notesForFile() const
{
    const QString notes = m_notesMemo->toPlainText();
    return notes == m_notesShownAsRead ? m_notesAsRead : data::notesForFile(notes, m_notesAsRead);
}

void PatientPage::forgetNotesAsRead()
{
    m_notesAsRead.clear();
    m_notesShownAsRead.clear();
}
