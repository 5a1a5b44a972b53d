// The themed message, query and confirmation dialogs every part of the program uses.
#include "TextRecords.h"
#include <QApplication>
#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFontMetrics>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QTranslator>

#include <algorithm>

#include "data/PatientPage.h"
#include "platform/ColorButton.h"
#include "platform/FocusShown.h"
#include "platform/core/InterfaceNumbers.h"
#include "platform/ExecModal.h"
#include "platform/core/ConvertedFiles.h"
#include "platform/core/CodePage.h"
#include "platform/core/DateTime.h"
#include "platform/core/FileName.h"
#include "platform/ConfirmationWidth.h"
#include "shell/LanguageFonts.h"
#include "shell/MainForm.h"
#include "shell/ThemedMessages.h"
#include "shell/ThemedPrompts.h"
#include "shell/core/ApplicationTitle.h"
#include "shell/core/FileFailureText.h"
#include "patients/core/PatientDbColumns.h"
#include "patients/core/PatientDbText.h"
#include "shell/core/Mlb2.h"
#include "shell/core/ProgramCaption.h"
#include "data/core/PatientRules.h"

namespace {

constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 25;
constexpr int kDialogFontPoints = 9;
constexpr int kResultOk = 1;
constexpr int kResultCancel = 2;
constexpr int kResultYes = 6;
constexpr int kResultNo = 7;

// Columns of the patient database taken by their position in the header.
constexpr int kColumnFileName = PatientDbColumns::kFileNamePosition;
const int kColumnLastName = PatientDbColumns::positionOfTag(0xFFA7);
const int kColumnFirstName = PatientDbColumns::positionOfTag(0xFF01);
const int kColumnId = PatientDbColumns::positionOfTag(0xFF02);
constexpr int kColumnFolder = PatientDbColumns::kFolderPosition;

QString recordOr(const TranslatedTexts &texts, txt::Id record, const char *english)
{
    const QString text = texts.text(record);
    return text.isEmpty() ? QString::fromUtf8(english) : text;
}

QString recordOr(const TMainForm &form, txt::Id record, const char *english)
{
    return recordOr(form.translatedTexts(), record, english);
}

int screenWidth()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 1024;
}

int screenHeight()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().height() : 740;
}

void centreOnDesktop(QWidget &w)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        w.move(screen->geometry().center() - QPoint(w.width() / 2, w.height() / 2));
}

void setDialogPoints(QWidget *w, int points)
{
    QFont f = w->font();
    f.setPointSize(points);
    w->setFont(f);
}

// A new window of the common look: owned by the main window, centred, in the theme colours,
// with the close box only.
void dressDialog(const ThemeColours &colours, QDialog &dialog, const QString &caption, QSize size)
{
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog.setWindowTitle(caption);
    dialog.setFixedSize(size);
    QPalette pal = dialog.palette();
    pal.setColor(QPalette::Window, colours.windowColour);
    pal.setColor(QPalette::WindowText, colours.textColour);
    dialog.setPalette(pal);
    dialog.setAutoFillBackground(true);
    centreOnDesktop(dialog);
}

void dressDialog(TMainForm &form, QDialog &dialog, const QString &caption, QSize size)
{
    dressDialog(form.themeColours(), dialog, caption, size);
}

platform::ColorButton *addButton(const ThemeColours &colours, QDialog &dialog, const QString &text, int result, int left,
                                 int top, const char *name)
{
    auto *b = new platform::ColorButton(text, &dialog);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(left, top, kButtonWidth, kButtonHeight);
    setDialogPoints(b, kDialogFontPoints);
    b->setFaceColour(colours.shadeColour);
    b->setTextColour(colours.textColour);
    // Enter presses the focused button (the first one when the window opens), Escape gives Cancel.
    b->setAutoDefault(true);
    QObject::connect(b, &QPushButton::clicked, &dialog, [&dialog, result] { dialog.done(result); });
    return b;
}

platform::ColorButton *addButton(TMainForm &form, QDialog &dialog, const QString &text, int result, int left, int top,
                                 const char *name)
{
    return addButton(form.themeColours(), dialog, text, result, left, top, name);
}

void addIcon(QDialog &dialog, shell::MessageIcon icon, int left, int top)
{
    QStyle::StandardPixmap pixmap = QStyle::SP_MessageBoxWarning;
    switch (icon) {
    case shell::MessageIcon::Warning:
        break;
    case shell::MessageIcon::Error:
        pixmap = QStyle::SP_MessageBoxCritical;
        break;
    case shell::MessageIcon::Information:
        pixmap = QStyle::SP_MessageBoxInformation;
        break;
    case shell::MessageIcon::Question:
        pixmap = QStyle::SP_MessageBoxQuestion;
        break;
    case shell::MessageIcon::None:
        return;
    }
    auto *image = new QLabel(&dialog);
    image->setObjectName(QStringLiteral("messageIcon"));
    const int extent = dialog.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &dialog);
    image->setPixmap(dialog.style()->standardIcon(pixmap, nullptr, &dialog).pixmap(extent, extent));
    image->setGeometry(left, top, extent, extent);
}

QLabel *addText(const ThemeColours &colours, QDialog &dialog, const QString &text, const QRect &geometry, bool wrap)
{
    auto *label = new QLabel(text, &dialog);
    label->setObjectName(QStringLiteral("messageText"));
    label->setWordWrap(wrap);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(geometry);
    setDialogPoints(label, kDialogFontPoints);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colours.textColour);
    label->setPalette(pal);
    return label;
}

QLabel *addText(TMainForm &form, QDialog &dialog, const QString &text, const QRect &geometry, bool wrap)
{
    return addText(form.themeColours(), dialog, text, geometry, wrap);
}

// Moves what stands from top down, all but the text that needs the room.
void moveDown(QDialog &dialog, const QWidget *text, int top, int extra)
{
    for (QWidget *w : dialog.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w != text && w->y() >= top)
            w->move(w->x(), w->y() + extra);
}

// A text that wraps to more lines than the room it was given (a long message in a language
// with longer words, say) grows its box: every line shows, and what stands below the text moves
// down with it. The box stays within the screen.
void growToWrappedText(QDialog &dialog, QLabel *text)
{
    const int room = std::max(0, screenHeight() - 60 - dialog.height());
    const int extra = std::min(text->heightForWidth(text->width()) - text->height(), room);
    if (extra <= 0)
        return;
    moveDown(dialog, text, text->geometry().bottom() + 1, extra);
    text->resize(text->width(), text->height() + extra);
    dialog.setFixedSize(dialog.width(), dialog.height() + extra);
    centreOnDesktop(dialog);
}

// A text whose lines reach down to what stands below it (at top) moves that down, and the
// window grows by as much; a window sizeable in width stays so.
void makeRoomBelow(QDialog &dialog, QLabel *text, int top)
{
    const int extra = text->geometry().bottom() + 1 + 2 - top;
    if (extra <= 0)
        return;
    moveDown(dialog, text, top, extra);
    const int height = dialog.height() + extra;
    dialog.setMinimumHeight(height);
    dialog.setMaximumHeight(height);
    dialog.resize(dialog.width(), height);
    centreOnDesktop(dialog);
}

QCheckBox *addTickBox(const ThemeColours &colours, QDialog &dialog, const QString &text, const QRect &geometry,
                      const char *name)
{
    auto *box = new QCheckBox(text, &dialog);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(geometry);
    setDialogPoints(box, kDialogFontPoints);
    QPalette pal = box->palette();
    pal.setColor(QPalette::WindowText, colours.textColour);
    box->setPalette(pal);
    return box;
}

QCheckBox *addTickBox(TMainForm &form, QDialog &dialog, const QString &text, const QRect &geometry, const char *name)
{
    return addTickBox(form.themeColours(), dialog, text, geometry, name);
}

// The button lefts of the Yes/No/Cancel set for a window W wide.
// Yes, No and Cancel; the No button, which a question whose Yes loses data makes its default.
platform::ColorButton *addYesNoCancel(const ThemeColours &colours, const TranslatedTexts &texts, QDialog &dialog, int W,
                                      int top)
{
    addButton(colours, dialog, recordOr(texts, txt::yes, "Yes"), kResultYes, W / 6 - 30, top, "YesButton");
    platform::ColorButton *no
        = addButton(colours, dialog, recordOr(texts, txt::no, "No"), kResultNo, (W / 6 + W / 3) - 30, top, "NoButton");
    addButton(colours, dialog, recordOr(texts, txt::cancel, "Cancel"), kResultCancel, W - W / 6 - 30, top, "CancelButton");
    return no;
}

// Enter and a hasty Space answer No.
void makeNoTheDefault(platform::ColorButton *no)
{
    no->setDefault(true);
    no->setFocus();
}

// The window's close box (and Escape) give 2.
int modalResult(QDialog &dialog)
{
    platform::fitButtonTexts(dialog);
    const int r = platform::execModal(dialog);
    return r == QDialog::Rejected ? kResultCancel : r;
}

shell::MessageAnswer answerOf(int result)
{
    switch (result) {
    case kResultOk:
        return shell::MessageAnswer::Ok;
    case kResultYes:
        return shell::MessageAnswer::Yes;
    case kResultNo:
        return shell::MessageAnswer::No;
    default:
        return shell::MessageAnswer::Cancel;
    }
}

constexpr double kPixelsPerWidthChar = 5.5;

int messageWidth(int widthChars)
{
    int W = static_cast<int>(widthChars * kPixelsPerWidthChar) + 100;
    if (W >= screenWidth() - 100)
        W = screenWidth() - 100;
    return W;
}

// The name list's mark of a chosen row without a name (its row number).
constexpr const char *kNamelessRow = "namelessRow";

// Room in a title bar beside its title for the window's icon and close box.
constexpr int kTitleBarRoom = 120;

// A width at least that of the window's title with its bar's icon and close box, within the
// screen: a title cut in its middle by the desktop names the command wrongly.
int titledWidth(int W, const QString &title)
{
    const int needed = QFontMetrics(QApplication::font()).horizontalAdvance(QString(title).remove(QLatin1Char('&'))) + kTitleBarRoom;
    return std::min(std::max(W, needed), std::max(W, screenWidth() - 100));
}

// Blanks and control characters off both ends.
QString trimCell(const QString &text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && text.at(start).unicode() <= ' ')
        ++start;
    while (end > start && text.at(end - 1).unicode() <= ' ')
        --end;
    return text.mid(start, end - start);
}

struct NameItem {
    QString text;
    int row;
};

class PatientTable {
public:
    PatientTable(TMlb2 &table, int codePage) : m_table(table), m_codePage(codePage) {}

    QString cell(int column, int row) const
    {
        if (column < 1 || column > fieldCount(m_table))
            return QString();
        return trimCell(patientdb::cellText(getCell(m_table, column, row), m_codePage));
    }
    QString cell(const char *name, int row) const { return cell(fieldIndex(m_table, QByteArray(name)), row); }
    QString path(int row) const { return cell(kColumnFolder, row) + cell(kColumnFileName, row); }

    // One item per row that names a patient or a data file, sorted for the user's locale.
    QList<NameItem> nameItems(const QString &notGiven) const
    {
        QList<NameItem> items;
        QString separator;
        for (int r = 1; r <= rowCount(m_table); ++r) {
            const QString last = cell(kColumnLastName, r), first = cell(kColumnFirstName, r), id = cell(kColumnId, r);
            const QString file = path(r);
            if (!last.isEmpty() || !first.isEmpty() || !id.isEmpty()) {
                if (!last.isEmpty() && (!first.isEmpty() || !id.isEmpty() || !file.isEmpty()))
                    separator = QStringLiteral(" ");
                items.append({(last + separator + first + separator + id).trimmed(), r});
            } else if (!file.isEmpty()) {
                items.append({notGiven.trimmed(), r});
                separator = QStringLiteral(" ");
            }
        }
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(items.begin(), items.end(),
                         [&collator](const NameItem &a, const NameItem &b) { return collator.compare(a.text, b.text) < 0; });
        return items;
    }

private:
    TMlb2 &m_table;
    int m_codePage;
};

// Enter and Escape in the name list end the dialog; every key passes on unchanged.
class NameListKeys : public QObject {
public:
    explicit NameListKeys(QDialog &dialog) : QObject(&dialog), m_dialog(dialog) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                m_dialog.done(kResultOk);
            else if (key == Qt::Key_Escape)
                m_dialog.done(kResultCancel);
        }
        return false;
    }

private:
    QDialog &m_dialog;
};


// The patient of a database row becomes the document's patient: the age and body mass index
// follow from the birth date, height and weight, as for a file read.
void fillPatientFields(const TranslatedTexts &texts, data::Document &document, const PatientTable &t, int row)
{
    data::PatientHeader h;
    h.patientName = t.cell(kColumnLastName, row);
    h.firstName = t.cell(kColumnFirstName, row);
    h.socialSecurityNumber = t.cell(kColumnId, row);
    h.birthDate = t.cell("PI_DATE_OF_BIRTH", row);
    h.address = t.cell("PI_STREET", row);
    h.city = t.cell("PI_CITY", row);
    h.phone1 = t.cell("PI_PHONE1", row);
    h.phone2 = t.cell("PI_PHONE2", row);
    h.age = t.cell("PI_AGE", row);
    h.sex = t.cell("PI_SEX", row);
    h.height = t.cell("PI_HEIGHT", row);
    h.weight = t.cell("PI_WEIGHT", row);
    h.insurance = t.cell("AI_INSURANCE_COMPANY", row);
    h.insuranceNumber = t.cell("AI_INSURANCE_NUMBER", row);
    h.employer = t.cell("AI_EMPLOYER", row);
    h.physician = t.cell("AI_PHYSICIAN", row);
    h.hospital = t.cell("AI_HOSPITAL", row);
    h.adminNotes = t.cell("AI_ADMISSION_NOTE", row);
    h.mask = t.cell("MASKTYPE", row);
    data::Patient p = data::Patient::fromHeader(h, texts.languageDateFormat);
    // A stored date that reads as neither form counts as no birth date; the other fields still fill.
    p.birthDateAsRead.clear();
    // What the data about to come name (the device, its serial number, the notes) stays.
    const data::Patient &held = document.patient();
    p.firmware = held.firmware;
    p.serialNumber = held.serialNumber;
    p.notes = held.notes;
    document.setPatient(p);
}

// The patient name becomes part of file names: keys that type a file-name character are dropped.
class NameKeyFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const QString text = static_cast<QKeyEvent *>(event)->text();
        return std::any_of(text.begin(), text.end(), [](QChar c) { return data::isFileNameCharacter(c); });
    }
};

// The buttons Qt's own dialogs add of themselves (message boxes, button boxes) take their
// captions from the language table, as the themed dialogs' buttons do; other texts pass.
class StandardButtonTexts : public QTranslator {
public:
    explicit StandardButtonTexts(TMainForm &form) : QTranslator(&form), m_form(form) {}
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QPlatformTheme") != 0 && qstrcmp(context, "QGnomeTheme") != 0)
            return QString();
        static const struct {
            const char *text;
            txt::Id record;
        } buttons[] = {{"Yes", txt::yes}, {"No", txt::no}, {"OK", txt::ok}, {"Cancel", txt::cancel}};
        const QString source = QString::fromLatin1(sourceText).remove(QLatin1Char('&'));
        for (const auto &b : buttons)
            if (source == QLatin1String(b.text))
                return m_form.recordText(b.record);
        return QString();
    }

private:
    const TMainForm &m_form;
};

// The name prompt's own controls: its text, the editable list of names and the filter of the
// keys typed into the list.
struct NameQuery {
    QLabel *prompt = nullptr;
    QComboBox *names = nullptr;
    NameKeyFilter *keyFilter = nullptr;
    QList<QObject *> keyTargets;
};

// What a prompt takes of the window: the widget whose icon it shows, the colours, the texts and
// the state (message prefix, language).
struct PromptFace {
    const QWidget &owner;
    const ThemeColours &colours;
    const TranslatedTexts &texts;
    const ConfigState &state;
};

// The name prompt's window: sizeable in width only, with its icon, prompt, name list, Ok and Cancel.
NameQuery buildNameQuery(const PromptFace &face, QDialog &dialog, const QString &name, shell::MessageIcon icon,
                         const QString &caption, const QString &prompt)
{
    dialog.setObjectName(QStringLiteral("InputQueryCol"));
    const QString title = kProgramCaption + QStringLiteral(": ") + caption;
    // As wide as its title needs, or 460.
    const int least = titledWidth(460, title);
    dressDialog(face.colours, dialog, title, QSize(least, 200));
    // Sizeable in width only, between that and half the screen.
    dialog.setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog.setMinimumSize(least, 200);
    dialog.setMaximumSize(std::max(least, screenWidth() / 2), 200);
    dialog.setWindowIcon(face.owner.windowIcon());
    const int W = dialog.width();
    addIcon(dialog, icon, 30, 25);
    NameQuery q;
    q.prompt = addText(face.colours, dialog, face.state.messagePrefix + QLatin1Char(' ') + prompt, QRect(80, 20, W - 100, 20), true);
    q.prompt->setObjectName(QStringLiteral("promptLabel"));
    // The prompt keeps its width and takes the height its lines need.
    q.prompt->resize(q.prompt->width(), q.prompt->heightForWidth(q.prompt->width()));

    q.names = new QComboBox(&dialog);
    q.names->setObjectName(QStringLiteral("nameList"));
    q.names->setEditable(true);
    q.names->setInsertPolicy(QComboBox::NoInsert);
    q.names->setGeometry(5, 70, W - 10, 24);
    QPalette black = q.names->palette();
    black.setColor(QPalette::Text, Qt::black);
    q.names->setPalette(black);
    q.names->setEditText(name);
    // A key pressed goes to the list (its edit's focus proxy), which hands it on past the edit's
    // own filters; a key sent to the edit goes there. Both pass the same filters.
    q.keyTargets = {q.names, q.names->lineEdit()};
    q.keyFilter = new NameKeyFilter(&dialog);
    // Enter confirms the typed name and Escape cancels, with or without a patient list.
    auto *enterKeys = new NameListKeys(dialog);
    for (QObject *target : q.keyTargets) {
        target->installEventFilter(q.keyFilter);
        target->installEventFilter(enterKeys);
    }

    addButton(face.colours, dialog, recordOr(face.texts, txt::ok, "OK"), kResultOk, 150, 130, "OkButton");
    addButton(face.colours, dialog, recordOr(face.texts, txt::cancel, "Cancel"), kResultCancel, 250, 130, "CancelButton");

    makeRoomBelow(dialog, q.prompt, q.names->y());
    return q;
}

// The patients of the database behind the name prompt's list: the table read from the file
// and its rows.
struct PatientList {
    TMlb2Ptr table;
    std::unique_ptr<PatientTable> patients;
};

// Lists the database's patients under the typed name; the path of the one chosen shows below
// the list.
PatientList listPatients(const PromptFace &face, const QString &patientDbPath, QDialog &dialog, const NameQuery &q,
                         const QString &name)
{
    QComboBox *const names = q.names;
    QLabel *const pathLabel = new QLabel(&dialog);
    pathLabel->setObjectName(QStringLiteral("nameQueryPathLabel"));
    pathLabel->setWordWrap(true);
    pathLabel->setGeometry(5, names->y() + names->height(), dialog.width() - 50, 30);
    setDialogPoints(pathLabel, 8);
    PatientList list;
    list.table = newTable();
    // An unreadable file gives an empty list.
    if (!loadFromFile(*list.table, patientDbPath))
        clearTable(*list.table);
    list.patients = std::make_unique<PatientTable>(*list.table, platform::CodePage::forLanguage(face.state.uiLanguageId));
    for (const NameItem &item : list.patients->nameItems(recordOr(face.texts, txt::NotGiven, "Not Given")))
        names->addItem(item.text, item.row);
    names->setCurrentIndex(-1);
    names->setEditText(name);
    TMlb2 *const ownTable = list.table.get();
    const PatientTable *const patients = list.patients.get();
    const QString notGiven = recordOr(face.texts, txt::NotGiven, "Not Given");
    QObject::connect(names, qOverload<int>(&QComboBox::activated), &dialog, [names, ownTable, pathLabel, patients, notGiven](int index) {
        const int row = names->itemData(index).toInt();
        goRow(*ownTable, row);
        // A row without a name leaves the name empty: "Not Given" stands in grey, never as the name.
        if (patients->cell(kColumnLastName, row).isEmpty() && patients->cell(kColumnFirstName, row).isEmpty()
            && patients->cell(kColumnId, row).isEmpty()) {
            names->setProperty(kNamelessRow, row);
            names->setEditText(QString());
            names->lineEdit()->setPlaceholderText(notGiven);
        }
        pathLabel->setText(patients->path(row).trimmed());
    });
    QObject::connect(names, &QComboBox::editTextChanged, &dialog, [names, pathLabel](const QString &text) {
        if (names->property(kNamelessRow).isValid()) {
            if (text.isEmpty())
                return;
            names->setProperty(kNamelessRow, QVariant());
            names->lineEdit()->setPlaceholderText(QString());
        }
        if (names->currentIndex() < 0 || names->itemText(names->currentIndex()) != text)
            pathLabel->clear();
    });
    // With a database the list's own key handler takes the place of the name filter.
    for (QObject *target : q.keyTargets)
        target->removeEventFilter(q.keyFilter);
    return list;
}

// The name a confirmed prompt gives: the typed one; for a patient taken from the list, the
// patient's last name (the first name when there is none), with the patient's fields filled in.
QString confirmedName(const TranslatedTexts &texts, data::Document &document, const QComboBox &names,
                      const PatientTable *patients)
{
    const int index = names.currentIndex();
    const QVariant nameless = names.property(kNamelessRow);
    if (patients && nameless.isValid()) {
        // The list's "Not Given" only labels a row without a name: such a row gives no name.
        fillPatientFields(texts, document, *patients, nameless.toInt());
        return QString();
    }
    if (!patients || index < 0 || names.itemText(index) != names.currentText())
        return names.currentText();
    const int row = names.itemData(index).toInt();
    const QString last = patients->cell(kColumnLastName, row);
    fillPatientFields(texts, document, *patients, row);
    return last.isEmpty() ? patients->cell(kColumnFirstName, row) : last;
}

// A file name's bytes that are not text read as \xHH: the box would show each as a blank box.
shell::Message shownAsRead(const shell::Message &told)
{
    shell::Message m = told;
    m.text = platform::shownFileName(told.text);
    m.caption = platform::shownFileName(told.caption);
    m.widthChars += int(std::max(m.text.size() - told.text.size(), m.caption.size() - told.caption.size()));
    return m;
}

} // namespace

void TMainForm::installStandardButtonTexts()
{
    // Asked each time a button is made, so a change of language holds for the next dialog.
    m_state.standardButtonTexts = new StandardButtonTexts(*this);
    QCoreApplication::installTranslator(m_state.standardButtonTexts);
}

void TMainForm::tellConvertedFiles()
{
    for (const platform::ConvertedFile &file : platform::takeConvertedFiles())
        MyMessageBox(shell::convertedFileMessage(configState().messagePrefix, file.path, file.copy, translatedTexts()));
}

bool TMainForm::reportWrite(bool written, const QString &path)
{
    return themedMessages().reportWrite(written, path);
}

shell::MessageAnswer TMainForm::MyMessageBox(const shell::Message &m)
{
    return themedMessages().show(m);
}

namespace shell {

ThemedMessages::ThemedMessages(QWidget &owner, const ThemeColours &colours, const TranslatedTexts &texts, const ConfigState &state)
    : m_owner(owner), m_colours(colours), m_texts(texts), m_state(state)
{
}

int messageWidthChars(const QStringList &lines, const QFontMetrics &metrics)
{
    int chars = 0;
    for (QString line : lines)
        chars = std::max(chars, int(metrics.horizontalAdvance(line.replace(QLatin1Char('\t'), QString(8, QLatin1Char(' '))))
                                    / kPixelsPerWidthChar) + 1);
    return chars;
}

MessageAnswer ThemedMessages::show(const Message &told) const
{
    const Message m = shownAsRead(told);
    const int W = titledWidth(messageWidth(m.widthChars), m.caption);
    // Owned by the window in front (the control panel, kept on top in a "/Remote" run), so
    // the desktop keeps the message above it rather than behind.
    QWidget *owner = platform::runningModal();
    if (!owner)
        owner = &m_owner;
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("MyMessageBox"));
    dressDialog(m_colours, dialog, QString(m.caption).remove(QLatin1Char('&')), QSize(W, m.extraHeight + 120));
    if (owner->windowFlags() & Qt::WindowStaysOnTopHint)
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    dialog.setWindowIcon(m_owner.windowIcon());
    addIcon(dialog, m.icon, 10, 10);
    QLabel *textLabel = addText(m_colours, dialog, m.text, QRect(30, 50, W - 50, m.extraHeight), true);
    const int top = m.extraHeight + 50;
    switch (m.buttons) {
    case MessageButtons::Ok:
        addButton(m_colours, dialog, recordOr(m_texts, txt::ok, "OK"), kResultOk, W / 2 - 30, top, "OkButton");
        break;
    case MessageButtons::YesNoCancel:
        if (platform::ColorButton *no = addYesNoCancel(m_colours, m_texts, dialog, W, top); m.defaultButton == DefaultButton::Second)
            makeNoTheDefault(no);
        break;
    case MessageButtons::YesNo: {
        addButton(m_colours, dialog, recordOr(m_texts, txt::yes, "Yes"), kResultYes, W / 2 - 80, top, "YesButton");
        platform::ColorButton *no = addButton(m_colours, dialog, recordOr(m_texts, txt::no, "No"), kResultNo, W / 2 + 20, top, "NoButton");
        // A question whose Yes loses data answers No to Enter and to a hasty Space.
        if (m.defaultButton == DefaultButton::Second)
            makeNoTheDefault(no);
        break;
    }
    case MessageButtons::None:
        break;
    }
    ApplyLanguageFont(&dialog, m_state.uiLanguageId);
    growToWrappedText(dialog, textLabel);
    dialog.raise();
    dialog.activateWindow();
    return answerOf(modalResult(dialog));
}

bool ThemedMessages::reportWrite(bool written, const QString &path) const
{
    if (written)
        return written;
    // The cause the system gave, noted on the path by the access that failed: a file that could
    // not be read is never rewritten, and that is what the user is told, not a failed save.
    bool reading = false;
    const platform::FileFailure failure = platform::takeFileFailure(path, &reading);
    const QString cause = fileFailureText(failure, [this](txt::Id record) { return m_texts.text(record); }, m_state.uiLanguageId);
    show(reading ? openFailedMessage(m_state.messagePrefix, path, m_texts, cause)
                 : saveFailedMessage(m_state.messagePrefix, path, m_texts, cause));
    return written;
}

QString ThemedMessages::failureText(const QString &path) const
{
    return fileFailureText(platform::takeFileFailure(path), [this](txt::Id record) { return m_texts.text(record); },
                           m_state.uiLanguageId);
}

void ThemedMessages::reportError(const QString &text) const
{
    QMessageBox box(QMessageBox::Critical, platform::shownFileName(applicationTitle()), platform::shownFileName(text),
                    QMessageBox::Ok, &m_owner);
    platform::execModal(box);
}

MessageAnswer ThemedMessages::askWithReportView(const Message &told, bool &viewReport) const
{
    const Message m = shownAsRead(told);
    const int W = titledWidth(messageWidth(m.widthChars), m.caption);
    QDialog dialog(&m_owner);
    dialog.setObjectName(QStringLiteral("ReportMessageBox"));
    dressDialog(m_colours, dialog, QString(m.caption).remove(QLatin1Char('&')), QSize(W, m.extraHeight + 120));
    dialog.setWindowIcon(m_owner.windowIcon());
    addIcon(dialog, m.icon, 10, 25);
    addText(m_colours, dialog, m.text, QRect(70, 30, W - 50, m.extraHeight), true);
    QCheckBox *view = addTickBox(m_colours, dialog, recordOr(m_texts, txt::CheckPreviewReport, "View report"),
                                 QRect(50, 60, W - 100, 17), "ViewReportBox");
    QObject::connect(view, &QCheckBox::toggled, &dialog, [&viewReport](bool on) { viewReport = on; });
    addYesNoCancel(m_colours, m_texts, dialog, W, m.extraHeight + 40);
    ApplyLanguageFont(&dialog, m_state.uiLanguageId);
    return answerOf(modalResult(dialog));
}

UiServices ThemedMessages::services() const
{
    UiServices ui;
    ui.texts = &m_texts;
    ui.state = &m_state;
    ui.message = [this](const Message &message) { return show(message); };
    ui.reportWrite = [this](bool written, const QString &path) { return reportWrite(written, path); };
    ui.reportError = [this](const QString &text) { reportError(text); };
    return ui;
}

} // namespace shell

shell::MessageAnswer TMainForm::ReportMessageBox(const shell::Message &m)
{
    return themedMessages().askWithReportView(m, m_state.previewReportChecked);
}

shell::MessageAnswer TMainForm::AskForConfirmation(const QString &text, const QString &detailBoxText,
                                                   const QString &breathBoxText, const QString &caption,
                                                   shell::MessageIcon icon, int widthChars, bool breathMemory,
                                                   qint32 &detailByteCount, qint32 &breathByteCount)
{
    return themedPrompts().askLogs(text, detailBoxText, breathBoxText, caption, icon, widthChars, breathMemory,
                                 detailByteCount, breathByteCount);
}

shell::MessageAnswer TMainForm::InputQueryCol(QString &name, shell::MessageIcon icon, const QString &caption,
                                             const QString &prompt)
{
    return themedPrompts().askPatientName(name, icon, caption, prompt);
}

namespace shell {

ThemedPrompts::ThemedPrompts(QWidget &owner, const ThemeColours &colours, const TranslatedTexts &texts,
                             const ConfigState &state, const QString &patientDbPath, data::Document &document)
    : m_owner(owner), m_colours(colours), m_texts(texts), m_state(state), m_patientDbPath(patientDbPath), m_document(document)
{
}

MessageAnswer ThemedPrompts::askPatientName(QString &name, const QString &caption, const QString &prompt)
{
    return askPatientName(name, MessageIcon::Question, caption, prompt);
}

MessageAnswer ThemedPrompts::askLogs(const QString &text, const QString &detailTick, const QString &breathTick,
                                     const QString &caption, int widthChars, bool breathLog, qint32 &detailBytes,
                                     qint32 &breathBytes)
{
    return askLogs(text, detailTick, breathTick, caption, MessageIcon::Question, widthChars, breathLog, detailBytes,
                   breathBytes);
}

MessageAnswer ThemedPrompts::askLogs(const QString &text, const QString &detailBoxText, const QString &breathBoxText,
                                     const QString &caption, MessageIcon icon, int widthChars, bool breathMemory,
                                     qint32 &detailByteCount, qint32 &breathByteCount) const
{
    QDialog dialog(&m_owner);
    dialog.setObjectName(QStringLiteral("AskForConfirmation"));
    QLabel *textLabel = addText(m_colours, dialog, text, QRect(), false);
    QCheckBox *const detailBox = addTickBox(m_colours, dialog, detailBoxText, QRect(), "confirmDetailBox");
    QCheckBox *const breathBox = breathMemory ? addTickBox(m_colours, dialog, breathBoxText, QRect(), "confirmBreathBox") : nullptr;
    ApplyLanguageFont(&dialog, m_state.uiLanguageId);
    const int W = confirmationWidth(widthChars, *textLabel, {detailBox, breathBox});
    dressDialog(m_colours, dialog, caption, QSize(W, breathMemory ? 230 : 200));
    addIcon(dialog, icon, 10, 25);
    textLabel->setGeometry(50, 30, W - 50, 70);
    detailBox->setGeometry(50, 90, W - 100, 17);
    if (breathBox)
        breathBox->setGeometry(50, 110, W - 100, 17);
    const int top = breathMemory ? 150 : 120;
    QPushButton *const yesButton = addButton(m_colours, dialog, recordOr(m_texts, txt::yes, "Yes"), kResultYes, W / 6 - 30,
                                             top, "confirmYesButton");
    yesButton->setEnabled(false);
    QPushButton *const noButton =
        addButton(m_colours, dialog, recordOr(m_texts, txt::no, "No"), kResultNo, (W / 3 + W / 6) - 30, top, "NoButton");
    addButton(m_colours, dialog, recordOr(m_texts, txt::cancel, "Cancel"), kResultCancel, (W - W / 6) - 30, top,
              "CancelButton");
    // Yes needs at least one memory ticked; Enter answers as the button marked as default: No (the
    // usage log alone) until a memory is ticked, then Yes.
    noButton->setDefault(true);
    auto boxChanged = [detailBox, breathBox, yesButton, noButton] {
        const bool ticked = detailBox->isChecked() || (breathBox && breathBox->isChecked());
        yesButton->setEnabled(ticked);
        (ticked ? yesButton : noButton)->setDefault(true);
    };
    QObject::connect(detailBox, &QCheckBox::toggled, &dialog, boxChanged);
    if (breathBox)
        QObject::connect(breathBox, &QCheckBox::toggled, &dialog, boxChanged);
    // The first box has the focus, and shows it: Space ticks it.
    detailBox->setFocus();
    platform::showFocusFromOpening(dialog);

    const int r = modalResult(dialog);
    if (r == kResultYes) {
        if (!detailBox->isChecked())
            detailByteCount = 0;
        if (breathBox && !breathBox->isChecked())
            breathByteCount = 0;
        return MessageAnswer::Yes;
    }
    if (r == kResultNo) {
        detailByteCount = 0;
        breathByteCount = 0;
        return MessageAnswer::No;
    }
    return MessageAnswer::Cancel;
}

MessageAnswer ThemedPrompts::askPatientName(QString &name, MessageIcon icon, const QString &caption,
                                            const QString &prompt) const
{
    const PromptFace face{m_owner, m_colours, m_texts, m_state};
    QDialog dialog(&m_owner);
    const NameQuery query = buildNameQuery(face, dialog, name, icon, caption, prompt);
    PatientList list;
    if (QFile::exists(m_patientDbPath))
        list = listPatients(face, m_patientDbPath, dialog, query, name);

    const int result = modalResult(dialog);
    if (result == kResultOk)
        name = confirmedName(m_texts, m_document, *query.names, list.patients.get());
    return result == kResultOk ? MessageAnswer::Ok : MessageAnswer::Cancel;
}

} // namespace shell

void TMainForm::FwMessageBox(const QString &text, const QString &boxText, const QString &caption, shell::MessageIcon icon,
                             int widthChars)
{
    const int W = widthChars * 5 + 100;
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("FwMessageBox"));
    dressDialog(*this, dialog, caption, QSize(W, 150));
    addIcon(dialog, icon, 10, 25);
    addText(*this, dialog, text, QRect(50, 30, W - 50, 70), false);
    QCheckBox *tick = addTickBox(*this, dialog, boxText, QRect(80, 60, W - 100, 17), "ShowMessageBox");
    connect(tick, &QCheckBox::toggled, this, [this](bool on) {
        reportWrite(settingsStore().setShowFirmwareMessage(on), settingsStore().path());
    });
    addButton(*this, dialog, recordOr(*this, txt::ok, "OK"), kResultYes, W / 2 - 30, 80, "OkButton");
    platform::fitButtonTexts(dialog);
    platform::execModal(dialog);
}
