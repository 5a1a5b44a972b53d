#include "shell/LanguageFonts.h"

#include <QAbstractButton>
#include <QAction>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QWidget>

#include "platform/plot/Tsp_XYPlot.h"
#include "shell/core/FontNames.h"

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
    if (font.family() == family && font.families() == QStringList{family})
        return;
    font.setFamilies({family});
    w->setFont(font);
}

// The tab widget whose page this is, with the page's index; nullptr when it is no page.
QTabWidget *tabOf(QWidget *page, int *index)
{
    for (QWidget *p = page->parentWidget(); p; p = p->parentWidget()) {
        if (auto *tabs = qobject_cast<QTabWidget *>(p)) {
            *index = tabs->indexOf(page);
            return *index >= 0 ? tabs : nullptr;
        }
    }
    return nullptr;
}

void setCaption(QObject *o, const QString &text)
{
    if (auto *a = qobject_cast<QAction *>(o))
        a->setText(text);
    else if (auto *m = qobject_cast<QMenu *>(o))
        m->setTitle(text);
    else if (auto *b = qobject_cast<QAbstractButton *>(o))
        b->setText(text);
    else if (auto *l = qobject_cast<QLabel *>(o))
        l->setText(text);
    else if (auto *g = qobject_cast<QGroupBox *>(o))
        g->setTitle(text);
    else if (auto *w = qobject_cast<QWidget *>(o)) {
        int index = -1;
        if (QTabWidget *tabs = tabOf(w, &index))
            tabs->setTabText(index, text);
        else
            w->setWindowTitle(text);
    }
}

void setHint(QObject *o, const QString &text)
{
    // A glyph button's text is what it is called (read aloud, shown when the tool bar overflows).
    if (auto *b = qobject_cast<QToolButton *>(o))
        b->setText(text);
    if (auto *a = qobject_cast<QAction *>(o))
        a->setToolTip(text);
    else if (auto *m = qobject_cast<QMenu *>(o))
        m->menuAction()->setToolTip(text);
    else if (auto *w = qobject_cast<QWidget *>(o))
        w->setToolTip(text);
}

void setAxisCaption(QObject *o, bool left, const QString &text)
{
    if (auto *plot = qobject_cast<Tsp_XYPlot *>(o)) {
        (left ? plot->leftAxis() : plot->bottomAxis()).setCaption(text);
        plot->update();
    } else {
        // A placeholder until the plot exists keeps the caption for it.
        o->setProperty(left ? "leftAxisCaption" : "bottomAxisCaption", text);
    }
}

// o is leftTo or lies inside it.
bool within(const QObject *o, const QWidget *leftTo)
{
    for (; leftTo && o; o = o->parent()) {
        if (o == leftTo)
            return true;
    }
    return false;
}

} // namespace

void ApplyLanguageFont(QWidget *window, int languageId)
{
    if (!window)
        return;
    const QString family = languageFontFamily(CodePageOfLocale(languageId));
    for (QWidget *w : window->findChildren<QWidget *>())
        setFamily(w, family);
    setFamily(window, family);
}

void applyControlTexts(QWidget *window, const QList<ControlText> &texts, const QWidget *leftTo)
{
    if (!window)
        return;
    for (const ControlText &t : texts) {
        QObject *o = window->objectName() == t.objectName ? window : window->findChild<QObject *>(t.objectName);
        if (!o || within(o, leftTo))
            continue;
        switch (t.kind) {
        case ControlTextKind::Caption: setCaption(o, t.text); break;
        case ControlTextKind::Hint: setHint(o, t.text); break;
        case ControlTextKind::LeftAxis: setAxisCaption(o, true, t.text); break;
        case ControlTextKind::BottomAxis: setAxisCaption(o, false, t.text); break;
        case ControlTextKind::GridColumns:
            if (auto *grid = qobject_cast<QTableWidget *>(o))
                grid->setColumnCount(t.column);
            break;
        case ControlTextKind::GridHeader:
            if (auto *grid = qobject_cast<QTableWidget *>(o); grid && t.column >= 0 && t.column < grid->columnCount()) {
                if (QTableWidgetItem *item = grid->horizontalHeaderItem(t.column))
                    item->setText(t.text);
                else
                    grid->setHorizontalHeaderItem(t.column, new QTableWidgetItem(t.text));
            }
            break;
        }
    }
}
