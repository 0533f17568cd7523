#include "platform/widgets/DateEdit.h"

#include "platform/Clock.h"

#include <QKeyEvent>

namespace {
// The lowest date stands for "no date".
const QDate kNoDate(1900, 1, 1);
} // namespace

TDateEdit::TDateEdit(QWidget* parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
    setMinimumDate(kNoDate);
    setSpecialValueText(QStringLiteral(" "));
    setDate(kNoDate);
    setMinimumWidth(110);
}

QDate TDateEdit::value() const
{
    return isEmpty() ? QDate() : date();
}

void TDateEdit::setValue(const QDate& d)
{
    setDate(d.isValid() && d > kNoDate ? d : kNoDate);
}

void TDateEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        setDate(kNoDate);
        m_advanced = false;
        return;
    }
    const QString text = event->text();
    // A full day or month moves on by itself; the dot typed after it must not skip the next part.
    if (m_advanced && (text == QLatin1String(".") || text == QLatin1String(","))) {
        m_advanced = false;
        return;
    }
    const bool digit = !text.isEmpty() && text.at(0).isDigit();
    if (isEmpty() && digit) {
        // Typing starts on the day of today's date, not on the placeholder 01.01.1900.
        setDate(Clock::today());
        setCurrentSection(QDateTimeEdit::DaySection);
        setSelectedSection(QDateTimeEdit::DaySection);
    }
    const Section before = currentSection();
    QDateEdit::keyPressEvent(event);
    m_advanced = digit && currentSection() != before;
}

void TDateEdit::mousePressEvent(QMouseEvent* event)
{
    if (isEmpty())
        setDate(Clock::today());
    QDateEdit::mousePressEvent(event);
}
