// STAND-INS for the report options dialog and the report writer, to be replaced by them:
// the e-mail command calls both by their final names and forms.
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>

#include "platform/ExecModal.h"
#include "platform/core/AppPaths.h"
#include "shell/MainForm.h"
#include "shell/core/ProgramCaption.h"
#include "shell/core/ProgramIni.h"

// Gives 1 for the OK button and 0 for any other way of closing, where ReportOptions::exec gives 2.
int TMainForm::ReportOptionsDialog(const QString &caption, const QString &prompt, int widthChars)
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ReportOptionsDialog"));
    dialog.setWindowTitle(kProgramCaption + QStringLiteral(": ") + caption);
    // The width grows by 7 pixels a character: 40 characters make 380, which leaves the label 360
    // and puts the button at 160.
    dialog.resize(widthChars * 7 + 100, 120);
    // The label and the button are children of the dialog, which deletes them when it goes out of
    // scope.
    auto *label = new QLabel(prompt, &dialog);
    label->setGeometry(10, 10, dialog.width() - 20, 40);
    auto *ok = new QPushButton(recordText(216), &dialog);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setGeometry(dialog.width() / 2 - 30, 70, 60, 25);
    connect(ok, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(1); });
    return platform::execModal(dialog) == 1 ? 1 : 0;
}

// Writes a PDF of one blank page named from the name and serial number fields, such as
// Name_123.pdf.
int TMainForm::CreateReport()
{
    static const QByteArray kEmptyPdf = QByteArrayLiteral(
        "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
        "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n");
    const QString folder = ProgramIni(configState.iniPath).lastSave(platform::AppPaths::programFolder());
    const QString path = QDir(folder).filePath(NameEdit->text() + QLatin1Char('_') + SerialNbEdit->text() + QStringLiteral(".pdf"));
    QDir().mkpath(folder);
    // QSaveFile replaces an existing report only at commit, so a failed write leaves the old file
    // whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(kEmptyPdf) != kEmptyPdf.size() || !file.commit())
        return 0;
    // Set only after the commit succeeds, so a failure returns 0 with the former path kept.
    reportPath = path;
    return 1;
}
