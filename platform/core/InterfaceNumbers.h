#pragma once
#include <QChar>
#include <QLocale>
#include <QString>

#include <optional>

namespace platform {

// Numbers as the interface language writes them ("10,5" in German and Swedish, "10.5" in English).
// The window layer sets the language at start and at each switch; until then the system's locale
// holds. Files keep their own number format: only shown and typed numbers go through here.
class InterfaceNumbers {
public:
    static void setLanguage(int languageId);
    // Back to the system's locale (tests).
    static void reset();
    // The locale whose numbers the windows and reports show.
    static QLocale locale();
    static QChar decimalSign();
    // A number text in the C form ("10.5", "0.44") with the interface's decimal sign.
    static QString shown(QString cText);
    // A typed number: the interface's decimal sign or a point, no group separators; blanks around ignored.
    static std::optional<double> typed(const QString &text);
};

} // namespace platform
