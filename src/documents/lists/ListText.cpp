/*
 * Shared helpers for the list and form builders. They cover date and name text joined the same way
 * in every list, a pager that keeps entries whole on one page, the judge lookup of a show class,
 * tab alignment by measured pixel width, and the two runners that load a template into TPrintForm
 * and build the preview. ListPager works only on the form's text control: it compares text length
 * and the page of positions before and after each entry, and it takes back an entry that did not
 * land as wanted. RunList stores a builder under the list kind, and FormularPreView then calls
 * that builder. RunForm only sets template variables.
 */
#include "documents/lists/ListText.h"

#include "data/BoundSql.h"
#include "data/DbConnection.h"
#include "documents/PrintForm.h"

#include <QFont>
#include <QFontMetrics>
#include <QSqlQuery>

QString DateSpan(const QDate& begin, const QDate& end, const QString& separator)
{
    // An invalid end or one equal to the begin gives the begin date alone, so a one-day event
    // shows no separator and no repeated date.
    const QString b = begin.toString(QStringLiteral("dd.MM.yyyy"));
    if (!end.isValid() || end == begin)
        return b;
    return b + separator + end.toString(QStringLiteral("dd.MM.yyyy"));
}

QString JoinBlank(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QLatin1Char(' ') + b;
}

QString JoinComma(const QStringList& values)
{
    // Values that are only blanks are dropped, but kept values are not trimmed, so a value with
    // leading blanks keeps them in the joined text.
    QStringList present;
    for (const QString& v : values)
        if (!v.trimmed().isEmpty())
            present << v;
    return present.join(QStringLiteral(", "));
}

int InputLine(TPrintForm& form)
{
    // The selection start is moved to the text end first, so the line reported is the one the next
    // written text will start on; the selection changes as a side effect.
    form.TX.setSelStart(form.TX.TextLength());
    return form.TX.CurrentInputPosition().value(1);
}

bool ListPager::atPageTop() const
{
    // Empty text counts as the top of the first page; otherwise the end position lying on a later
    // page than the last character means the next text opens a new page, as after a form feed.
    const int end = m_f.TX.TextLength();
    return end == 0 || m_f.TX.PageOfPosition(end) > m_f.TX.PageOfPosition(end - 1);
}

void ListPager::pageBreak()
{
    // The paragraph the break leaves behind is made as small as possible: grown to the list's
    // size it could slip onto the next page itself and push the break one page further.
    m_f.TX.appendText(QStringLiteral("\f"), 1);
}

void ListPager::newPage()
{
    // Skipping the break when a page has just begun avoids an empty page, for example when the
    // last entry filled a page exactly.
    if (!atPageTop())
        pageBreak();
}

void ListPager::endBlock()
{
    // A block that got no entries still has m_open false, so its heading is written here; setting
    // m_open afterwards keeps a second endBlock from writing it again.
    if (!m_open && m_heading)
        m_heading();
    m_open = true;
}

void ListPager::entry(const std::function<void()>& write)
{
    // True only for the first entry after setHeading; m_open is set at once so the heading is
    // never written twice for the block.
    const bool opensBlock = !m_open;
    m_open = true;
    const int from = m_f.TX.TextLength();
    // The page of the last character before the entry, or 1 when nothing is written yet; it tells
    // whether the entry moved to a new page.
    const int pageBefore = from == 0 ? 1 : m_f.TX.PageOfPosition(from - 1);
    if (opensBlock && m_heading)
        m_heading();
    write();
    const int to = m_f.TX.TextLength();
    const int first = m_f.TX.PageOfPosition(from);
    // The entry is whole when its first and last characters share a page; max(from, to - 1) keeps
    // an empty write at its own start position.
    const bool whole = first == m_f.TX.PageOfPosition(std::max(from, to - 1));
    // Example: previous text ends on page 2 and the new entry, without a heading, lands whole on
    // page 3; pageBefore is 2 and first is 3, so the entry is rewritten below a repeated heading.
    if (whole && (opensBlock || !m_heading || first == pageBefore))
        return;
    // Removes everything written in this call, including a heading, then writes again on a fresh
    // page; the second write is not checked, so an entry longer than a page stays split.
    m_f.TX.Select(from, to - from);
    m_f.TX.setSelText(QString());
    newPage();
    if (m_heading)
        m_heading();
    write();
}

int ShowClassJudge(DbConnection& db, int showId, const QString& klasse, bool vdh)
{
    // Sorted by RICHTERID descending, so the highest key wins when several rows match; TYP is V
    // for VDH shows and S otherwise.
    QSqlQuery q = execBound(db,
        QStringLiteral("select RICHTERID from SCHAUKLASSE where VPLAUSTEXT = ? and VERANID = ? and TYP = ? order by "
                       "RICHTERID desc"),
        { klasse, showId, vdh ? QStringLiteral("V") : QStringLiteral("S") });
    return q.next() ? q.value(0).toInt() : 0;
}

int TextWidth(const QString& text, int fontSize)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(fontSize);
    return QFontMetrics(font).horizontalAdvance(text);
}

QString WidthTabs(const QString& text, int fontSize, int mid, int wide)
{
    // Example with mid 100 and wide 200: a 150-pixel text gets two tabs, a 90-pixel text three, a
    // 250-pixel text one.
    const int px = TextWidth(text, fontSize);
    if (px <= mid)
        return QStringLiteral("\t\t\t");
    if (px <= wide)
        return QStringLiteral("\t\t");
    return QStringLiteral("\t");
}

namespace {

QString missingTemplate(const QString& vorlage)
{
    return QStringLiteral("Die Vorlage \"") + vorlage + QStringLiteral("\" fehlt im Ordner Formulare.");
}

} // namespace

QString RunList(TPrintForm& form, const QString& vorlage, int listArt, std::function<bool(TPrintForm&)> builder,
                const std::function<bool(TPrintForm&)>& header)
{
    // Extra pages and footer are reset so settings from an earlier document on the same form do
    // not carry over.
    form.SetAddPages(0);
    form.SetAddFooter(QString());
    if (!form.SetFormular(vorlage))
        return missingTemplate(vorlage);
    if (header && !header(form))
        return QStringLiteral("Die Variablen der Vorlage \"") + vorlage + QStringLiteral("\" konnten nicht gesetzt werden.");
    // The builder is captured by value because it is stored under listArt and runs later inside
    // FormularPreView; the wrapper sets Arial before each run.
    TPrintForm::registerListBuilder(listArt, [builder](TPrintForm& f) {
        f.TX.setFontName(QStringLiteral("Arial"));
        return builder(f);
    });
    if (!form.FormularPreView(false, true, false, listArt, vorlage))
        return QStringLiteral("Die Liste wurde nicht erstellt.");
    return QString();
}

// Same loading and error text as RunList, but the preview runs with list kind 0 and the caller's
// bTerminSch flag.
QString RunForm(TPrintForm& form, const QString& vorlage, bool bTerminSch, const std::function<bool(TPrintForm&)>& fill)
{
    form.SetAddPages(0);
    form.SetAddFooter(QString());
    if (!form.SetFormular(vorlage))
        return missingTemplate(vorlage);
    if (!fill(form))
        return QStringLiteral("Die Variablen der Vorlage \"") + vorlage + QStringLiteral("\" konnten nicht gesetzt werden.");
    if (!form.FormularPreView(bTerminSch, false, false, 0, vorlage))
        return QStringLiteral("Das Formular wurde nicht erstellt.");
    return QString();
}
