// The card window in the program: built from the device room's parts (the document, the face,
// the card folder setting, the progress box and the window's lock), with the program's prompts
// and document steps it runs. The commands that run it are the card commands' (shell/CardCommands.h).
#include <QObject>

#include "data/CardWindow.h"
#include "shell/DeviceRoomHosts.h"

namespace shell {

namespace {

// The tool bar names the patient and the device as the import names them in the document: each
// label follows its own field while the import runs, until the window's clearing, which empties
// the tool bar itself.
class ToolBarNames {
public:
    ToolBarNames(const data::Document &document, const ToolBarNamesTold &told)
        : m_document(document), m_name(m_document.patient().name), m_serial(m_document.patient().serialNumber)
    {
        m_followed = QObject::connect(&m_document, &data::Document::patientChanged, [this, told] {
            const data::Patient &p = m_document.patient();
            if (p.name != m_name && told.patient)
                told.patient(p.name);
            if (p.serialNumber != m_serial && told.device)
                told.device(p.serialNumber);
            m_name = p.name;
            m_serial = p.serialNumber;
        });
    }
    ~ToolBarNames() { stop(); }
    void stop() { QObject::disconnect(m_followed); }
    ToolBarNames(const ToolBarNames &) = delete;
    ToolBarNames &operator=(const ToolBarNames &) = delete;

private:
    const data::Document &m_document;
    QString m_name, m_serial;
    QMetaObject::Connection m_followed;
};

// The document's steps of the card import, the tool bar's names left as the clearing empties them.
class StepsStoppingNames final : public DocumentSteps {
public:
    StepsStoppingNames(DocumentSteps &steps, ToolBarNames &names) : m_steps(steps), m_names(names) {}
    bool mayClear() override { return m_steps.mayClear(); }
    void clear() override
    {
        m_names.stop();
        m_steps.clear();
    }
    int identifyModel(const QString &identification) override { return m_steps.identifyModel(identification); }
    bool decodeOntoPages() override { return m_steps.decodeOntoPages(); }
    void noteInvalidDatesFound() override { m_steps.noteInvalidDatesFound(); }
    bool writeDeviceData(const QString &path) override { return m_steps.writeDeviceData(path); }
    void deviceDataFileRenamed(const QString &from, const QString &to) override { m_steps.deviceDataFileRenamed(from, to); }

private:
    DocumentSteps &m_steps;
    ToolBarNames &m_names;
};

} // namespace

void importCard(const DeviceRoomParts &parts, const QString &offered, const ToolBarNamesTold &told)
{
    ToolBarNames names(*parts.document, told);
    StepsStoppingNames steps(*parts.steps, names);
    const CardFolderSetting cardFolder(*parts.config, parts.ui);
    CardWindow(*parts.document, parts.ui, parts.owner(), cardFolder, parts.progress, *parts.prompts, steps).import(offered);
}

} // namespace shell
