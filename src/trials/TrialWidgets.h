#pragma once

#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

// Small building blocks the trial window and its pages share.

// A named input field; a read-only one is left out of the Tab chain.
QLineEdit* TrialLineEdit(QWidget* parent, const QString& name, int maxLength, bool readOnly = false);

// Enter in a search field opens its search, as the button beside it does.
void OnEnter(QWidget* widget, std::function<void()> action);
