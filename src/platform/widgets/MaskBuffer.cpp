#include "platform/widgets/MaskBuffer.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>

namespace {

// A spin box or a combo box owns a line edit of its own; it speaks for it.
bool ownedByComposite(const QWidget* w)
{
    for (const QObject* p = w->parent(); p; p = p->parent()) {
        if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p))
            return true;
    }
    return false;
}

QString valueOf(const QWidget* w)
{
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return QStringLiteral("E:") + e->text();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w))
        return QStringLiteral("M:") + t->toPlainText();
    if (auto* t = qobject_cast<const QTextEdit*>(w))
        return QStringLiteral("M:") + t->toPlainText();
    if (auto* d = qobject_cast<const QDateTimeEdit*>(w))
        return QStringLiteral("D:") + d->text();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w))
        return QStringLiteral("N:") + s->text();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return QStringLiteral("C:%1:").arg(c->currentIndex()) + c->currentText();
    if (auto* l = qobject_cast<const QListWidget*>(w)) {
        QStringList items;
        for (int i = 0; i < l->count(); ++i)
            items << l->item(i)->text() + (l->item(i)->isSelected() ? QStringLiteral("*") : QString());
        return QStringLiteral("L:") + items.join(QChar(0x1f));
    }
    if (auto* b = qobject_cast<const QCheckBox*>(w))
        return QStringLiteral("X:") + QString::number(b->checkState());
    if (auto* r = qobject_cast<const QRadioButton*>(w))
        return QStringLiteral("R:") + (r->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    return {};
}

} // namespace

TMaskBuffer TMaskBuffer::Take(const QWidget* root)
{
    TMaskBuffer buffer;
    if (!root)
        return buffer;
    const auto children = root->findChildren<QWidget*>();
    for (const QWidget* w : children) {
        if (ownedByComposite(w))
            continue;
        const QString v = valueOf(w);
        if (!v.isEmpty())
            buffer.m_values << w->objectName() + QLatin1Char('=') + v;
    }
    return buffer;
}

void ClearGroup(QWidget* group)
{
    if (!group)
        return;
    const auto children = group->findChildren<QWidget*>();
    for (QWidget* w : children) {
        if (ownedByComposite(w))
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->clear();
        else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
            t->clear();
        else if (auto* t = qobject_cast<QTextEdit*>(w))
            t->clear();
        else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) {
            // A field that offers "no date" shows it as its minimum with the special text.
            if (!d->specialValueText().isEmpty())
                d->setDateTime(d->minimumDateTime());
            else
                d->setDateTime(QDateTime::currentDateTime());
        } else if (auto* s = qobject_cast<QSpinBox*>(w))
            s->setValue(0);
        else if (auto* s = qobject_cast<QDoubleSpinBox*>(w))
            s->setValue(0);
        else if (auto* c = qobject_cast<QComboBox*>(w))
            c->setCurrentIndex(-1);
        else if (auto* l = qobject_cast<QListWidget*>(w))
            l->clearSelection();
        else if (auto* b = qobject_cast<QCheckBox*>(w))
            b->setChecked(false);
    }
}
