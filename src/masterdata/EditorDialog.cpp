#include "masterdata/EditorDialog.h"

#include "data/SqlGridModel.h"
#include "platform/Prompter.h"

#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>
#include <cmath>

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

namespace {

// The width of a cell's text. Text of letters below the combining marks (all that a German
// register holds) is the sum of its letters' advances, each asked of the font once: shaping
// every cell of a screenful costs more than the search itself. Kerning only ever narrows
// such text, so a column is never too narrow for it; anything else is shaped in full.
class TextWidths {
public:
    explicit TextWidths(const QFont& font) : m_metrics(font), m_full(font) {}
    int width(const QString& text)
    {
        qreal sum = 0;
        for (const QChar ch : text) {
            if (ch.unicode() >= 0x300)
                return m_full.horizontalAdvance(text);
            auto it = m_advances.constFind(ch.unicode());
            if (it == m_advances.cend())
                it = m_advances.insert(ch.unicode(), m_metrics.horizontalAdvance(ch));
            sum += *it;
        }
        return int(std::ceil(sum));
    }

private:
    QFontMetricsF m_metrics;
    QFontMetrics m_full;
    QHash<char16_t, qreal> m_advances;
};

} // namespace

void FitColumns(QTableView* grid, int maxWidth)
{
    // Without rows the widths set for the titles stay.
    QAbstractItemModel* model = grid->model();
    if (!model || model->rowCount() == 0)
        return;
    // Measured as the view measures its text cells (the text as the delegate shows it, its
    // margins, the grid line), but by the font alone: asking the delegate for every cell costs
    // a text layout each, half the time of a search with a screenful of rows.
    QHeaderView* header = grid->horizontalHeader();
    const auto* delegate = qobject_cast<const QStyledItemDelegate*>(grid->itemDelegate());
    TextWidths widths(grid->font());
    const QLocale locale = grid->locale();
    const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + (grid->showGrid() ? 1 : 0);
    const int rows = std::min(model->rowCount(), 200);
    // Row by row, as a view paints: the model builds what a row's calculated columns need once.
    QList<int> content(header->count(), 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < header->count(); ++c) {
            if (grid->isColumnHidden(c))
                continue;
            const QVariant value = model->data(model->index(r, c));
            if (value.isValid())
                content[c] = std::max(content.at(c), widths.width(delegate ? delegate->displayText(value, locale) : value.toString()));
        }
    for (int c = 0; c < header->count(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        const int width = std::max(content.at(c) + margin, header->isHidden() ? 0 : header->sectionSizeHint(c));
        grid->setColumnWidth(c, std::min(width, maxWidth));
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
