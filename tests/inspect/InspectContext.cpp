/*
 * Sets up the settings and texts a command works with, gathers its output in memory and writes its
 * files. Failures in these methods go through fail, which throws, so the buffered output can be
 * dropped as a whole. takeOption shortens the argument list it is given, so options must be taken
 * before requireArguments counts the rest.
 */
#include "InspectContext.h"
#include "TextRecords.h"

#include <QFileInfo>
#include <QSaveFile>

#include "InspectCommands.h"
#include "data/core/TefFile.h"
#include "platform/core/CodePage.h"
#include "shell/core/ProgramIni.h"

namespace inspect {

InspectContext::InspectContext(const QString &iniPath)
    : m_iniPath(iniPath)
{
    if (!iniPath.isEmpty()) {
        if (!QFileInfo(iniPath).isFile())
            fail(QStringLiteral("cannot read the ini file %1").arg(iniPath));
        m_ini = std::make_unique<ProgramIni>(iniPath);
        m_settings = m_ini->readSettings();
    }
    InitMainTexts(m_texts);
    // Comes after InitMainTexts because it reworks texts that call has filled; without an ini they
    // stay as they were.
    if (m_ini)
        m_texts.composeUsageDaysTexts(m_settings.sessions.minTreatmentHours);
}

// Defined here, where ProgramIni is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
InspectContext::~InspectContext() = default;

void InspectContext::print(const QString &line)
{
    m_output += line;
    m_output += QLatin1Char('\n');
}

void InspectContext::printRaw(const QString &text)
{
    m_output += text;
}

void InspectContext::writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    // A short write counts as a failure, and cancelling keeps the partial file from replacing the
    // one at path.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    }
    if (!file.commit())
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

QString InspectContext::takeOption(QStringList &arguments, const QString &name, bool *present)
{
    if (present)
        *present = false;
    // Takes the first occurrence only; a repeated option stays in the list.
    const qsizetype at = arguments.indexOf(name);
    if (at < 0)
        return {};
    if (at + 1 >= arguments.size())
        fail(QStringLiteral("option %1 needs a value").arg(name));
    const QString value = arguments.at(at + 1);
    arguments.remove(at, 2);
    if (present)
        *present = true;
    return value;
}

void InspectContext::requireArguments(const QStringList &arguments, int count, const char *command, const char *usage)
{
    if (arguments.size() != count)
        fail(QStringLiteral("usage: pelora-inspect %1 %2").arg(QLatin1String(command), QLatin1String(usage)));
}

QByteArray takePassword(const InspectContext &context, QStringList &arguments, const char *command,
                        const QString &messagePrefix)
{
    bool present = false;
    const QString password = InspectContext::takeOption(arguments, QStringLiteral("--password"), &present);
    // Tests presence, not emptiness, since an empty password is allowed.
    if (!present)
        InspectContext::fail(QStringLiteral("%1: --password P is required").arg(QLatin1String(command)));
    const std::optional<QByteArray> bytes = data::tefPasswordBytes(password, platform::CodePage::forLanguage(0x0009));
    if (!bytes)
        InspectContext::fail(messagePrefix + context.texts().text(txt::passwordNotInCodePage));
    return *bytes;
}

void InspectContext::fail(const QString &message)
{
    throw InspectFailure{message};
}

} // namespace inspect
