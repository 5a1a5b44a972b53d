// guide OUT.pdf: the user guide as the Help menu writes it, with no data loaded. It is written
// from what the Help menu's command reads (an empty document, the face in the interface language
// of the ini, the report's fonts) in a private program folder: no main window is built.
#include <QFile>

#include "InspectCommands.h"
#include "InspectContext.h"
#include "InspectProgramFolder.h"
#include "InspectReportRoom.h"
#include "data/core/Document.h"
#include "platform/core/AppPaths.h"
#include "shell/UserGuide.h"

namespace inspect {

void cmdGuide(InspectContext &context, const QStringList &arguments)
{
    InspectContext::requireArguments(arguments, 1, "guide", "OUT.pdf");
    const InspectProgramFolder folder(context);
    const data::Document document;
    TranslatedTexts texts;
    ConfigState config;
    config.iniPath = platform::AppPaths::iniPath();
    shell::SettingsStore settings;
    settings.open(config.iniPath);
    config.settings = &settings;
    ReportFontSet fonts;
    startLanguage(texts, config, fonts);
    shell::UiServices ui;
    ui.texts = &texts;
    ui.state = &config;
    const QString written = folder.path() + QStringLiteral("/Help.pdf");
    if (!shell::writeUserGuide(shell::GuideParts{.document = document, .ui = ui, .fonts = fonts}, written))
        InspectContext::fail(QStringLiteral("the user guide could not be written"));
    QFile file(written);
    if (!file.open(QIODevice::ReadOnly))
        InspectContext::fail(QStringLiteral("cannot read %1").arg(written));
    context.writeFile(arguments.first(), file.readAll());
}

} // namespace inspect
