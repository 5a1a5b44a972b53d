#include "InspectMainWindow.h"

#include "shell/MainForm.h"
#include "shell/Sett.h"

namespace inspect {

InspectMainWindow::InspectMainWindow(InspectContext &context) : m_folder(context)
{
    m_form = std::make_unique<TMainForm>(QStringList{});
    m_form->settingsWindow = new TPeloraK2Set(m_form.get());
}

// The window goes before the program folder is set back.
InspectMainWindow::~InspectMainWindow()
{
    m_form.reset();
}

} // namespace inspect
