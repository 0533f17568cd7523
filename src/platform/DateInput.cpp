#include "platform/DateInput.h"

#include "platform/Prompter.h"

#include <QRegularExpression>

DateInput ParseDateInput(const QString& text, const QDate& today)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {true, {}};
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{2}|\\d{4})$"));
    const auto m = form.match(t);
    if (!m.hasMatch())
        return {};
    const int day = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2) {
        // The latest century that does not put the date after today.
        year += today.year() / 100 * 100;
        if (QDate(year, month, day).isValid() && QDate(year, month, day) > today)
            year -= 100;
    }
    const QDate d(year, month, day);
    if (!d.isValid())
        return {};
    return {true, d};
}

QString DateInputError(const QString& text)
{
    return QStringLiteral("\"%1\" ist kein gültiges Datum.\nBitte das Datum als TT.MM.JJJJ eingeben,\nz.B. 05.03.2021 oder 5.3.21.")
        .arg(text.trimmed());
}

bool CheckDateInput(const QString& text, const QDate& today)
{
    if (ParseDateInput(text, today).ok)
        return true;
    Prompter::current().message(Prompter::Kind::Warning, QStringLiteral("Achtung !"), DateInputError(text));
    return false;
}
