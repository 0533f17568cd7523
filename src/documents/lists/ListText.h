#pragma once

#include <QDate>
#include <QString>
#include <functional>

class DbConnection;
class TPrintForm;

// What the list builders share: the text pieces every list writes the same way, and the run
// of one list through the fill engine.

// "begin" or "begin<sep>end" when the event lasts more than one day (dd.mm.yyyy).
QString DateSpan(const QDate& begin, const QDate& end, const QString& separator);
// Two values joined by a blank; a missing one leaves the other alone.
QString JoinBlank(const QString& a, const QString& b);
// The values a dog has, joined by ", ": "SZ 1, 01.06.2023, 2760…" without a comma for a
// missing one.
QString JoinComma(const QStringList& values);
// The line of the input position on its page.
int InputLine(TPrintForm& form);

// Breaks a list's pages as a person lays them out, by where the layout really put the text:
// an entry stays on one page, a heading stays with the first entry under it, every page a
// block goes on to starts with the block's heading again, and no break is made where a page
// begins anyway. An entry is written, then looked at; one that came out split, or on a new
// page without its heading, is taken back and written again on the next page below the
// heading.
class ListPager
{
public:
    explicit ListPager(TPrintForm& form)
        : m_f(form)
    {
    }
    // Begins a block: its heading (title, column headings) goes right above its first entry.
    void setHeading(std::function<void()> heading)
    {
        m_heading = std::move(heading);
        m_open = false;
    }
    // Writes one entry of the block.
    void entry(const std::function<void()>& write);
    // Ends the block; one without entries still shows its heading.
    void endBlock();
    // Starts a new page unless the next text begins one anyway.
    void newPage();
    // Whether the next text begins at the top of a page.
    bool atPageTop() const;

private:
    void pageBreak();
    TPrintForm& m_f;
    std::function<void()> m_heading;
    bool m_open = false;
};
// The judge of a show's class: the address key the show gave the class of that name (for a
// breeding show its breeding-show row), 0 when none.
int ShowClassJudge(DbConnection& db, int showId, const QString& klasse, bool vdh);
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
