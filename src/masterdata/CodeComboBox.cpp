/*
 * Fills a combo box from a table's code and description columns as "code;description;" strings, or
 * as the bare code when a row has no description, and sorts them. The popup draws each entry in
 * two columns through a private delegate, while paintEvent shows the closed box as code, three
 * spaces and description. fill also measures the entries: the popup width is set there, and
 * m_widestShown feeds minimumSizeHint and sizeHint. code() and selectCode() read only the part
 * before the first ";".
 */
#include "masterdata/CodeComboBox.h"

#include "data/DbConnection.h"
#include "data/dbForm.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace {

// Draws one popup row: the style paints background and selection with the text removed, then the
// code goes into a 56-pixel column from left + 2 and the description starts at left + 62.
class TwoColumnDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const QString entry = o.text;
        // Clearing the text keeps the style from drawing the raw "code;description;" string under
        // the two columns.
        o.text.clear();
        o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
        p->save();
        const bool enabled = o.state & QStyle::State_Enabled;
        // The pen follows the row state: disabled text colour, highlighted text colour when
        // selected, otherwise the normal text colour.
        p->setPen(!enabled ? o.palette.color(QPalette::Disabled, QPalette::Text)
                  : (o.state & QStyle::State_Selected) ? o.palette.highlightedText().color()
                                                       : o.palette.text().color());
        const QRect r = o.rect;
        p->drawText(QRect(r.left() + 2, r.top(), 56, r.height()), Qt::AlignVCenter | Qt::AlignLeft, entry.section(QLatin1Char(';'), 0, 0));
        // A bare-code entry such as "AB" has an empty section 1, so the second column stays blank.
        p->drawText(QRect(r.left() + 62, r.top(), r.width() - 64, r.height()), Qt::AlignVCenter | Qt::AlignLeft, entry.section(QLatin1Char(';'), 1, 1));
        p->restore();
    }
};

} // namespace

CodeComboBox::CodeComboBox(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new TwoColumnDelegate(this));
}

void CodeComboBox::fill(DbConnection& db, const QString& datasetName, const QString& table, const QString& codeColumn,
                        const QString& descriptionColumn)
{
    QStringList entries;
    // When the application form's first connection is this very db, the read goes through
    // openDataset under datasetName; any other connection runs the select directly.
    QSqlQuery q = dbForm() && &dbForm()->db1() == &db ? dbForm()->openDataset(datasetName, QStringLiteral("select * from ") + table)
                                                       : db.exec(QStringLiteral("select * from ") + table);
    while (q.next()) {
        const QString code = q.value(codeColumn).toString().trimmed();
        const QString description = q.value(descriptionColumn).toString().trimmed();
        // Rows with neither code nor description are skipped, so no blank entry appears.
        if (code.isEmpty() && description.isEmpty())
            continue;
        entries << (description.isEmpty() ? code : code + QLatin1Char(';') + description + QLatin1Char(';'));
    }
    // Plain character order, so that "D;" comes before "DK;" and a code finds its own entry.
    std::sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });
    clear();
    addItems(entries);
    int widest = 0;
    m_widestShown = 0;
    for (const QString& e : entries) {
        // Popup width: the description's offset of 62 plus its text width; for example 62 + 120 =
        // 182, and the view then gets at least 222 pixels.
        widest = std::max(widest, 62 + fontMetrics().horizontalAdvance(e.section(QLatin1Char(';'), 1, 1)));
        m_widestShown = std::max(m_widestShown, fontMetrics().horizontalAdvance(shown(e)));
    }
    view()->setMinimumWidth(widest + 40);
    updateGeometry();
    // No entry is chosen after filling, so code() returns an empty string until something is
    // selected.
    setCurrentIndex(-1);
}

QString CodeComboBox::code() const
{
    return currentIndex() < 0 ? QString() : currentText().section(QLatin1Char(';'), 0, 0).trimmed();
}

bool CodeComboBox::selectCode(const QString& code)
{
    for (int i = 0; i < count(); ++i) {
        const QString entryCode = itemText(i).section(QLatin1Char(';'), 0, 0);
        // Every string starts with an empty string, so the extra test makes an empty code select
        // only an entry whose own code is empty. On the sorted list, "D" selects "D;" before
        // "DK;".
        if (entryCode.startsWith(code, Qt::CaseInsensitive) && (code.isEmpty() ? entryCode.isEmpty() : true)) {
            setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

QString CodeComboBox::shown(const QString& entry)
{
    // "AB;Alpha;" becomes "AB   Alpha"; a bare "AB" becomes "AB" followed by three spaces.
    return entry.section(QLatin1Char(';'), 0, 0) + QStringLiteral("   ") + entry.section(QLatin1Char(';'), 1, 1);
}

QSize CodeComboBox::minimumSizeHint() const
{
    QSize s = QComboBox::minimumSizeHint();
    // Before the first fill the width is 0 and the base class hint is used unchanged.
    if (m_widestShown > 0) {
        QStyleOptionComboBox o;
        initStyleOption(&o);
        const QSize content(m_widestShown, fontMetrics().height());
        // sizeFromContents adds the style's frame and arrow button to the measured text width.
        s.setWidth(std::max(s.width(), style()->sizeFromContents(QStyle::CT_ComboBox, &o, content, this).width()));
    }
    return s;
}

QSize CodeComboBox::sizeHint() const
{
    return QComboBox::sizeHint().expandedTo(minimumSizeHint());
}

void CodeComboBox::paintEvent(QPaintEvent*)
{
    // Closed, the box shows code and description, not the stored "code;description;".
    QStylePainter p(this);
    QStyleOptionComboBox o;
    initStyleOption(&o);
    const QString entry = currentText();
    o.currentText = shown(entry);
    p.drawComplexControl(QStyle::CC_ComboBox, o);
    p.drawControl(QStyle::CE_ComboBoxLabel, o);
}
