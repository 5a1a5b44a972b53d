#pragma once
// A private program folder for the commands that run the program's windows or their pages (guide,
// report): the program's files go there, with a copy of the ini given with --ini; the program
// folder is set back when it goes.
#include <QTemporaryDir>

namespace inspect {

class InspectContext;

class InspectProgramFolder {
public:
    explicit InspectProgramFolder(InspectContext &context);
    ~InspectProgramFolder();
    InspectProgramFolder(const InspectProgramFolder &) = delete;
    InspectProgramFolder &operator=(const InspectProgramFolder &) = delete;
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

} // namespace inspect
