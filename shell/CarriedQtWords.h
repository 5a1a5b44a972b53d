#pragma once
// The words Qt's own dialogs show that the system's Qt catalogue of the interface language lacks
// ("Look in:", "Computer", "&Choose" in Portuguese and Swedish, the type of a folder in most).
#include <QTranslator>

class CarriedQtWords : public QTranslator {
public:
    // `catalogue` is the system's catalogue of the language when there is one; it is asked first
    // for a word it keeps under another context.
    CarriedQtWords(int languageId, const QTranslator *catalogue);

    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override;

private:
    int m_languageId;
    const QTranslator *m_catalogue;
};
