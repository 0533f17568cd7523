#include "platform/widgets/FocusStart.h"

#include <QWidget>

QWidget* FirstField(QWidget* container)
{
    if (!container)
        return nullptr;
    for (QWidget* w = container->nextInFocusChain(); w && w != container; w = w->nextInFocusChain()) {
        if (!container->isAncestorOf(w))
            continue;
        if (w->isEnabled() && w->isVisibleTo(container) && !w->focusProxy() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            return w;
    }
    return nullptr;
}

void ForgetFocusHistory(QWidget* window)
{
    // clearFocus() also clears every parent's memory of the widget.
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->window() == window)
            w->clearFocus();
}
