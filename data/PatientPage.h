#pragma once
// The patient page: the patient's identification, administrative and device fields in their
// boxes, and the notes that appear in the report. The page builds and places its controls and
// shows the document's patient; what the user types becomes the document's.
#include <QFont>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

#include "TextRecords.h"
#include "data/core/Patient.h"
#include "data/core/PatientTyping.h"
#include "platform/FieldMark.h"
#include "shell/core/MainLayout.h"
#include "shell/core/UiServices.h"

class QColor;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
struct TranslatedTexts;
struct TranslationContext;
namespace data {
class Document;
}
namespace platform {
class TypedDateEdit;
}

class PatientPage : public QWidget {
    Q_OBJECT
public:
    // The page (object name Tabpat) shows the document's patient; what the user types becomes
    // the document's, or is refused with a word. The program's face gives the short date, in which
    // birth dates show and are typed, the fields' texts and those of a bad field value, and tells
    // a refused value as the program tells its handlers' errors. Its controls come with
    // buildPanel() and buildControls().
    PatientPage(data::Document &document, shell::UiServices ui, QWidget *parent);

    // The panel that fills the page's scrolled content.
    void buildPanel();
    // The boxes, their rows and the fields with their captions; the notes under them.
    void buildControls();
    // The boxes' captions in the caption size, every label and field inside them in the base size.
    void setFontSizes(int base, int caption, int sexChoice);
    // The panel placed over the page's room, then the boxes and fields over the panel.
    void layOut();

    // The fields' rules: the name keeps no file-name character, numbers and dates are values
    // or refused, the notes keep their limits; every change is the document's.
    void connectFields();
    // The document's patient on the fields: age and body mass index worked out, the serial
    // number editable only while there is none.
    void showPatient();
    // Before the document is written: a birth date typed whole is taken, and a field that holds
    // what is no value of its own is refused with a word and takes the keyboard focus; false then.
    bool commitEdits();
    // A birth date field: dates from the first birth day to today, its arrows starting from the
    // day 40 years back.
    static void makeBirthDateField(platform::TypedDateEdit &field);

    // The page's fields by what they hold, and the boxes they stand in.
    enum class Field {
        Name, FirstName, Sex, BirthDate, Age, SocialSecurityNumber, Address, City, Phone1, Phone2, Height, Weight,
        BodyMassIndex, Insurance, InsuranceNumber, Physician, Hospital, Employer, AdminNotes, Firmware, Mask, SerialNumber
    };
    enum class Box { PatientId, AdminInfo, Device, Notes };
    // A caption as the page shows it: its text in its font.
    struct Caption {
        QString text;
        QFont font;
    };
    // The caption of a field or of a box, as other windows and the report repeat it; none
    // before the controls are built.
    std::optional<Caption> caption(Field field) const;
    std::optional<Caption> caption(Box box) const;
    // The text of a caption; empty before the controls are built.
    QString captionText(Field field) const;
    QString captionText(Box box) const;
    // The font a field shows its text in; none before the controls are built.
    std::optional<QFont> fieldFont(Field field) const;
    // The hint a field shows under the pointer (empty before the controls are built).
    QString hint(Field field) const;
    // The boxes' captions, the fields' captions and the hints in the language of texts, from the
    // page's rows of the texts table: the sex choice's hint names the chosen item of context, the
    // birth date's caption hints at the language's short date in its own letters. Nothing before
    // the controls are built.
    void retranslate(const TranslatedTexts &texts, const TranslationContext &context);
    // The fields' captions take the label colour, the boxes' captions the text colour.
    void setCaptionColours(const QColor &labels, const QColor &boxCaptions);
    // The sex choice draws the signs of the sexes in a face of its own: its font, none before
    // the controls are built; the families it takes (the symbol font, or those it kept while the
    // window's font changed), its size kept.
    std::optional<QFont> sexChoiceFont() const;
    void setSexChoiceFamilies(const QStringList &families);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class KeyFilter;
    // A number field's bounds and the text of invalidFieldText that names it.
    struct Limits {
        int min = 0;
        int max = 0;
        int fieldText = 0;
    };
    QList<std::pair<QLineEdit *, QString data::Patient::*>> textFields() const;
    // The caption and the control of a field, the box of a box; null before the controls are built.
    std::pair<QLabel *, QWidget *> controlsOf(Field field) const;
    QGroupBox *boxOf(Box box) const;
    Limits limitsOf(const QWidget *field) const;
    void patientChanged();
    void applyEdit(const data::Patient &patient);
    void textTyped(QLineEdit *edit);
    void numberTyped(QLineEdit *edit);
    void birthDateTyped();
    // A text typed into a number or date field: its value for the document, or refused.
    void typed(QWidget *control, data::PatientTyping::Field field, const QString &text);
    void notesTyped();
    void sexChosen();
    void setSerialNumberEditable();
    void setPending(QWidget *field, bool pending);
    QString refusalText(const QWidget *field) const;
    void refuse(QWidget *field);
    void fieldLeft(QWidget *field);

    // Each placed control with its place in the panel's layout.
    QList<std::pair<QWidget *, QRect MainLayout::PatientPanel::*>> places() const;

    QLabel *fieldLabel(QWidget *parent, const char *name, const QString &text);

    data::Document &m_document;
    shell::UiServices m_ui;
    bool m_connected = false;
    // True while the page hands the user's change to the document.
    bool m_editing = false;
    bool m_refusing = false;
    // Fields whose text is no value of their own, marked: the document holds what they held before.
    platform::MarkedFields m_pending;
    // The edit of a number or date field under way.
    data::PatientTyping m_typing;
    // The notes as the memo showed them when the document was filled: their limits.
    QString m_notesShownAsRead;
    QWidget *m_patientPanel = nullptr;
    QGroupBox *m_patientIdBox = nullptr;
    QGroupBox *m_adminInfoBox = nullptr;
    QGroupBox *m_deviceBox = nullptr;
    QGroupBox *m_notesBox = nullptr;
    QWidget *m_panel1 = nullptr;
    QWidget *m_panel2 = nullptr;
    QWidget *m_panel3 = nullptr;
    QWidget *m_panel4 = nullptr;
    QWidget *m_panel5 = nullptr;
    QWidget *m_panel8 = nullptr;
    QWidget *m_panel9 = nullptr;
    QWidget *m_panel10 = nullptr;
    QWidget *m_firmLabPanel = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_firstnameLabel = nullptr;
    QLabel *m_sexLabel = nullptr;
    QLabel *m_birthDateLabel = nullptr;
    QLabel *m_ageLabel = nullptr;
    QLabel *m_ssNumberLabel = nullptr;
    QLabel *m_adressLabel = nullptr;
    QLabel *m_cityLabel = nullptr;
    QLabel *m_phone1Label = nullptr;
    QLabel *m_phone2Label = nullptr;
    QLabel *m_heightLabel = nullptr;
    QLabel *m_weightLabel = nullptr;
    QLabel *m_bmiLabel = nullptr;
    QLabel *m_insuranceLabel = nullptr;
    QLabel *m_insNbLabel = nullptr;
    QLabel *m_phyLabel = nullptr;
    QLabel *m_hospitalLabel = nullptr;
    QLabel *m_employLabel = nullptr;
    QLabel *m_admNotesLabel = nullptr;
    QLabel *m_firmwareLabel = nullptr;
    QLabel *m_maskLabel = nullptr;
    QLabel *m_serialLabel = nullptr;
    QLineEdit *m_nameEdit = nullptr;
    QLineEdit *m_firstNameEdit = nullptr;
    QComboBox *m_sexEdit = nullptr;
    platform::TypedDateEdit *m_birthDatePicker = nullptr;
    QLineEdit *m_ageEdit = nullptr;
    QLineEdit *m_ssnbEdit = nullptr;
    QLineEdit *m_adressEdit = nullptr;
    QLineEdit *m_cityEdit = nullptr;
    QLineEdit *m_phone1Edit = nullptr;
    QLineEdit *m_phone2Edit = nullptr;
    QLineEdit *m_heightEdit = nullptr;
    QLineEdit *m_weightEdit = nullptr;
    QLineEdit *m_bmiEdit = nullptr;
    QLineEdit *m_insEdit = nullptr;
    QLineEdit *m_insNbEdit = nullptr;
    QLineEdit *m_phyEdit = nullptr;
    QLineEdit *m_hosEdit = nullptr;
    QLineEdit *m_employEdit = nullptr;
    QLineEdit *m_admNotesEdit = nullptr;
    QLineEdit *m_firmwareEdit = nullptr;
    QLineEdit *m_maskEdit = nullptr;
    QLineEdit *m_serialNbEdit = nullptr;
    QPlainTextEdit *m_notesMemo = nullptr;
};
