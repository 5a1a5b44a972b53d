#include "shell/core/FileFailureText.h"

#include <QLocale>

#include "platform/core/LanguageLocale.h"
#include "shell/core/TranslatedTexts.h"

namespace shell {

QString fileFailureText(const platform::FileFailure &failure, const std::function<QString(txt::Id)> &text,
                        int languageId)
{
    using platform::FileFault;
    const QLocale language = platform::LanguageLocale::localeFor(languageId);
    switch (failure.fault) {
    case FileFault::None: return QString();
    case FileFault::Missing: return text(txt::fileMissing);
    case FileFault::FolderGone: return text(txt::fileFolderGone);
    case FileFault::NotRegular: return text(txt::fileNotRegular);
    case FileFault::TooLarge:
        if (failure.limit > 0)
            return substitutePlaceholders(text(txt::fileTooLarge),
                                          {language.toString(failure.size), language.toString(failure.limit)});
        break;
    case FileFault::ReadInPart:
        return substitutePlaceholders(text(txt::fileReadInPart), {language.toString(failure.limit)});
    case FileFault::Permission: return text(txt::filePermission);
    case FileFault::ReadOnly: return text(txt::fileReadOnly);
    case FileFault::ReadOnlyDisk: return text(txt::fileReadOnlyDisk);
    case FileFault::NoSpace: return text(txt::fileNoSpace);
    case FileFault::Locked: return text(txt::fileLocked);
    case FileFault::NotText: return text(txt::fileNotText);
    case FileFault::NameNotText: return text(txt::fileNameNotText);
    case FileFault::System: break;
    }
    if (failure.error == 0)
        return QString();
    return substitutePlaceholders(text(txt::fileSystemError), {platform::LanguageLocale::systemErrorText(failure.error, languageId)});
}

QString withFileFailure(const QString &text, const platform::FileFailure &failure,
                        const std::function<QString(txt::Id)> &recordText, int languageId)
{
    const QString cause = fileFailureText(failure, recordText, languageId);
    return cause.isEmpty() ? text : text + QLatin1Char('\n') + cause;
}

} // namespace shell
