/*
 * Fits a window to the interface language, in two independent passes. One turns a language id into
 * a code page, picks an installed font family for it and sets that family on the window and its
 * widgets. The other finds controls by object name and gives each its caption or hint.
 */
#include "shell/LanguageFonts.h"

#include <QAbstractButton>
#include <QAction>
#include <QFontDatabase>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

#include "shell/core/FontNames.h"

// The first installed family in the order of face.families wins, whatever its letter case.
QString languageFontFamily(int codePage)
{
    const WindowFont face = windowFontFor(codePage);
    const QStringList installed = QFontDatabase::families();
    for (const QString &family : face.families)
        if (installed.contains(family, Qt::CaseInsensitive))
            return family;
    // Nothing of the face installed: the interface font, which falls back per character.
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

namespace {

void setFamily(QWidget *w, const QString &family)
{
    QFont font = w->font();
    // Both values are compared, since a font can have the right first family and still list others
    // behind it.
    if (font.family() == family && font.families() == QStringList{family})
        return;
    font.setFamilies({family});
    w->setFont(font);
}

// A menu's, command's or button's caption.
void setCaption(QObject *o, const QString &text)
{
    if (auto *a = qobject_cast<QAction *>(o))
        a->setText(text);
    else if (auto *m = qobject_cast<QMenu *>(o))
        m->setTitle(text);
    else if (auto *b = qobject_cast<QAbstractButton *>(o))
        b->setText(text);
}

void setHint(QObject *o, const QString &text)
{
    // A glyph button's text is what it is called (read aloud, shown when the tool bar overflows).
    if (auto *b = qobject_cast<QToolButton *>(o))
        b->setText(text);
    // A tool button is no action or menu, so it reaches the last branch and gets its tool tip
    // there.
    if (auto *a = qobject_cast<QAction *>(o))
        a->setToolTip(text);
    else if (auto *m = qobject_cast<QMenu *>(o))
        m->menuAction()->setToolTip(text);
    else if (auto *w = qobject_cast<QWidget *>(o))
        w->setToolTip(text);
}

} // namespace

void ApplyLanguageFont(QWidget *window, int languageId)
{
    if (!window)
        return;
    const QString family = languageFontFamily(CodePageOfLocale(languageId));
    for (QWidget *w : window->findChildren<QWidget *>())
        setFamily(w, family);
    // findChildren() leaves out the window itself. Widgets created later keep their font until the
    // next call.
    setFamily(window, family);
}

void applyControlTexts(QWidget *window, const QList<ControlText> &texts)
{
    if (!window)
        return;
    for (const ControlText &t : texts) {
        // The window is tested first because findChild() searches only below it.
        QObject *o = window->objectName() == t.objectName ? window : window->findChild<QObject *>(t.objectName);
        if (!o)
            continue;
        if (t.kind == ControlTextKind::Hint)
            setHint(o, t.text);
        else
            setCaption(o, t.text);
    }
}
