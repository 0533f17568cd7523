#pragma once

#include <QString>
#include <QStyledItemDelegate>
#include <functional>

class QLineEdit;
class QWidget;

// Small building blocks the trial window and its pages share.

// A named input field; a read-only one is left out of the Tab chain.
QLineEdit* TrialLineEdit(QWidget* parent, const QString& name, int maxLength, bool readOnly = false);

// Enter in a search field opens its search, as the button beside it does.
void OnEnter(QWidget* widget, std::function<void()> action);

// Grid cells of the trial lists: catalog numbers in the chosen form (read when painted, so a
// change of the form shows at once), no lot number as none, times as hours and minutes.
class TrialGridDelegate : public QStyledItemDelegate {
public:
    // katNrColumn -1: a grid without catalog numbers; the lot number is the column after it.
    TrialGridDelegate(QObject* parent, int katNrColumn) : QStyledItemDelegate(parent), m_katNr(katNrColumn) {}
    QString displayText(const QVariant& value, const QLocale& locale) const override;
    void setKatNrColumn(int column) { m_katNr = column; }
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    int m_katNr;
};
