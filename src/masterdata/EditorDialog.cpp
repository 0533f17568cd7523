#include "masterdata/EditorDialog.h"

#include "data/SqlGridModel.h"
#include "platform/Prompter.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

namespace {

class EnterFilter : public QObject {
public:
    // The action says whether it took the key; otherwise the key goes on to the dialog.
    EnterFilter(QObject* parent, std::function<bool()> action) : QObject(parent), m_action(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier)
                return m_action();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool()> m_action;
};

} // namespace

void TEditorDialog::done(int result)
{
    if (result != QDialog::Accepted && !bSaved && changed()) {
        if (Prompter::current().question(Prompter::Kind::Confirmation, QStringLiteral("Eingabemaske wurde geändert !"),
                                         QStringLiteral("Änderungen speichern ?"))) {
            saveFromQuestion();
            return;
        }
    }
    QDialog::done(result);
}

void ConfigureGrid(QTableView* grid)
{
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->setAlternatingRowColors(true);
}

void FitColumns(QTableView* grid, int maxWidth)
{
    // Without rows the widths set for the titles stay.
    if (!grid->model() || grid->model()->rowCount() == 0)
        return;
    QHeaderView* header = grid->horizontalHeader();
    header->setResizeContentsPrecision(200);
    for (int c = 0; c < header->count(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        grid->resizeColumnToContents(c);
        if (grid->columnWidth(c) > maxWidth)
            grid->setColumnWidth(c, maxWidth);
    }
}

void SetTabChain(const QList<QWidget*>& chain)
{
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

void SearchOnEnter(QLineEdit* field, std::function<void()> search)
{
    field->installEventFilter(new EnterFilter(field, [search = std::move(search)] {
        search();
        return true;
    }));
}

void CheckOnEnter(QLineEdit* field, std::function<bool()> check)
{
    field->installEventFilter(new EnterFilter(field, [check = std::move(check)] { return !check(); }));
}

bool SelectRowByKey(QTableView* grid, SqlGridModel* model, const QString& column, int key)
{
    for (int r = 0; r < 5000; ++r) {
        if (r >= model->rowCount() && model->canFetchMore())
            model->fetchMore();
        if (r >= model->rowCount())
            return false;
        if (model->value(r, column).toInt() == key) {
            grid->selectRow(r);
            grid->scrollTo(model->index(r, 0), QAbstractItemView::PositionAtCenter);
            return true;
        }
    }
    return false;
}
