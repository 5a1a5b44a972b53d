#pragma once
// The main window as the program builds it, in a private program folder holding a copy of the
// ini given with --ini: for the command whose output the window itself draws (guide).
#include <memory>

#include "InspectProgramFolder.h"

class TMainForm;

namespace inspect {

class InspectContext;

class InspectMainWindow {
public:
    explicit InspectMainWindow(InspectContext &context);
    ~InspectMainWindow();
    TMainForm &form() { return *m_form; }
    QString folder() const { return m_folder.path(); }

private:
    InspectProgramFolder m_folder;
    std::unique_ptr<TMainForm> m_form;
};

} // namespace inspect
