#pragma once
// Line breaking of the writer's text boxes, apart from any font so it can be checked alone.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace reports {

struct TextBoxLine {
    QStringList words;
    bool paragraphEnd = false; // the last line of its paragraph (never justified)
    bool paragraphStart = false;
};

// Paragraphs end at a blank line; a lone line break counts as a blank. Lines take words while
// they fit width; a word wider than a line is cut between characters.
QList<TextBoxLine> breakTextBox(const QString &text, float width, float blankWidth,
                                const std::function<float(const QString &)> &measure);

} // namespace reports
