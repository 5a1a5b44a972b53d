#include "InspectMainWindow.h"

#include <QFile>

#include "InspectContext.h"
#include "platform/core/AppPaths.h"
#include "shell/MainForm.h"
#include "shell/Sett.h"

namespace inspect {

InspectMainWindow::InspectMainWindow(InspectContext &context)
{
    if (!m_dir.isValid())
        InspectContext::fail(QStringLiteral("cannot make a program folder"));
    platform::AppPaths::setProgramFolder(m_dir.path());
    if (!context.iniPath().isEmpty() && !QFile::copy(context.iniPath(), platform::AppPaths::iniPath()))
        InspectContext::fail(QStringLiteral("cannot copy the ini file %1").arg(context.iniPath()));
    m_form = std::make_unique<TMainForm>(QStringList{});
    m_form->settingsWindow = new TPeloraK2Set(m_form.get());
}

InspectMainWindow::~InspectMainWindow()
{
    m_form.reset();
    platform::AppPaths::setProgramFolder(QString());
}

} // namespace inspect
