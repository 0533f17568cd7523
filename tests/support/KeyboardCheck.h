#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// Checks of how a window works by keyboard, for the tests of every window.
//
//   QVERIFY2(KeyboardCheck::duplicateMnemonics(&window).isEmpty(),
//            qPrintable(KeyboardCheck::duplicateMnemonics(&window).join('\n')));
//
// The window need not be shown: what counts is what would be visible once it is.
namespace KeyboardCheck {

struct Mnemonic {
    QChar key;     // upper case
    QString text;  // the caption as written, with its "&"
    QString owner; // class and object name of the widget (or the menu) that holds it
};

// Every Alt+letter the window offers in one state: buttons, labels with a buddy, group boxes,
// tab captions and the menu bar's menus, of the widgets visible in the window (the current page
// of each tab widget only).
QList<Mnemonic> mnemonics(QWidget* window);

// The clashes: one line per letter used twice, naming every text that uses it. Each page of a
// tab widget is checked together with everything outside the tab widget, each menu of the menu
// bar on its own (its items only need to differ from each other). Empty when all is well.
QStringList duplicateMnemonics(QWidget* window);

// The focus chain inside `container` against what a reader sees: every enabled, visible widget
// that takes the Tab key is reached once; the widgets of one group box follow each other
// without leaving the group; inside a group each next widget stands to the right in the same
// row, in a lower row, or at the head of the next column to the right. The container must have its geometry (show the window first). One
// line per fault, empty when all is well.
QStringList tabOrderProblems(QWidget* container);

// The widgets the Tab key visits inside `container`, in order, as "Class objectName" or the
// buddy label's text when the widget has no name (for messages).
QStringList tabChain(QWidget* container);

} // namespace KeyboardCheck
