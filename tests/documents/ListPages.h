#pragma once

#include "documents/PrintForm.h"

#include <QString>
#include <QStringList>
#include <QtTest>

// A printed list looked at page by page, as a person checks it: no page without text, every
// entry whole on one page, and the heading of its block above it on that page.
namespace ListPages
{

// One entry, found by a text only its first line has and one only its last line has (the same
// text for a one-line entry), with the heading its page must show above it.
struct Entry {
    QString first, last, heading;
};

inline int pageOf(const QStringList& pages, const QString& text)
{
    for (int i = 0; i < pages.size(); ++i)
        if (pages[i].contains(text))
            return i;
    return -1;
}

// The faults, one line each; empty when the list is laid out well. `closing`, when given, is a
// line every entry ends with: a page holds as many of them as entries begin on it.
inline QStringList faults(const QStringList& pages, const QList<Entry>& entries, const QString& entryStart = QString(),
    const QString& closing = QString())
{
    QStringList out;
    for (int i = 0; i < pages.size(); ++i)
        if (pages[i].trimmed().isEmpty())
            out << QStringLiteral("Seite %1 ist leer").arg(i + 1);
    for (const Entry& e : entries) {
        const int a = pageOf(pages, e.first);
        const int b = pageOf(pages, e.last);
        if (a < 0 || b < 0) {
            out << e.first + QStringLiteral(" fehlt");
            continue;
        }
        if (a != b)
            out << e.first + QStringLiteral(" geteilt auf Seite %1 und %2").arg(a + 1).arg(b + 1);
        const int heading = int(pages[a].indexOf(e.heading));
        if (heading < 0 || heading > pages[a].indexOf(e.first))
            out << e.first + QStringLiteral(" auf Seite %1 ohne Überschrift ").arg(a + 1) + e.heading;
    }
    if (!closing.isEmpty())
        for (int i = 0; i < pages.size(); ++i)
            if (pages[i].count(entryStart) != pages[i].count(closing))
                out << QStringLiteral("Seite %1: %2 Einträge, %3 Schlusszeilen")
                           .arg(i + 1)
                           .arg(pages[i].count(entryStart))
                           .arg(pages[i].count(closing));
    return out;
}

// The text of a built document for a golden file: every page under a line naming it.
inline QString pagedText(const TPrintForm& form)
{
    QString out;
    const QStringList pages = form.TX.PageTexts();
    for (int i = 0; i < pages.size(); ++i)
        out += QStringLiteral("=== Seite %1 ===\n").arg(i + 1) + pages[i] + QLatin1Char('\n');
    return out;
}

// With VELTO_LIST_PDF set to a folder, the document is kept there as PDF, named after the
// test function and row, for looking at its pages.
inline void keepPdf(TPrintForm& form)
{
    const QString dir = qEnvironmentVariable("VELTO_LIST_PDF");
    if (dir.isEmpty())
        return;
    QString name = QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('_')
        + QString::fromLatin1(QTest::currentDataTag());
    form.TX.exportPdf(
        dir + QLatin1Char('/') + name.replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral(".pdf"));
}

} // namespace ListPages
