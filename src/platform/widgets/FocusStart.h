#pragma once

class QWidget;

// Where typing starts in a page or a dialog.

// The first widget of `container` the Tab key reaches: enabled, shown with the container and
// taking the Tab key. Null when there is none.
QWidget* FirstField(QWidget* container);

// Forgets which child of each group box and tab page inside `window` had the focus last. Qt
// gives that child the focus again on the group's Alt+letter; in a dialog used again and again
// it is the field of an earlier use (a parent's AKZ instead of its name), so every use has to
// start as the first one did.
void ForgetFocusHistory(QWidget* window);
