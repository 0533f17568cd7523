#pragma once

#include <QList>
#include <QString>
#include <QTextFormat>
#include <QtGlobal>

class QTextDocument;

// What our documents carry beyond QTextDocument's own formats, and the units they are kept in.
//
// Lengths of the page model are twips (1440 per inch, 567 per cm), as Word stores them. The
// QTextDocument itself is laid out in pixels of the default resolution Qt uses for text without
// a paint device; Twips::toLayout/fromLayout convert. Laying out without a paint device keeps
// every part of Qt's layout (margins, tabs, tables, pictures) in one unit.
namespace Docx {

// Properties on block and character formats; Qt ignores them, we draw and save them.
enum Property {
    // Block: the paragraph rule lines of the document control's FrameStyle (bits 1 left,
    // 2 top, 4 right, 8 bottom).
    FrameStyle = QTextFormat::UserProperty + 101,
    // Block: width of those lines in eighths of a point (Word's w:sz).
    FrameLineWidth,
    // Block: the style the paragraph named in its file (written back so that Word's style
    // list stays meaningful; the formatting itself is always written out in full).
    ParagraphStyleId,
    // Character: a field whose text is filled in per page (FieldPage, FieldNumPages).
    FieldKind,
    // Character: a check box glyph (CheckBoxContentControl, CheckBoxLegacy) and its state.
    CheckBoxKind,
    CheckBoxChecked,
    // Image: size in twips, so that saving writes what was read.
    ImageWidthTwips,
    ImageHeightTwips,
    // Block: Word's line rule of the paragraph ("auto", "exact", "atLeast") and value (twips
    // or 240ths of a line), so that saving writes what was read.
    LineRule,
    LineValue,
    // Block: the leader characters of the tab stops, in the order of the stops
    // (".", "-", "_" or " "), which Qt does not draw.
    TabLeaders,
    // Table: the heights of its rows (w:trHeight) as a list of twips, negative for an exact
    // height, 0 for none. Qt knows no row heights: fitRowHeights adds the missing space below
    // the cells' content, on top of the cell's own bottom margin, kept in CellBottomMargin.
    RowHeights,
    CellBottomMargin,
    // Table: its own bottom margin, below which wordSpacing puts the space before of the
    // paragraph that follows it (Qt drops that space after a table; Word keeps it).
    TableBottomMargin,
    // Table: the table style the file named (written back; its formatting is written out in
    // full on the cells).
    TableStyleId,
    // Block: the list the paragraph belongs to (w:numId) and its level (w:ilvl).
    NumId,
    NumLevel,
    // Character: the number or bullet we put before a list paragraph; not text of the file.
    NumberLabel,
    // Character: the code of a field other than page number and count (DATE, REF, ...), whose
    // result the fragment shows; written back as that field.
    FieldCode,
    // Frame: a picture anchored beside the text (Word's wp:anchor), floating to the left (1) or
    // right (2) with the text flowing around it; value of FloatSide.
    FloatingPicture,
    // Block: the empty paragraph Qt keeps before such a frame when the picture opened its
    // paragraph; it takes no space and is not written.
    FloatHost,
    // Block: the last paragraph of a section that is not the document's last; the section's
    // properties as the file had them (page, margins, columns), without its header and footer
    // references, written back so that Word keeps the section's own page.
    SectionBreak,
    // Block: with SectionBreak, the index of that section in Document::sections (its page,
    // headers and footers as laid out).
    SectionIndex,
    // Block: Word's space before and after the paragraph (layout pixels). Qt lets the larger of
    // two adjacent spaces stand for both and drops them at the edges of a cell; Word adds them
    // and keeps them inside cells. wordSpacing turns these into the margins Qt lays out, and
    // keeps what it set in LaidTop/LaidBottom so that a margin changed afterwards is taken as
    // the paragraph's new spacing.
    SpaceBefore,
    SpaceAfter,
    LaidTop,
    LaidBottom,
    // Cell: its own top margin, below which wordSpacing puts the space before of its first
    // paragraph; the last paragraph's space after goes below CellBottomMargin and is kept in
    // CellSpaceAfter.
    CellTopMargin,
    CellSpaceAfter,
    // Table: its own top margin, below which wordSpacing puts the space after of the paragraph
    // above it.
    TableTopMargin,
    // Block: with FrameStyle, the points between the text and its lines (Word's w:space) of a
    // paragraph read from a file: Word makes room for the space and the line above and below
    // the text; the rules the lists draw take none.
    FrameSpace,
    // Character: the names of the bookmarks (w:bookmarkStart/End) the text lies in, written back
    // around it; a bookmark that holds no text is kept in BookmarkPoints of the text after it.
    Bookmarks,
    BookmarkPoints,
    // Frame: a text box anchored beside the text (value of FloatSide); saved as such a box.
    FloatingBox,
    // Frame: with FloatingPicture or FloatingBox, how far below the top of its paragraph the
    // object stands (twips; Word's wp:positionV from the paragraph), laid out as its top margin.
    FloatDrop,
    // Block: the paragraph starts the next column (Word's column break before its text).
    ColumnBreakBefore,
    // Table: stands, in the layout of a section, for text set in columns (one row per page,
    // one cell per column); true where a line is drawn between the columns (Word's w:sep).
    ColumnSeparator,
    // Frame: with FloatingPicture, a picture with text only above and below it (Word's
    // wrapTopAndBottom): the frame takes the whole width; the value is the picture's alignment
    // in it (Qt::AlignLeft, AlignHCenter or AlignRight), FloatIndent its distance from the left
    // and FloatBelow the room kept below it (twips).
    FloatAlone,
    FloatIndent,
    FloatBelow,
};

enum FloatSide { FloatLeftSide = 1, FloatRightSide = 2 };

enum FieldKindValue { FieldNone = 0, FieldPage = 1, FieldNumPages = 2, FieldOther = 3 };
enum CheckBoxKindValue { CheckBoxNone = 0, CheckBoxContentControl = 1, CheckBoxLegacy = 2 };

// Frame style bits.
enum FrameBits { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8 };

// Resolution the layout works in (pixels per inch); the same for every document of a run.
double layoutDpi();

inline double twipsToLayout(double twips) { return twips * layoutDpi() / 1440.0; }
inline double layoutToTwips(double px) { return px * 1440.0 / layoutDpi(); }
inline double emuToTwips(qint64 emu) { return emu / 635.0; }
inline qint64 twipsToEmu(double twips) { return qRound64(twips * 635.0); }

// One side of a page's border (Word's w:pgBorders): plain, dashed, dotted, double or triple lines.
struct PageBorderLine {
    int eighths = 0;  // line width in eighths of a point; 0: no line
    int space = 0;    // points from the text (or from the page's edge)
    QString color;    // "RRGGBB", empty for black
    QString style = QStringLiteral("single"); // Word's w:val: single, thick, double, triple, dotted, dashed, ...
    bool operator==(const PageBorderLine&) const = default;
};

// The text columns of a section (Word's w:cols).
struct ColumnSetup {
    int count = 1;
    int space = 720;        // between columns of equal width
    bool separator = false; // a line between the columns
    // Where the columns are not of equal width: the width of each and the space after it.
    QList<int> widths;
    QList<int> spaces;
    bool operator==(const ColumnSetup&) const = default;
};

// One column of a page: its distance from the left margin and its width, in twips.
struct ColumnSpan {
    double left = 0;
    double width = 0;
};

// Page size and margins of a section, in twips.
struct PageSetup {
    int width = 11906;   // A4
    int height = 16837;
    int left = 1134;
    int top = 1134;
    int right = 1134;
    int bottom = 1134;
    int header = 709;    // distance of the header from the top edge
    int footer = 709;    // distance of the footer from the bottom edge
    PageBorderLine borders[4]; // top, left, bottom, right
    bool bordersFromPage = false; // spaces measured from the page's edge, else from the text
    ColumnSetup columns;
    bool operator==(const PageSetup&) const = default;
};

// Narrower columns than this are not set: the section's text runs in one column.
inline constexpr int MinColumnTwips = 144;

// The columns the text of a page with this setup runs in, left to right; one for a page without
// columns or with columns that leave less than MinColumnTwips for one of them.
QList<ColumnSpan> columnSpans(const PageSetup& page);

// Glyphs that stand for check boxes in the text.
inline constexpr char16_t CheckedGlyph = u'\u2612';   // ☒
inline constexpr char16_t UncheckedGlyph = u'\u2610'; // ☐

} // namespace Docx
