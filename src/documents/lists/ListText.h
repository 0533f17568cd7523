#pragma once

#include <QDate>
#include <QString>
#include <functional>

class TPrintForm;

// What the list builders share: the text pieces every list writes the same way, and the run
// of one list through the fill engine.

// "begin" or "begin<sep>end" when the event lasts more than one day (dd.mm.yyyy).
QString DateSpan(const QDate& begin, const QDate& end, const QString& separator);
// Two values joined by a blank; a missing one leaves the other alone.
QString JoinBlank(const QString& a, const QString& b);
// The line of the input position on its page: the lists break their pages by it.
int InputLine(TPrintForm& form);
// Printed width of a text in the list font (Arial) in pixels.
int TextWidth(const QString& text, int fontSize);
// The tabs after a cell so that the next column lines up: three up to `mid` pixels, two up to
// `wide`, else one.
QString WidthTabs(const QString& text, int fontSize, int mid, int wide);
// Loads the template, sets its header variables (`header`, false at the first that cannot be
// set), runs the list builder of kind `listArt` as FormularPreView does and shows the result.
// Empty when the document was built, else the German reason.
QString RunList(TPrintForm& form, const QString& vorlage, int listArt, std::function<bool(TPrintForm&)> builder,
                const std::function<bool(TPrintForm&)>& header = {});
// A template filled with variables only (no list text). `fill` sets the variables and returns
// false at the first one that cannot be set.
QString RunForm(TPrintForm& form, const QString& vorlage, bool bTerminSch, const std::function<bool(TPrintForm&)>& fill);
