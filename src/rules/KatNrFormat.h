#pragma once

#include <QString>

class Settings;

// How trial catalog numbers are shown; no widgets, so the list builders use it headless.
namespace KatNr {

constexpr int Numerisch = 1;
constexpr int LgLfdNr = 2;

// The format in force (the dialog's iIndx); read from the settings once at the first
// activation of the main window.
int activeFormat();
void setActiveFormat(int format);
// Start-up: KATFormIndx trimmed, as an integer (missing or not a number: 0).
void Initiate(const Settings& settings);

} // namespace KatNr

// A trial catalog number as shown, in the active format (or the one given).
QString FormatKatNr(int number);
QString FormatKatNr(int number, int format);
// Back from what a person typed or a mask left: trimmed, the first "-" removed, trimmed again;
// empty is 0. Text that is not a number is 0 too.
int ParseKatNr(const QString& text);
// Whether typed text is a catalog number ParseKatNr reads as it stands (or empty); "12a" is not,
// and saving it must be refused rather than stored as 0.
bool IsKatNrText(const QString& text);
// The message for a refused catalog number, naming what was typed.
QString KatNrTextError(const QString& text);

