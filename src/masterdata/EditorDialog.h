#pragma once

#include <QDialog>
#include <QList>
#include <functional>

class QLineEdit;
class QTableView;
class SqlGridModel;

// What the address and dog editors share on closing: unsaved changes are asked about, and Yes
// saves as "Speichern" does. A refused save keeps the window open with what was typed.
class TEditorDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    // Set when the record was saved or deleted (or a duplicate declined): no question then.
    bool bSaved = false;
    virtual bool changed() const = 0;

protected:
    // Saves; a successful save closes the window itself.
    virtual void saveFromQuestion() = 0;
    void done(int result) override;
};

// The look and behaviour of every result grid: whole rows, one at a time, read-only.
void ConfigureGrid(QTableView* grid);

// Sizes the visible columns to their titles and the rows fetched so far, none wider than
// maxWidth; the last column takes what is left.
void FitColumns(QTableView* grid, int maxWidth = 420);

// Selects the row whose `column` holds `key` and scrolls to it; the grid fetches as it
// scrolls, so only the first few thousand rows are looked at. False when it is not among them.
bool SelectRowByKey(QTableView* grid, SqlGridModel* model, const QString& column, int key);

// The Tab key visits the widgets in this order.
void SetTabChain(const QList<QWidget*>& chain);

// Enter in a field that has a search button runs the search, and nothing else: the dialog's
// default button ("Speichern", "OK") is not pressed by the same key.
void SearchOnEnter(QLineEdit* field, std::function<void()> search);

// Enter in a field with a check: when the check refuses the text, Enter does nothing more (the
// check has said why); otherwise it goes on to the default button.
void CheckOnEnter(QLineEdit* field, std::function<bool()> check);
