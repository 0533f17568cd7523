/*
 * Small builders for labels, line edits and buttons, each created as a child of the given parent,
 * plus a splitter for typed names. lineEdit hands its work to TrialLineEdit.
 */
#include "shows/ShowWidgets.h"

#include "trials/TrialWidgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ShowWidgets {

QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    // With no buddy the label is created without one.
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

QLineEdit* lineEdit(QWidget* parent, const QString& name, int maxLength, bool readOnly)
{
    return TrialLineEdit(parent, name, maxLength, readOnly);
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text, const QString& tip)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // An empty tip leaves the button with no tooltip.
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

QPair<QString, QString> splitName(const QString& typed)
{
    // Only the first comma splits: "Nachname, Vorname" gives ("Nachname", "Vorname"), and text
    // without a comma is taken whole as the last name with an empty first name.
    const qsizetype comma = typed.indexOf(QLatin1Char(','));
    if (comma < 0)
        return {typed.trimmed(), QString()};
    return {typed.left(comma).trimmed(), typed.mid(comma + 1).trimmed()};
}

} // namespace ShowWidgets
