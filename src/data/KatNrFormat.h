#pragma once

#include <QString>

class Settings;

// Catalog numbers are integers; how a trial's are shown is a setting ("KATFormIndx"):
// 1 plainly, 2 as "LG-running number" (512 -> 05-12). Show catalog numbers are always plain.
namespace KatNr {

constexpr int Numerisch = 1;
constexpr int LgLfdNr = 2;

// The format in force (the dialog's iIndx); read from the settings once at the first
// activation of the main window.
int activeFormat();
void setActiveFormat(int format);
// Start-up: KATFormIndx trimmed, as an integer (missing or not a number: 0).
void Initiate(const Settings& settings);
// The input mask of a trial's catalog-number field for a format (empty: free text).
QString inputMask(int format);

} // namespace KatNr

// A trial catalog number as shown, in the active format (or the one given).
QString FormatKatNr(int number);
QString FormatKatNr(int number, int format);
// Back from what a person typed or a mask left: trimmed, the first "-" removed, trimmed again;
// empty is 0. Text that is not a number is 0 too.
int ParseKatNr(const QString& text);

