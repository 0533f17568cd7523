#pragma once

#include <QDateEdit>

// A date field that may also hold "no date yet" (shown empty). Typing a digit into an empty
// field starts from today, so "12.06.2027" can be typed straight in; the calendar opens on
// today; Delete empties the field again. ClearGroup empties it as well.
class TDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit TDateEdit(QWidget* parent = nullptr);
    // The date, invalid when there is none.
    QDate value() const;
    // An invalid date empties the field.
    void setValue(const QDate& date);
    bool isEmpty() const { return date() == minimumDate(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_advanced = false;
};
