#pragma once

#include <QStringList>

class QWidget;

// The values of every input control below a widget, in the order the controls were created:
// an editing page takes one after loading its record and compares a fresh one when the user
// leaves it. Controls that are hidden take part too (a page's sub-pages are hidden tabs).
class TMaskBuffer {
public:
    TMaskBuffer() = default;
    static TMaskBuffer Take(const QWidget* root);
    bool operator==(const TMaskBuffer& other) const { return m_values == other.m_values; }
    bool operator!=(const TMaskBuffer& other) const { return !(*this == other); }
    const QStringList& values() const { return m_values; }

private:
    QStringList m_values;
};

// Empties every input control below a group: texts and memos empty, numbers 0, boxes unchecked,
// lists without a selection, dates to no date where the field allows it, else to today.
void ClearGroup(QWidget* group);
