#pragma once
// The main window as the program builds it, in a private program folder holding a copy of the
// ini given with --ini: for the commands whose output the window itself draws (guide, report).
#include <QTemporaryDir>

#include <memory>

class TMainForm;

namespace inspect {

class InspectContext;

class InspectMainWindow {
public:
    explicit InspectMainWindow(InspectContext &context);
    ~InspectMainWindow();
    TMainForm &form() { return *m_form; }
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TMainForm> m_form;
};

} // namespace inspect
