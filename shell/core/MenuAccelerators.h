#pragma once
// Keyboard letters of menu captions: the letter after "&" opens the menu or runs the item.
#include <QString>
#include <QStringList>

namespace shell {

// The caption as the menu shows it: "&&" is one ampersand, a lone "&" marks the letter.
QString shownCaption(const QString &caption);

// The caption without its keyboard letter, for a title or a button: "&Save" and "保存(&S)"
// both give the plain words.
QString plainCaption(const QString &caption);

// Gives each caption of one menu level a keyboard letter that no other caption of that level
// has. A caption that already marks one keeps it; otherwise the first free letter of the
// caption is marked. A caption with no letter a keyboard types directly (Japanese, Chinese,
// Korean) gets "(&X)" appended, X taken from its fallback (the English caption) where free.
// A lone "&" that marks nothing ("Tom & Jerry") is doubled so that it shows.
QStringList withAccelerators(const QStringList &captions, const QStringList &fallbacks = {});

// The plain caption of a menu or menu item worded with caption, as plainCaption gives it once its
// menu has marked the letters: a lone "&" shows, whichever letter the menu chose.
QString plainMenuCaption(const QString &caption);

} // namespace shell
