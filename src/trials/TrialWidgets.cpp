/*
 * Builds the small pieces the trial pages share: named line edits, an Enter-key hook and a grid
 * delegate. OnEnter parents its EnterFilter to the watched widget, so the filter is destroyed with
 * it. The delegate reformats cells when they are painted: times, the catalog-number column and the
 * lot-number column after it.
 */
#include "trials/TrialWidgets.h"

#include "rules/KatNrFormat.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTime>

namespace {

class EnterFilter : public QObject {
public:
    EnterFilter(QObject* parent, std::function<void()> action) : QObject(parent), m_action(std::move(action)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_action();
                // Returning true swallows the key, so the watched widget itself never receives
                // Return or Enter.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

} // namespace

QLineEdit* TrialLineEdit(QWidget* parent, const QString& name, int maxLength, bool readOnly)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    e->setReadOnly(readOnly);
    if (readOnly)
        e->setFocusPolicy(Qt::ClickFocus);
    return e;
}

void OnEnter(QWidget* widget, std::function<void()> action)
{
    widget->installEventFilter(new EnterFilter(widget, std::move(action)));
}

QString TrialGridDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    if (value.typeId() == QMetaType::QTime)
        return value.toTime().toString(QStringLiteral("HH:mm"));
    return QStyledItemDelegate::displayText(value, locale);
}

void TrialGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (m_katNr < 0)
        return;
    // For catalog column c, only column c+1 is blanked when it holds 0. For example, with m_katNr
    // 0, a 0 in column 1 paints as an empty cell, while a null catalog number keeps its default
    // text.
    if (index.column() == m_katNr && !index.data().isNull())
        option->text = FormatKatNr(index.data().toInt());
    if (index.column() == m_katNr + 1 && index.data().toInt() == 0)
        option->text.clear();
}
