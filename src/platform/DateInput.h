#pragma once

#include <QDate>
#include <QString>

// The one reading of a date a person typed, for every date field and date criterion. Accepted
// are the usual German forms d.m.yy, d.m.yyyy and dd.mm.yyyy (leading zeros optional); anything
// else, and a day the calendar lacks (31.02.), is refused rather than guessed.
struct DateInput {
    // False: the text is no date; the field keeps it and the stored value stays as it was.
    bool ok = false;
    // The date read; null for an empty field (which is allowed and means "no date").
    QDate date;
};

// A two-digit year is placed in the hundred years up to `today` (birth and whelping dates lie
// in the past): on 12.12.2026 "05.06.07" is 2007, "01.01.27" is 1927.
DateInput ParseDateInput(const QString& text, const QDate& today);

// The message for a refused date, naming what was typed.
QString DateInputError(const QString& text);

// Whether the text is a date or empty. Otherwise the refusal has been shown through the
// Prompter, and the caller puts the focus on the field and leaves the stored value alone.
bool CheckDateInput(const QString& text, const QDate& today);
