// The user guide: two PDF pages written at run time from the program's own icons and texts,
// so it speaks the current language; and the tutorial page.
#include "shell/UserGuide.h"
#include "TextRecords.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include "data/core/DetailBreathLoad.h"
#include "data/core/Document.h"
#include "platform/ShellOpen.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "reports/ReportWriter.h"
#include "reports/core/PageBox.h"
#include "reports/PdfWriter.h"
#include "reports/core/ReportFrame.h"
#include "shell/core/ProgramCaption.h"
#include "shell/core/MenuAccelerators.h"
#include "shell/PageSet.h"
#include "shell/ToolBarItems.h"
#include "shell/core/TranslatedTextsTable.h"
#include "shell/core/FontNames.h"
#include "platform/core/LanguageLocale.h"

using namespace reports;
using shell::GuideParts;

namespace {

// The window's texts as its worded controls show them, by the controls' names; the pages' tabs
// as the page set captions them (pageTabCaption).
// A tool bar button's or picture's hint.
QString hintOf(const TranslatedTexts &t, const char *name)
{
    return controlText(TranslatedWindow::Main, QLatin1String(name), ControlTextKind::Hint, t);
}

// A menu's or command's caption without its keyboard letter.
QString captionOf(const TranslatedTexts &t, const char *name)
{
    return shell::plainMenuCaption(controlText(TranslatedWindow::Main, QLatin1String(name), ControlTextKind::Caption, t));
}

// A tool bar button's hint; the e-mail button repeats the e-mail command's caption, as the window
// gives it (shell/MainFormReport.cpp).
QString buttonHint(const TranslatedTexts &t, const shell::ToolBarItem &button)
{
    if (&button == &shell::toolBarItem("SendTDF"))
        return captionOf(t, "SendByEmail1");
    return hintOf(t, button.objectName);
}

constexpr int kIconPixels = 40; // drawn at 20 x 20 points

QImage iconPicture(const QIcon &icon)
{
    QImage image(kIconPixels, kIconPixels, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter painter(&image);
    icon.paint(&painter, QRect(0, 0, kIconPixels, kIconPixels));
    return image;
}

// One icon and its text; an index below 0 takes the tool bar button's picture, none means no icon.
struct GuideItem {
    int image = -1;
    const shell::ToolBarItem *button = nullptr;
    float ix = 0, iy = 0;
    QString text;
    float tx = 0, ty = 0;
    bool hasIcon = true;
};

GuideItem item(int image, float ix, float iy, const QString &text)
{
    return GuideItem{image, nullptr, ix, iy, text, ix + 40, iy + 5, true};
}

GuideItem buttonItem(const TranslatedTexts &t, const shell::ToolBarItem &button, float ix, float iy)
{
    return GuideItem{-1, &button, ix, iy, buttonHint(t, button), ix + 40, iy + 5, true};
}

GuideItem textOnly(const QString &text, float x, float y)
{
    return GuideItem{-1, nullptr, 0, 0, text, x, y, false};
}

class GuideWriter {
public:
    GuideWriter(const GuideParts &parts, PdfWriter &pdf, ReportTempFolder &pictures, const QString &pageBox)
        : p(parts), t(parts.ui.translated()), pdf(pdf), pictures(pictures), pageBox(pageBox),
          fonts(reportFontsFor(parts.fonts, CodePageOfLocale(parts.ui.languageId())))
    {
    }

    void placeIcons(const QList<GuideItem> &items)
    {
        for (const GuideItem &i : items) {
            if (!i.hasIcon)
                continue;
            QString path;
            if (i.button)
                path = saveIcon(shell::toolBarIcon(*i.button), QStringLiteral("icon%1.jpg").arg(QLatin1String(i.button->objectName)));
            else
                path = saveIcon(shell::toolIcon(i.image), QStringLiteral("icon%1.jpg").arg(i.image));
            if (path.isEmpty())
                throw ReportFailure{QStringLiteral("cannot write the icon pictures")};
            pdf.placeJpeg(path, 0, i.ix, i.iy, 0, 20, 20);
        }
    }
    void texts(const QList<GuideItem> &items)
    {
        for (const GuideItem &i : items)
            pdf.drawTextPt(i.tx, i.ty, 0, i.text);
    }
    QString saveIcon(const QIcon &icon, const QString &name)
    {
        const QString path = pictures.filePath(name);
        if (QFileInfo::exists(path) || writeJpeg(iconPicture(icon), path))
            return path;
        return QString();
    }

    // "<button's hint>: Help", the heading of a group of commands.
    QString heading(const shell::ToolBarItem &b) const
    {
        return buttonHint(t, b) + QStringLiteral(": ") + t.text(txt::Menus_help_109);
    }

    void writeFirstPage(const QString &logo, const QString &guide);
    void writeSecondPage();
    // The footer of page n: the guide's name, the date and time, the page number.
    void writeFooter(int page, int total);

    const GuideParts &p;
    const TranslatedTexts &t;
    PdfWriter &pdf;
    ReportTempFolder &pictures;
    const QString pageBox;
    const ReportFontSet fonts;

private:
    // Where the zoom texts of the first page stand: lower when the tab list is longer.
    struct ZoomPlaces {
        float at[4] = {610, 585, 570, 545};
        float hint = 530;
    };
    QList<GuideItem> tabItems(ZoomPlaces &zoom) const;
    QList<GuideItem> secondPageItems() const;
};

// The pages the loaded data show, each with its picture and caption.
QList<GuideItem> GuideWriter::tabItems(ZoomPlaces &zoom) const
{
    QList<GuideItem> tabs{
        item(29, 380, 680, pageTabCaption(PageTab::Patient, t)),
        item(31, 380, 655, t.text(txt::calendar)),
        item(22, 380, 630, pageTabCaption(PageTab::UsageProfile, t)),
    };
    const data::LoadedDataSet &set = p.document.dataSet();
    if (set.capabilityFlags.isCpapOrBilevelGroup && set.detailByteCount > 0) {
        tabs << item(33, 380, 605, pageTabCaption(PageTab::Detail, t));
        zoom.at[0] = 585, zoom.at[1] = 560, zoom.at[2] = 545, zoom.at[3] = 525, zoom.hint = 510;
    } else if (data::breathLogToRead(set)) {
        tabs << item(33, 380, 605, pageTabCaption(PageTab::Graphs, t)) << item(33, 380, 580, pageTabCaption(PageTab::TherapyGraphs, t));
        GuideItem dataSum = item(32, 380, 555, pageTabCaption(PageTab::DataSummary, t));
        dataSum.ty = 555;
        tabs << dataSum;
        zoom.at[0] = 525, zoom.at[1] = 500, zoom.at[2] = 485, zoom.at[3] = 465, zoom.hint = 450;
    }
    for (GuideItem &tab : tabs)
        tab.tx = 420;
    return tabs;
}

// Page 1: the tool bar's commands, the pages, the e-mail and settings windows, graph zooming.
void GuideWriter::writeFirstPage(const QString &logo, const QString &guide)
{
    pdf.beginPage(1, 0, pageBox, pageBox);
    pdf.selectPage(1);
    drawLogos(p.ui, pdf, parsePageBox(pageBox).height(), pictures.path(), logo);
    using shell::toolBarItem;
    QList<GuideItem> left{
        buttonItem(t, toolBarItem("QuitButton"), 80, 680),    buttonItem(t, toolBarItem("CloseFileButt"), 80, 655),
        buttonItem(t, toolBarItem("DownloadBut"), 80, 630),   buttonItem(t, toolBarItem("SetButton"), 80, 605),
        buttonItem(t, toolBarItem("OpenButton"), 80, 580),    buttonItem(t, toolBarItem("SaveTDF"), 80, 555),
        buttonItem(t, toolBarItem("SendTDF"), 80, 530),       buttonItem(t, toolBarItem("PrintPrevTDF"), 80, 505),
        buttonItem(t, toolBarItem("DBPatientButt"), 80, 480), buttonItem(t, toolBarItem("SetBtn"), 80, 455),
        item(29, 80, 430, hintOf(t, "Image1")), item(25, 80, 405, hintOf(t, "Image2")),
        item(72, 80, 380, captionOf(t, "Chooselanguage1")),
    };
    ZoomPlaces zoomAt;
    const QList<GuideItem> tabs = tabItems(zoomAt);
    const QList<GuideItem> lower{
        item(51, 80, 325, t.text(txt::SendEmail)),
        item(24, 80, 300, t.text(txt::e_mail_settings)),
        item(52, 80, 275, t.text(txt::Adress_book)),
        item(1, 80, 250, captionOf(t, "CloseFile")),
        item(61, 80, 195, t.text(txt::insert_image)),
        item(62, 80, 170, t.text(txt::deleteLogo)),
        item(63, 80, 145, t.text(txt::Select) + QLatin1Char('/') + t.text(txt::Reset) + QLatin1Char(' ') + t.text(txt::background_color)),
        item(44, 80, 120, t.text(txt::ApplySettHint)),
        item(1, 80, 95, t.text(txt::CancelSettHint)),
    };
    placeIcons(left);
    placeIcons(tabs);
    placeIcons(lower);
    pdf.beginTextBlock();
    pdf.setColour(0, 0.1f, 1);
    useFont(pdf, fonts, FontStyle::Roman, 3);
    pdf.drawText(3.5f, 10.5f, 0, shell::plainCaption(guide));
    pdf.setColour(1, 0.1f, 0);
    useFont(pdf, fonts, FontStyle::Roman, 2);
    texts({textOnly(t.text(txt::Menus_help_109), 80, 710), textOnly(t.text(txt::Tab), 380, 710),
           textOnly(heading(toolBarItem("SendTDF")), 80, 355), textOnly(heading(toolBarItem("SetBtn")), 80, 225),
           textOnly(t.text(txt::graphZooming), 380, zoomAt.at[0])});
    pdf.setGrey(0);
    useFont(pdf, fonts, FontStyle::Bold, 1);
    texts({textOnly(t.text(txt::flowGraphsYZoom), 380, zoomAt.at[1]), textOnly(t.text(txt::allGraphsXZoom), 380, zoomAt.at[3])});
    useFont(pdf, fonts, FontStyle::Italic, 0);
    pdf.drawTextPt(450, 780, 0, kProgramCaption);
    useFont(pdf, fonts, FontStyle::Roman, 1);
    texts(left);
    texts(tabs);
    texts(lower);
    QList<GuideItem> zoom{textOnly(t.text(txt::Main_hint_344), 380, zoomAt.at[2])};
    const txt::Id hints[5] = {txt::graphsZoomHint1, txt::graphsZoomHint2, txt::graphsZoomHint3, txt::graphsZoomHint4, txt::graphsZoomHint5};
    for (int i = 0; i < 5; ++i)
        zoom << textOnly(t.text(hints[i]), 380, zoomAt.hint - 15 * i);
    texts(zoom);
    writeFooter(1, 2);
    pdf.endTextBlock();
    pdf.endPage(1);
}

// The device-clock sentence on two lines: the first of at most 97 characters, the second up to
// the 157th, each broken at a blank so that no word is cut in two (a text without blanks is cut).
std::pair<QString, QString> clockSentenceLines(const QString &text)
{
    constexpr qsizetype kFirst = 97, kEnd = 157;
    if (text.size() <= kFirst)
        return {text, QString()};
    qsizetype cut = text.lastIndexOf(QLatin1Char(' '), kFirst);
    if (cut <= 0)
        cut = kFirst;
    const qsizetype start = text.at(cut) == QLatin1Char(' ') ? cut + 1 : cut;
    QString second = text.mid(start, kEnd - start);
    if (start + second.size() < text.size() && text.at(start + second.size()) != QLatin1Char(' ')) {
        const qsizetype end = second.lastIndexOf(QLatin1Char(' '));
        if (end > 0)
            second.truncate(end);
    }
    return {text.left(cut), second};
}

// The control panel's commands and the patient database's, in their page order.
QList<GuideItem> GuideWriter::secondPageItems() const
{
    const auto [clockLine1, clockLine2] = clockSentenceLines(t.text(txt::timeprogram));
    QList<GuideItem> items{item(50, 80, 700, t.text(txt::RemoteConnected))};
    if (p.document.dataSet().capabilityFlags.hasDetailLog)
        items << item(33, 250, 700, t.text(txt::Online) + QStringLiteral(" : ") + t.text(txt::StartOnline) + QLatin1Char('/') + t.text(txt::StopOnline));
    items << item(42, 80, 675, t.text(txt::increaseValue)) << item(43, 80, 650, t.text(txt::decreaseValue)) << item(44, 80, 625, t.text(txt::ResetCPAPvalues))
          << item(45, 80, 600, t.text(txt::clear_hourmeter) + QLatin1Char(' ') + t.text(txt::patient))
          << item(46, 80, 575, t.text(txt::delete_) + QLatin1Char(' ') + t.text(txt::memory)) << item(47, 80, 550, t.text(txt::SetDateTime))
          << textOnly(QStringLiteral("Pelora K2:") + clockLine1, 120, 540) << textOnly(clockLine2, 120, 530) << item(48, 80, 500, t.text(txt::Menus_help_4))
          << item(49, 80, 475, t.text(txt::update))
          << item(1, 80, 450, captionOf(t, "CloseFile") + QLatin1Char(' ') + buttonHint(t, shell::toolBarItem("SetButton")))
          << item(53, 80, 385, t.text(txt::items_in_list)) << item(54, 80, 360, t.text(txt::FirstpeloraBD)) << item(55, 80, 335, t.text(txt::previous))
          << item(56, 80, 310, t.text(txt::next)) << item(57, 80, 285, t.text(txt::LastPeloraBD)) << item(40, 80, 260, t.text(txt::serach_assistant))
          << item(60, 80, 235, t.text(txt::clear_current_search)) << item(67, 80, 210, t.text(txt::CreateTDFfileDB)) << item(69, 80, 185, t.text(txt::Savethefilefromdb))
          << item(45, 80, 160, t.text(txt::remove_item)) << item(58, 80, 135, t.text(txt::DeleteAllPatients)) << item(68, 80, 110, t.text(txt::btnAddPathint))
          << item(5, 80, 85, t.text(txt::open_item)) << item(59, 80, 60, t.text(txt::find_files));
    return items;
}

// Page 2: the control panel and the patient database.
void GuideWriter::writeSecondPage()
{
    pdf.beginPage(2, 0, pageBox, pageBox);
    pdf.selectPage(2);
    const QList<GuideItem> items = secondPageItems();
    placeIcons(items);
    pdf.beginTextBlock();
    pdf.setColour(1, 0.1f, 0);
    useFont(pdf, fonts, FontStyle::Roman, 2);
    texts({textOnly(heading(shell::toolBarItem("SetButton")), 80, 730), textOnly(heading(shell::toolBarItem("DBPatientButt")), 80, 420)});
    pdf.setGrey(0);
    useFont(pdf, fonts, FontStyle::Italic, 0);
    pdf.drawTextPt(450, 780, 0, kProgramCaption);
    useFont(pdf, fonts, FontStyle::Roman, 1);
    texts(items);
    writeFooter(2, 2);
    pdf.endTextBlock();
    pdf.endPage(2);
}

void GuideWriter::writeFooter(int page, int total)
{
    useFont(pdf, fonts, FontStyle::Italic, 0);
    // Right of the product logo, which takes the corner below 37 points up to x 93.
    pdf.drawText(1.5f, 0.4f, 0, captionOf(t, "Index1"));
    const QDateTime now = platform::Clock::now();
    pdf.drawText(4.0f, 0.4f, 0,
                 now.date().toString(t.languageDateFormat) + QLatin1Char(' ')
                     + QLocale().toString(now.time(), platform::LanguageLocale::longTimeFormat(QLocale())));
    pdf.drawText(7.5f, 0.4f, 0, QStringLiteral("%1/%2").arg(page).arg(total));
}

// "<program>: Help", the caption of the Help menu's messages.
QString helpMessageCaption(const GuideParts &parts)
{
    return kProgramCaption + QStringLiteral(": ") + captionOf(parts.ui.translated(), "Aide1");
}

} // namespace

namespace shell {

bool writeUserGuide(const GuideParts &parts, const QString &path)
{
    ReportTempFolder pictures;
    if (!pictures.isValid())
        return false;
    PdfWriter pdf;
    const QString guide = captionOf(parts.ui.translated(), "Index1");
    try {
        pdf.openDocument(PdfLimits{});
        pdf.setCompression(1);
        pdf.startDocument();
        // The Cyrillic fonts lie beside the program, as for the report.
        pdf.setFontFolders(platform::AppPaths::programFolder(), platform::AppPaths::programFolder());
        pdf.setInfo(kProgramCaption, parts.ui.messagePrefix() + QLatin1Char(' ') + guide, guide, guide);
        GuideWriter w(parts, pdf, pictures, systemPageBox());
        const QString logo = parts.ui.settings().providerLogo().left(260);
        w.writeFirstPage(logo, guide);
        w.writeSecondPage();
        pdf.finishDocument();
        return pdf.saveAs(path);
    } catch (const ReportFailure &) {
        return false;
    }
}

void openUserGuide(const GuideParts &parts)
{
    const QString path = platform::AppPaths::besideProgram(QStringLiteral("Help.pdf"));
    const QString caption = helpMessageCaption(parts);
    if (!writeUserGuide(parts, path)) {
        const QString text = parts.ui.messagePrefix() + parts.ui.text(txt::OpenHelp);
        if (parts.ui.message)
            parts.ui.message(notice(text, caption, MessageIcon::Error, 30));
        return;
    }
    if (platform::openWithAssociatedProgram(path) != platform::ShellOpenResult::Opened)
        // The guide was written: no error, only no viewer to show it.
        noPdfViewerMessage(parts.ui, path, caption, txt::guide_written_no_viewer);
}

void openTutorial(const GuideParts &parts)
{
    const QString page = platform::AppPaths::besideProgram(QStringLiteral("PeloraPC.htm"));
    // A missing page is not reported; a page that no browser can show is.
    if (!QFileInfo::exists(page))
        return;
    if (platform::openWithAssociatedProgram(page) == platform::ShellOpenResult::NoAssociation) {
        const QString caption = helpMessageCaption(parts);
        const QString association = parts.ui.translated().pdfAssociationText;
        Message m = notice(parts.ui.messagePrefix() + QLatin1Char(' ') + association, caption, MessageIcon::Error, 30);
        m.widthChars = longerLength(caption, association);
        if (parts.ui.message)
            parts.ui.message(m);
    }
}

} // namespace shell
