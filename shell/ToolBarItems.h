#pragma once
// The tool bar's buttons as one description that the window builds them from and the user guide
// reads: each button's object name, the hint it carries until the first translation gives it the
// text of its row in the table of control texts (shell/core/TranslatedTextsTable.cpp), and its
// glyph in the program's style. Nothing here is a control: the guide names the buttons and shows
// their pictures without a window.
#include <QApplication>
#include <QIcon>
#include <QStyle>

#include <array>
#include <string_view>

namespace shell {

struct ToolBarItem {
    const char *objectName;
    const char *englishHint;
    QStyle::StandardPixmap glyph;
};

// In the order the tool bar shows them.
inline constexpr std::array<ToolBarItem, 17> kToolBarItems{{
    {"OpenButton", "Open", QStyle::SP_DialogOpenButton},
    {"SaveVAD", "Save", QStyle::SP_DialogSaveButton},
    {"SaveTDF", "Save", QStyle::SP_DialogSaveButton},
    {"CloseFileButt", "Close", QStyle::SP_DialogDiscardButton},
    {"DownloadBut", "Read from device", QStyle::SP_ArrowDown},
    {"CFOpenButton", "Load data from card", QStyle::SP_DriveFDIcon},
    {"BtnSaveCard", "Save settings on card", QStyle::SP_DriveHDIcon},
    {"SetButton", "Control panel", QStyle::SP_ComputerIcon},
    {"SendVAD", "E-mail file", QStyle::SP_ArrowForward},
    {"SendTDF", "E-mail file", QStyle::SP_ArrowForward},
    {"PrintPrevVAD", "View / Print", QStyle::SP_FileDialogContentsView},
    {"PrintPrevTDF", "View / Print", QStyle::SP_FileDialogContentsView},
    {"BtnCopyClib", "Copy to clipboard", QStyle::SP_FileDialogDetailedView},
    {"BtnClip", "Add image to clipboard", QStyle::SP_FileLinkIcon},
    {"DBPatientButt", "Patient database", QStyle::SP_DirHomeIcon},
    {"SetBtn", "Preferences", QStyle::SP_FileDialogListView},
    {"QuitButton", "Exit", QStyle::SP_TitleBarCloseButton},
}};

// The button of that name; a name the tool bar lacks does not compile.
consteval const ToolBarItem &toolBarItem(std::string_view objectName)
{
    for (const ToolBarItem &item : kToolBarItems)
        if (objectName == item.objectName)
            return item;
    throw "the tool bar has no button of that name";
}

// The picture the button shows: its glyph in the program's style.
inline QIcon toolBarIcon(const ToolBarItem &item)
{
    return QApplication::style()->standardIcon(item.glyph);
}

} // namespace shell
