#pragma once
// What every subcommand of pelora-inspect shares: the settings (defaults, or the ini given
// with --ini), the English texts, the locale en_GB, buffered standard output and atomic
// output files.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

#include "shell/core/ProgramSettings.h"
#include "shell/core/TranslatedTexts.h"

class ProgramIni;

namespace inspect {

// Ends the command: one line on standard error, exit status 1, no output.
struct InspectFailure {
    QString message;
};

class InspectContext {
public:
    // iniPath empty: the defaults of every setting.
    explicit InspectContext(const QString &iniPath);
    ~InspectContext();

    // The program ini given with --ini, or null.
    ProgramIni *ini() const { return m_ini.get(); }
    QString iniPath() const { return m_iniPath; }

    // The English texts of the interface, as the program holds them after start-up.
    const TranslatedTexts &texts() const { return m_texts; }
    TranslatedTexts &texts() { return m_texts; }

    // The settings window's values as the program reads them from the ini (defaults without one).
    const ProgramSettings &settings() const { return m_settings; }

    // Standard output, written only when the command succeeds. A line gets "\n".
    void print(const QString &line);
    void printRaw(const QString &text);
    const QString &output() const { return m_output; }

    // Writes bytes to path through a temporary file renamed at the end: on a failure the
    // command fails and nothing is left at path.
    void writeFile(const QString &path, const QByteArray &bytes);

    // Removes "--name VALUE" from arguments and returns VALUE (empty when the option is absent).
    static QString takeOption(QStringList &arguments, const QString &name, bool *present = nullptr);
    // Fails with the usage line unless exactly count arguments are left.
    static void requireArguments(const QStringList &arguments, int count, const char *command, const char *usage);
    [[noreturn]] static void fail(const QString &message);

private:
    QString m_iniPath;
    std::unique_ptr<ProgramIni> m_ini;
    ProgramSettings m_settings;
    TranslatedTexts m_texts;
    QString m_output;
};

} // namespace inspect
