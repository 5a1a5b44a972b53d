// The card window in the program: built from the device room's parts (the document, the face,
// the card folder setting, the progress box and the window's lock), with the program's own
// commands it runs. The commands that run it are the card commands' (shell/CardCommands.h).
#include <QLabel>
#include <QObject>

#include <utility>

#include "data/CardWindow.h"
#include "shell/DeviceRoomHosts.h"
#include "shell/DocumentSave.h"

namespace shell {

namespace {

// The card window's Host: the name prompt, the model, the load, the clearing and the file's writing.
CardWindow::Host cardWindowHost(const DeviceRoomParts &parts)
{
    CardWindow::Host host;
    host.askName = parts.views.askPatientName;
    host.identify = [parts](const QString &identification) {
        identifyModel(parts, identification);
        return *parts.minUsageLogBytes;
    };
    host.load = parts.views.load;
    host.clear = parts.views.clear;
    host.keep = [parts](bool write) {
        data::Document &document = *parts.document;
        if (document.state().invalidDateCount > 0)
            noteInvalidDates(document, *parts.config, parts.ui.translated());
        if (write)
            writeDocument(document, parts.ui, tdfMessageTexts(parts.ui, parts.saveCommand, parts.saveAsCommand), parts.window,
                          document.state().deviceDataFile);
    };
    return host;
}

// The tool bar names the patient and the device as the import names them in the document: each
// label follows its own field while the import runs, until the window's clearing, which empties
// the tool bar itself.
class ToolBarNames {
public:
    explicit ToolBarNames(const DeviceRoomParts &parts)
        : m_document(*parts.document), m_name(m_document.patient().name), m_serial(m_document.patient().serialNumber)
    {
        m_followed = QObject::connect(&m_document, &data::Document::patientChanged,
                                      [this, patientLabel = parts.patientLabel, serialLabel = parts.serialLabel] {
                                          const data::Patient &p = m_document.patient();
                                          if (p.name != m_name && patientLabel)
                                              patientLabel->setText(p.name);
                                          if (p.serialNumber != m_serial && serialLabel)
                                              serialLabel->setText(p.serialNumber);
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

} // namespace

void importCard(const DeviceRoomParts &parts, const QString &offered)
{
    ToolBarNames names(parts);
    CardWindow::Host host = cardWindowHost(parts);
    host.clear = [&names, clear = std::move(host.clear)] {
        names.stop();
        clear();
    };
    const CardFolderSetting cardFolder(*parts.config, parts.ui);
    const platform::ProgressBox progress{parts.progressBox, parts.hourGlass, parts.progressText, parts.progressCancel,
                                         parts.lockedWhileBusy};
    CardWindow(*parts.document, parts.ui, parts.window, cardFolder, progress, std::move(host)).import(offered);
}

} // namespace shell
