#pragma once

#include <QStringList>

class QWidget;

// Texts a window shows only in part: a label, button, check box, group title or tab caption
// whose text needs more room than the widget got. One line per widget ("Class name: text,
// needs N, has M"); the window must have its size (show it first). Labels that wrap, elide on
// purpose or show a picture are not checked.
namespace CutText {

QStringList cutTexts(QWidget* window);

} // namespace CutText
