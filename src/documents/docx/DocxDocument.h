#pragma once

#include "documents/docx/DocxFormat.h"
#include "documents/docx/DocxPackage.h"

#include <QImage>
#include <QTextCharFormat>
#include <QTextFormat>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QTextDocument;

namespace Docx {

// The areas above and below the text of a page.
enum class Area { FooterDefault, FooterFirst, HeaderDefault, HeaderFirst };
inline constexpr int AreaCount = 4;

// A section of the document that is not its last: its own page, headers and footers. The
// section ends at the paragraph that carries its SectionIndex.
struct Section {
    PageSetup page;
    bool titlePage = false;
    // Continuous: the section's text goes on on the same page (laid out with the next one).
    bool continuous = false;
    std::unique_ptr<QTextDocument> areas[AreaCount];

    QTextDocument* area(Area a) const { return areas[int(a)].get(); }
};

// A Word document as the program holds it: the body, the page, the header and footer texts,
// and the package it came from (parts we do not interpret are written back unchanged).
struct Document {
    Document();
    ~Document();
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;

    std::unique_ptr<QTextDocument> body;
    PageSetup page;
    // The first page has its own header and footer (w:titlePg).
    bool titlePage = false;
    // Null where the file has no such area.
    std::unique_ptr<QTextDocument> areas[AreaCount];
    // The sections before the last, in the order of the text; page, titlePage and areas
    // above are those of the last section.
    std::vector<Section> sections;
    // The last section begins on the page of the one before (Word's continuous section break).
    bool continuousStart = false;
    DocxPackage package;
    // What the file holds that we do not render ("Textfeld ignoriert", ...), each once.
    QStringList unsupported;

    QTextDocument* area(Area a) const { return areas[int(a)].get(); }
};

// A QTextDocument set up the way all our texts are laid out (design metrics, no margin of its
// own, the default font of the templates).
std::unique_ptr<QTextDocument> newTextDocument();

// The text properties of a character format (font, colour, underline, our own properties),
// without what Qt keeps in the same format for objects: the first paragraph of a table cell
// reports the cell's format as its character format.
QTextCharFormat textOnly(const QTextCharFormat& format);

// Adds a picture to a document under a fresh name and returns that name. The encoded bytes
// are kept beside the decoded image so that saving writes the original file.
QString addImage(QTextDocument* doc, const QByteArray& bytes, const QString& extension);
// The format of a picture in the line, at a size in twips, over the text format `base`.
QTextImageFormat imageFormat(const QString& name, double widthTwips, double heightTwips, const QTextCharFormat& base = {});
// The encoded bytes and file extension of a picture added with addImage.
QByteArray imageBytes(const QTextDocument* doc, const QString& name);
QString imageExtension(const QString& name);
// Gives every table row with a height of its own (RowHeight) at least that height, for the
// content the cells hold now; run again after the content changed (from the first position
// that changed: tables before it stay as they were fitted).
void fitRowHeights(QTextDocument* doc, int from = 0);
// Lays out the space before and after paragraphs as Word does: two adjacent ones add up
// (Qt lets the larger stand for both), a cell keeps its first paragraph's space before and its
// last one's space after, a table keeps the space after the paragraph above it and the space
// before the one below it (Qt drops all of these). Run again after the text changed, before
// fitRowHeights. `from` is the first position that changed since the last run: the text
// before the element holding it stays as it was laid out.
void wordSpacing(QTextDocument* doc, int from = 0);
// Word's spacing of a paragraph and margins of a cell, whatever wordSpacing laid out for them.
double spaceBefore(const QTextBlockFormat& f);
double spaceAfter(const QTextBlockFormat& f);
double cellTopMargin(const QTextTableCellFormat& f);
double cellBottomMargin(const QTextTableCellFormat& f);
// A copy of a text with its pictures.
std::unique_ptr<QTextDocument> cloneText(const QTextDocument* doc);
// Copies the pictures a fragment of `from` uses into `to` (same names).
void copyImages(const QTextDocument* from, QTextDocument* to);

} // namespace Docx
