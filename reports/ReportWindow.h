#pragma once
// What the report's page writers share on the window side.
#include <QDate>
#include <QImage>
#include <QString>

#include "reports/core/ReportFrame.h"
#include "shell/MainForm.h"

namespace reports {

// Ends a report at once: a picture that cannot be read or written.
struct ReportFailure {
    QString reason;
};

enum class FontStyle { Roman, Italic, Bold };

// The report fonts of the interface language.
ReportFontSet fontsOf(const TMainForm &f);
// One of the three report fonts at the base size plus step.
void useFont(PdfWriter &pdf, const TMainForm &f, FontStyle style, float step);
QString shortDate(const TMainForm &f, const QDate &date);
// The caption of a tab page of the main window.
QString tabCaption(const TMainForm &f, QWidget *page);
// appTitle + ": " + the "Report" text: the caption of the report's messages.
QString reportCaption(const TMainForm &f);
bool writeJpeg(const QImage &image, const QString &path);
ReportPageInputs pageInputs(TMainForm &f);
// A new picture file of the current report (empty outside a report).
QString newReportPicture(TMainForm &f);
// Begins page n and draws (without stroking) the black rule at 9.7 inches, line width 1.
void beginRuledPage(TMainForm &f, PdfWriter &pdf, int page);
// The page header, then a text block (left open) with the blue title of the page.
void headerAndTitle(TMainForm &f, PdfWriter &pdf, const QString &title);
// Begins page n with the black rule at 9.7 inches, the header and the blue title; leaves a text block open.
void commonPageTop(TMainForm &f, PdfWriter &pdf, int page, const QString &title);

} // namespace reports
