#pragma once

#include <QString>

// The one reading of an amount a person typed (fees). Accepted are "12", "12,50", "12.50" and
// the German form with thousands dots "1.250,00"; at most two decimals, no sign. Anything else
// is refused rather than guessed: "1.250" could be either reading, "12a" is no amount at all.
struct NumberInput {
    // False: the text is no amount; the field keeps it and nothing is stored.
    bool ok = false;
    // The amount read; 0 for an empty field (which is allowed).
    double value = 0;
};

NumberInput ParseNumberInput(const QString& text);

// The message for a refused amount, naming what was typed.
QString NumberInputError(const QString& text);

// Whether the text is an amount or empty. Otherwise the refusal has been shown through the
// Prompter, and the caller puts the focus on the field and saves nothing.
bool CheckNumberInput(const QString& text);
