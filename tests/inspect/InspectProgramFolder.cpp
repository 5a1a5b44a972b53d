/*
 * Points AppPaths at a temporary directory while the object lives, and puts a copy of the
 * context's ini file there if one is named.
 */
#include "InspectProgramFolder.h"

#include <QFile>

#include "InspectContext.h"
#include "platform/core/AppPaths.h"

namespace inspect {

InspectProgramFolder::InspectProgramFolder(InspectContext &context)
{
    if (!m_dir.isValid())
        InspectContext::fail(QStringLiteral("cannot make a program folder"));
    // Must come before the copy, whose target iniPath() depends on it.
    platform::AppPaths::setProgramFolder(m_dir.path());
    if (!context.iniPath().isEmpty() && !QFile::copy(context.iniPath(), platform::AppPaths::iniPath()))
        InspectContext::fail(QStringLiteral("cannot copy the ini file %1").arg(context.iniPath()));
}

InspectProgramFolder::~InspectProgramFolder()
{
    // Runs before m_dir is destroyed and deletes the directory.
    platform::AppPaths::setProgramFolder(QString());
}

} // namespace inspect
