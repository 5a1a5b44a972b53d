#pragma once
// The report options dialog: the report's switches in the ini, the detail and breath days it
// draws and the clips it adds.
#include <QString>

#include "reports/ReportParts.h"
#include "shell/core/UiServices.h"

class QCheckBox;
class QListWidget;
class QPushButton;
class QWidget;
namespace data {
class Document;
}

namespace reports {

class ReportOptions {
public:
    ReportOptions(data::Document &document, shell::UiServices ui, ReportProgram program);
    // Built at run time and shown modal: 1 for OK, 2 otherwise.
    int exec(const QString &caption, const QString &prompt, int widthChars);

private:
    void writeSwitch(const QString &key, bool on);
    bool readSwitch(const QString &key) const;
    QListWidget *dayList(QWidget *form, bool breath, const char *name);
    void noteDaysTooShort(QListWidget *list, int width) const;
    int sheetWidth() const;
    void placeButtons();
    void placeBreathControls();
    void showDetailDays();
    void showBreathDays();
    void addOkCancel(class QDialog &dialog, QWidget &form, int width, int top);
    void addDetailDays(QWidget &form, int width);
    void addBreathDays(QWidget &form, int width);
    void addClipBox(QWidget &form, const QCheckBox *summary);
    void tellDaysNotChosen() const;

    data::Document &m_document;
    shell::UiServices m_ui;
    ReportProgram m_program;
    // The sheet of controls (the dialog scrolls over it) and its controls, while the dialog is open.
    QWidget *m_form = nullptr;
    QCheckBox *m_detailBox = nullptr;
    QCheckBox *m_breathBox = nullptr;
    QCheckBox *m_brGraphsBox = nullptr;
    QCheckBox *m_clipBox = nullptr;
    QListWidget *m_detailList = nullptr;
    QListWidget *m_breathList = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

// The title and the prompt of the dialog in the interface language.
QString reportOptionsCaption(const shell::UiServices &ui);
QString reportOptionsPrompt(const shell::UiServices &ui);

} // namespace reports
