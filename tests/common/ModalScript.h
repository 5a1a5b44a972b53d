#pragma once
// Answers the program's modal dialogs in tests, in the order they are expected.
#include <QDialog>
#include <QString>
#include <deque>
#include <functional>

namespace testing_support {

using DialogAnswer = std::function<int(QDialog &)>;

class ModalScript {
public:
    ModalScript();
    ~ModalScript();
    ModalScript(const ModalScript &) = delete;
    ModalScript &operator=(const ModalScript &) = delete;

    // Queues the answer for the next dialog.
    ModalScript &then(DialogAnswer answer);
    // Queues a fixed result for the next dialog.
    ModalScript &thenReturn(int result);

    int seen() const { return m_seen; }
    bool allUsed() const { return m_answers.empty(); }
    // Texts of every dialog seen so far (window title and all label texts, joined).
    const QStringList &texts() const { return m_texts; }

private:
    int answer(QDialog &dialog);
    std::deque<DialogAnswer> m_answers;
    QStringList m_texts;
    int m_seen = 0;
};

// All texts of a dialog's labels, its window title first.
QString dialogText(const QDialog &dialog);

} // namespace testing_support
