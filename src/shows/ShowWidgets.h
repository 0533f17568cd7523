#pragma once

#include <QPair>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The small builders the pages of the show window share.
namespace ShowWidgets {

// A label whose mnemonic moves to `buddy` (none: a plain label).
QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent);
// A read-only field is skipped by the Tab key; a click still selects its text for copying.
QLineEdit* lineEdit(QWidget* parent, const QString& name, int maxLength, bool readOnly = false);
QPushButton* button(QWidget* parent, const QString& name, const QString& text, const QString& tip = {});
// Last name and first name from "Nachname, Vorname".
QPair<QString, QString> splitName(const QString& typed);

} // namespace ShowWidgets
