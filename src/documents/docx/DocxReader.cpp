/*
 * Turns a .docx package into a Document: QTextDocument text for the body and for each section's
 * headers and footers, plus each section's page setup. Builder::load reads the root and main
 * relationships, then styles, theme and numbering into lookup tables. It collects every section's
 * properties and walks the body once: readBlocks dispatches paragraphs and tables, readParagraph
 * resolves style layers into a block format, and readRun turns runs, fields and drawings into
 * text. Headers and footers are read only after the body, because readArea swaps m_part, m_rels
 * and m_doc. Values Word would not accept set m_error through bounded, which stops the walk and
 * fails the load.
 */
#include "documents/docx/DocxReader.h"

#include "documents/docx/XmlTree.h"
#include "platform/Clock.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QUrl>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <cmath>
#include <limits>
#include <optional>

namespace Docx {
namespace {

// Matched in load either exactly or by its "/officeDocument" suffix.
const QString kOfficeDocType = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument");

// Rounds to the nearest int: "12.5" gives 13 and "-0.4" gives 0. A text that is no number gives
// def.
int toInt(const QString& s, int def = 0)
{
    bool ok = false;
    // Word writes twips as integers; some writers write decimals. A number beyond an int stays
    // at its end, where the bounds below refuse it.
    const double v = s.toDouble(&ok);
    // A NaN or an infinity also falls back to def, so no caller ever sees one.
    if (!ok || !std::isfinite(v))
        return def;
    return int(std::lround(std::clamp(v, -double(std::numeric_limits<int>::max()), double(std::numeric_limits<int>::max()))));
}

// What Word accepts of the numbers a file gives; a file beyond them is refused rather than laid
// out (a page of no size prints blank, a table of a million columns never ends).
constexpr int MaxTwips = 31680;      // 22 inches: the largest page, margin, indent or spacing
constexpr int MinPageTwips = 144;    // 0.1 inch
// Grid columns of one table, counting gridBefore cells and spans; readTable refuses wider rows.
constexpr int MaxColumns = 63;
constexpr int MaxSectionColumns = 45; // text columns of a section, as Word offers them
// Largest start value of a list level or level override; a larger one refuses the file.
constexpr int MaxListStart = 32767;
// Longest level text (w:lvlText) accepted, in characters.
constexpr int MaxLevelText = 255;
// Largest font size in points. It is checked in half-points, the file's unit, so the limit there
// is 3276.
constexpr double MaxFontPoints = 1638;
// Tabs in one paragraph beyond which readParagraph drops the paragraph's own tab stops.
constexpr int MaxTabsAtOwnStops = 1000;
constexpr int MaxOpenBookmarks = 64; // a damaged file's thousands would ride on every run

// The on/off of a toggle property: present without w:val, or with a true value.
std::optional<bool> onOff(const XmlNode* p, const QString& name)
{
    // Returns nullopt when the element is absent, so a merge keeps the inherited value. An empty
    // w:val counts as on: <w:b/> gives true, <w:b w:val="0"/> gives false.
    const XmlNode* n = p ? p->child(name) : nullptr;
    if (!n)
        return std::nullopt;
    const QString v = n->attr(QStringLiteral("w:val"));
    return !(v == QLatin1String("0") || v == QLatin1String("false") || v == QLatin1String("off") || v == QLatin1String("none"));
}

// Character properties as one layer of Word's inheritance. An unset field means "take the layer
// below", so layers combine through merge, and charFormat fills whatever is still unset with fixed
// defaults.
struct RunProps {
    std::optional<QString> font;
    // The theme font slot as named by asciiTheme or hAnsiTheme; charFormat picks the major or
    // minor theme font by its prefix.
    std::optional<QString> themeFont;
    std::optional<double> size;
    std::optional<bool> bold, italic, underline, strike;
    std::optional<QColor> color; // invalid colour: automatic
    std::optional<int> vertAlign; // QTextCharFormat::VerticalAlignment
    std::optional<QColor> highlight; // invalid colour: none
    std::optional<int> capitals; // QFont::Capitalization
    std::optional<int> letterSpacing; // twips added after each letter
    // The character style the run names. merge does not carry it: readRun resolves it through
    // styleRunChain before merging the run's own properties.
    QString charStyle;

    // The later layer wins field by field. An explicit font and a theme font exclude each other,
    // so whichever was set in the higher layer decides the family.
    void merge(const RunProps& o)
    {
        if (o.font) { font = o.font; themeFont.reset(); }
        if (o.themeFont) { themeFont = o.themeFont; font.reset(); }
        if (o.size) size = o.size;
        if (o.bold) bold = o.bold;
        if (o.italic) italic = o.italic;
        if (o.underline) underline = o.underline;
        if (o.strike) strike = o.strike;
        if (o.color) color = o.color;
        if (o.vertAlign) vertAlign = o.vertAlign;
        if (o.highlight) highlight = o.highlight;
        if (o.capitals) capitals = o.capitals;
        if (o.letterSpacing) letterSpacing = o.letterSpacing;
    }
};

// One w:tab. pos is in twips from the text area's left edge, not from the paragraph's indent.
struct TabStop {
    int pos = 0;
    QString kind; // left, center, right, decimal, bar, clear
    QString leader;
};

// One border side. parseBorder clamps size to 0..96 and space to 0..31, so the drawn line stays
// within those bounds.
struct Border {
    bool on = false;
    int size = 4; // eighths of a point
    int space = 0; // points between the text and the line
    QColor color;
};

// Paragraph properties as one layer, like RunProps. mark gathers the paragraph styles' character
// properties and the paragraph mark's own rPr.
struct ParaProps {
    std::optional<Qt::Alignment> align;
    std::optional<int> left, right, firstLine;
    std::optional<int> before, after;
    std::optional<QString> lineRule;
    std::optional<int> line;
    QList<TabStop> tabs; // merged; "clear" entries remove
    std::optional<bool> pageBreakBefore;
    std::optional<Border> borders[4]; // left, top, right, bottom
    std::optional<QString> numId;
    std::optional<int> numLevel;
    RunProps mark;

    // Every field set in o replaces this layer's value. Borders merge side by side, and the mark
    // merges as a character layer.
    void merge(const ParaProps& o)
    {
        if (o.align) align = o.align;
        if (o.left) left = o.left;
        if (o.right) right = o.right;
        if (o.firstLine) firstLine = o.firstLine;
        if (o.before) before = o.before;
        if (o.after) after = o.after;
        if (o.lineRule) lineRule = o.lineRule;
        if (o.line) line = o.line;
        // Tabs merge by position: an incoming stop removes any stop at the same pos, and a "clear"
        // stop only removes. With stops at 720 and 1440, merging clear at 720 and right at 2000
        // leaves 1440 and 2000, sorted afterwards.
        for (const TabStop& t : o.tabs) {
            tabs.erase(std::remove_if(tabs.begin(), tabs.end(), [&](const TabStop& x) { return x.pos == t.pos; }), tabs.end());
            if (t.kind != QLatin1String("clear"))
                tabs.append(t);
        }
        std::sort(tabs.begin(), tabs.end(), [](const TabStop& a, const TabStop& b) { return a.pos < b.pos; });
        if (o.pageBreakBefore) pageBreakBefore = o.pageBreakBefore;
        for (int i = 0; i < 4; ++i)
            if (o.borders[i]) borders[i] = o.borders[i];
        if (o.numId) numId = o.numId;
        if (o.numLevel) numLevel = o.numLevel;
        mark.merge(o.mark);
    }
};

RunProps parseRunProps(const XmlNode* rPr)
{
    // Reads one rPr into a layer. Properties absent from the XML stay unset, and a null rPr gives
    // an empty layer.
    RunProps r;
    if (!rPr)
        return r;
    // The first non-empty of ascii, hAnsi and cs names the font. A theme slot applies only when
    // none of them is set.
    if (const XmlNode* f = rPr->child(QStringLiteral("w:rFonts"))) {
        for (const char* a : {"w:ascii", "w:hAnsi", "w:cs"}) {
            const QString v = f->attr(QString::fromLatin1(a));
            if (!v.isEmpty()) {
                r.font = v;
                break;
            }
        }
        if (!r.font) {
            const QString t = f->attr(QStringLiteral("w:asciiTheme")).isEmpty() ? f->attr(QStringLiteral("w:hAnsiTheme"))
                                                                                 : f->attr(QStringLiteral("w:asciiTheme"));
            if (!t.isEmpty())
                r.themeFont = t;
        }
    }
    const QString sz = rPr->childVal(QStringLiteral("w:sz"));
    // w:sz is in half-points: "24" gives 12 pt. Text that is no number gives 0, which checkPara or
    // readRun refuse.
    if (!sz.isEmpty())
        r.size = sz.toDouble() / 2.0;
    r.bold = onOff(rPr, QStringLiteral("w:b"));
    r.italic = onOff(rPr, QStringLiteral("w:i"));
    r.strike = onOff(rPr, QStringLiteral("w:strike"));
    // Any underline kind other than none counts as underlined; the kind of line is not kept.
    if (const XmlNode* u = rPr->child(QStringLiteral("w:u"))) {
        const QString v = u->attr(QStringLiteral("w:val"));
        r.underline = !(v == QLatin1String("none") || v == QLatin1String("0"));
    }
    if (const XmlNode* c = rPr->child(QStringLiteral("w:color"))) {
        const QString v = c->attr(QStringLiteral("w:val"));
        // "auto" or an empty value becomes an invalid colour. It still overrides an inherited
        // colour, and charFormat then sets no foreground.
        r.color = (v.isEmpty() || v == QLatin1String("auto")) ? QColor() : QColor(QLatin1Char('#') + v);
    }
    // Any other value, for example "baseline", resets to normal, overriding a style's superscript
    // or subscript.
    const QString va = rPr->childVal(QStringLiteral("w:vertAlign"));
    if (va == QLatin1String("superscript"))
        r.vertAlign = QTextCharFormat::AlignSuperScript;
    else if (va == QLatin1String("subscript"))
        r.vertAlign = QTextCharFormat::AlignSubScript;
    else if (!va.isEmpty())
        r.vertAlign = QTextCharFormat::AlignNormal;
    // Word's named highlight colours; a shading of the run shows the same way.
    static const QHash<QString, QString> highlights = {
        {QStringLiteral("yellow"), QStringLiteral("#FFFF00")},    {QStringLiteral("green"), QStringLiteral("#00FF00")},
        {QStringLiteral("cyan"), QStringLiteral("#00FFFF")},      {QStringLiteral("magenta"), QStringLiteral("#FF00FF")},
        {QStringLiteral("blue"), QStringLiteral("#0000FF")},      {QStringLiteral("red"), QStringLiteral("#FF0000")},
        {QStringLiteral("darkBlue"), QStringLiteral("#000080")},  {QStringLiteral("darkCyan"), QStringLiteral("#008080")},
        {QStringLiteral("darkGreen"), QStringLiteral("#008000")}, {QStringLiteral("darkMagenta"), QStringLiteral("#800080")},
        {QStringLiteral("darkRed"), QStringLiteral("#800000")},   {QStringLiteral("darkYellow"), QStringLiteral("#808000")},
        {QStringLiteral("darkGray"), QStringLiteral("#808080")},  {QStringLiteral("lightGray"), QStringLiteral("#C0C0C0")},
        {QStringLiteral("black"), QStringLiteral("#000000")},     {QStringLiteral("white"), QStringLiteral("#FFFFFF")}};
    // Run shading sets the highlight first. A w:highlight is assigned after it and therefore wins
    // when both are present.
    if (const XmlNode* shd = rPr->child(QStringLiteral("w:shd"))) {
        const QString fill = shd->attr(QStringLiteral("w:fill"));
        r.highlight = fill.isEmpty() || fill == QLatin1String("auto") ? QColor() : QColor(QLatin1Char('#') + fill);
    }
    if (const XmlNode* h = rPr->child(QStringLiteral("w:highlight")))
        r.highlight = QColor(highlights.value(h->attr(QStringLiteral("w:val"))));
    // caps off yields MixedCase, which overrides an inherited caps. smallCaps on replaces either;
    // smallCaps off leaves caps as they are.
    if (const std::optional<bool> caps = onOff(rPr, QStringLiteral("w:caps")))
        r.capitals = *caps ? QFont::AllUppercase : QFont::MixedCase;
    if (const std::optional<bool> small = onOff(rPr, QStringLiteral("w:smallCaps")); small && *small)
        r.capitals = QFont::SmallCaps;
    if (const XmlNode* sp = rPr->child(QStringLiteral("w:spacing")))
        r.letterSpacing = std::clamp(toInt(sp->attr(QStringLiteral("w:val"))), -MaxTwips, MaxTwips);
    r.charStyle = rPr->childVal(QStringLiteral("w:rStyle"));
    return r;
}

Border parseBorder(const XmlNode* b)
{
    // An absent, "nil" or "none" val means off. An unreadable sz falls back to 4 eighths (half a
    // point).
    Border out;
    const QString v = b->attr(QStringLiteral("w:val"));
    out.on = !(v.isEmpty() || v == QLatin1String("nil") || v == QLatin1String("none"));
    out.size = std::clamp(toInt(b->attr(QStringLiteral("w:sz")), 4), 0, 96);
    out.space = std::clamp(toInt(b->attr(QStringLiteral("w:space")), 0), 0, 31);
    const QString c = b->attr(QStringLiteral("w:color"));
    if (!c.isEmpty() && c != QLatin1String("auto"))
        out.color = QColor(QLatin1Char('#') + c);
    return out;
}

ParaProps parseParaProps(const XmlNode* pPr)
{
    // Reads one pPr into a layer, as parseRunProps does for runs. A null pPr gives an empty layer.
    ParaProps p;
    if (!pPr)
        return p;
    const QString jc = pPr->childVal(QStringLiteral("w:jc"));
    // Word's end, both and distribute map onto Qt's alignments. Any other non-empty value ("left",
    // "start") becomes left.
    if (jc == QLatin1String("center"))
        p.align = Qt::AlignHCenter;
    else if (jc == QLatin1String("right") || jc == QLatin1String("end"))
        p.align = Qt::AlignRight;
    else if (jc == QLatin1String("both") || jc == QLatin1String("distribute"))
        p.align = Qt::AlignJustify;
    else if (!jc.isEmpty())
        p.align = Qt::AlignLeft;
    if (const XmlNode* ind = pPr->child(QStringLiteral("w:ind"))) {
        // The logical names w:start and w:end are read after left and right, so they win when a
        // file gives both.
        for (const char* a : {"w:left", "w:start"})
            if (ind->hasAttr(QString::fromLatin1(a)))
                p.left = toInt(ind->attr(QString::fromLatin1(a)));
        for (const char* a : {"w:right", "w:end"})
            if (ind->hasAttr(QString::fromLatin1(a)))
                p.right = toInt(ind->attr(QString::fromLatin1(a)));
        // firstLine and hanging share one field, with hanging stored negative, and hanging wins
        // when both are given: hanging="360" gives firstLine -360.
        if (ind->hasAttr(QStringLiteral("w:firstLine")))
            p.firstLine = toInt(ind->attr(QStringLiteral("w:firstLine")));
        if (ind->hasAttr(QStringLiteral("w:hanging")))
            p.firstLine = -toInt(ind->attr(QStringLiteral("w:hanging")));
    }
    if (const XmlNode* sp = pPr->child(QStringLiteral("w:spacing"))) {
        if (sp->hasAttr(QStringLiteral("w:before")))
            p.before = toInt(sp->attr(QStringLiteral("w:before")));
        if (sp->hasAttr(QStringLiteral("w:after")))
            p.after = toInt(sp->attr(QStringLiteral("w:after")));
        // Line spacing is taken only when w:line is present. An absent lineRule means auto, in
        // 240ths of a line.
        if (sp->hasAttr(QStringLiteral("w:line"))) {
            p.line = toInt(sp->attr(QStringLiteral("w:line")));
            p.lineRule = sp->attr(QStringLiteral("w:lineRule")).isEmpty() ? QStringLiteral("auto") : sp->attr(QStringLiteral("w:lineRule"));
        }
    }
    if (const XmlNode* tabs = pPr->child(QStringLiteral("w:tabs"))) {
        for (const XmlNode* t : tabs->childrenNamed(QStringLiteral("w:tab")))
            p.tabs.append({toInt(t->attr(QStringLiteral("w:pos"))), t->attr(QStringLiteral("w:val")), t->attr(QStringLiteral("w:leader"))});
    }
    p.pageBreakBefore = onOff(pPr, QStringLiteral("w:pageBreakBefore"));
    if (const XmlNode* num = pPr->child(QStringLiteral("w:numPr"))) {
        if (const XmlNode* id = num->child(QStringLiteral("w:numId")))
            p.numId = id->attr(QStringLiteral("w:val"));
        if (const XmlNode* lvl = num->child(QStringLiteral("w:ilvl")))
            p.numLevel = std::clamp(toInt(lvl->attr(QStringLiteral("w:val"))), 0, 8);
    }
    if (const XmlNode* bdr = pPr->child(QStringLiteral("w:pBdr"))) {
        const char* names[4] = {"w:left", "w:top", "w:right", "w:bottom"};
        for (int i = 0; i < 4; ++i) {
            const XmlNode* b = bdr->child(QString::fromLatin1(names[i]));
            // start and end stand in for left and right only when those are absent.
            if (!b && i == 0)
                b = bdr->child(QStringLiteral("w:start"));
            if (!b && i == 2)
                b = bdr->child(QStringLiteral("w:end"));
            if (b)
                p.borders[i] = parseBorder(b);
        }
    }
    // The paragraph mark's own rPr becomes the layer's mark.
    p.mark = parseRunProps(pPr->child(QStringLiteral("w:rPr")));
    return p;
}

// Borders and cell margins in the order tables list them.
const char* const kTableBorderNames[6] = {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"};
const char* const kMarginNames[4] = {"w:top", "w:left", "w:bottom", "w:right"};

void readBorderSet(const XmlNode* holder, std::optional<Border>* out)
{
    // Fills only the slots the holder names, so style layers can stack. out must have six slots in
    // kTableBorderNames order.
    if (!holder)
        return;
    for (int i = 0; i < 6; ++i) {
        const XmlNode* b = holder->child(QString::fromLatin1(kTableBorderNames[i]));
        if (!b && i == 1)
            b = holder->child(QStringLiteral("w:start"));
        if (!b && i == 3)
            b = holder->child(QStringLiteral("w:end"));
        if (b)
            out[i] = parseBorder(b);
    }
}

void readMargins(const XmlNode* holder, std::optional<int>* out)
{
    // The same for the four cell margins, in twips from w:w; out needs four slots.
    if (!holder)
        return;
    for (int i = 0; i < 4; ++i) {
        const XmlNode* m = holder->child(QString::fromLatin1(kMarginNames[i]));
        if (!m && i == 1)
            m = holder->child(QStringLiteral("w:start"));
        if (!m && i == 3)
            m = holder->child(QStringLiteral("w:end"));
        if (m)
            out[i] = toInt(m->attr(QStringLiteral("w:w")));
    }
}

std::optional<QColor> readFill(const XmlNode* tcPr)
{
    // nullopt when no shading is set. An "auto" or empty fill gives an invalid colour, which
    // overrides an inherited fill but draws nothing.
    const XmlNode* shd = tcPr ? tcPr->child(QStringLiteral("w:shd")) : nullptr;
    if (!shd)
        return std::nullopt;
    const QString fill = shd->attr(QStringLiteral("w:fill"));
    if (fill.isEmpty() || fill == QLatin1String("auto"))
        return QColor();
    return QColor(QLatin1Char('#') + fill);
}

// What a table style gives a table: borders, cell margins, shading, and the look of the
// first row (Word's header row).
struct TableLook {
    // Table-wide borders in kTableBorderNames order: top, left, bottom, right, insideH, insideV.
    std::optional<Border> borders[6];
    // Cell margins in twips: top, left, bottom, right.
    std::optional<int> margins[4];
    std::optional<QColor> fill;
    // Cell borders of the header row, in the same order; readTable uses only the first four.
    std::optional<Border> firstBorders[6];
    std::optional<QColor> firstFill;
    std::optional<bool> firstBold;
    // The first column and every other row (Word's "band1Horz") of the style.
    std::optional<QColor> firstColFill;
    std::optional<bool> firstColBold;
    std::optional<QColor> bandFill;

    // Like the other merges, each set field of o replaces this one.
    void merge(const TableLook& o)
    {
        if (o.firstColFill) firstColFill = o.firstColFill;
        if (o.firstColBold) firstColBold = o.firstColBold;
        if (o.bandFill) bandFill = o.bandFill;
        for (int i = 0; i < 6; ++i) {
            if (o.borders[i]) borders[i] = o.borders[i];
            if (o.firstBorders[i]) firstBorders[i] = o.firstBorders[i];
        }
        for (int i = 0; i < 4; ++i)
            if (o.margins[i]) margins[i] = o.margins[i];
        if (o.fill) fill = o.fill;
        if (o.firstFill) firstFill = o.firstFill;
        if (o.firstBold) firstBold = o.firstBold;
    }
};

TableLook parseTableLook(const XmlNode* style)
{
    // Reads a table style's own layer: the table borders and margins, the whole-table fill, and
    // the conditional formats for the first row, first column and odd banded rows. Other
    // tblStylePr types are skipped.
    TableLook t;
    if (const XmlNode* tblPr = style->child(QStringLiteral("w:tblPr"))) {
        readBorderSet(tblPr->child(QStringLiteral("w:tblBorders")), t.borders);
        readMargins(tblPr->child(QStringLiteral("w:tblCellMar")), t.margins);
    }
    t.fill = readFill(style->child(QStringLiteral("w:tcPr")));
    for (const XmlNode* cond : style->childrenNamed(QStringLiteral("w:tblStylePr"))) {
        const QString type = cond->attr(QStringLiteral("w:type"));
        if (type == QLatin1String("firstCol")) {
            t.firstColFill = readFill(cond->child(QStringLiteral("w:tcPr")));
            t.firstColBold = onOff(cond->child(QStringLiteral("w:rPr")), QStringLiteral("w:b"));
            continue;
        }
        if (type == QLatin1String("band1Horz")) {
            t.bandFill = readFill(cond->child(QStringLiteral("w:tcPr")));
            continue;
        }
        if (type != QLatin1String("firstRow"))
            continue;
        const XmlNode* tcPr = cond->child(QStringLiteral("w:tcPr"));
        if (tcPr)
            readBorderSet(tcPr->child(QStringLiteral("w:tcBorders")), t.firstBorders);
        // readFill accepts null, so a firstRow without tcPr gives no fill.
        t.firstFill = readFill(tcPr);
        t.firstBold = onOff(cond->child(QStringLiteral("w:rPr")), QStringLiteral("w:b"));
    }
    return t;
}

struct Style {
    QString type;
    QString basedOn;
    ParaProps para;
    RunProps run;
    TableLook table;
};

struct Rel {
    QString type;
    QString target; // resolved part name, or the raw target for external ones
};

// One level of a list definition.
struct ListLevel {
    // Defaults for a level that omits the element: "%1." numbers as "1.", followed by a tab.
    QString format = QStringLiteral("decimal"); // decimal, lowerLetter, upperRoman, bullet, ...
    QString text = QStringLiteral("%1.");
    QString suffix = QStringLiteral("tab");
    int start = 1;
    ParaProps para;
    RunProps run;
};

struct ListDef {
    QString abstractId;
    // Per level index, a start value that replaces the abstract level's start for this list only.
    QHash<int, int> startOverride;
};

QString romanNumber(int n)
{
    // Greedy over descending values, subtractive pairs included: 1994 becomes m, cm, xc, iv,
    // giving "mcmxciv". Zero or a negative number gives an empty string.
    static const std::pair<int, const char*> table[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"},
                                                        {50, "l"},   {40, "xl"},  {10, "x"},  {9, "ix"},   {5, "v"},   {4, "iv"}, {1, "i"}};
    QString out;
    for (const auto& [v, s] : table)
        for (; n >= v; n -= v)
            out += QLatin1String(s);
    return out;
}

QString letterNumber(int n)
{
    // a .. z, then aa .. zz, as Word counts.
    if (n < 1)
        return QString();
    // The letter is chosen by (n-1) mod 26 and repeated once more per full round of 26: 1 gives
    // "a", 27 gives "aa", 28 gives "bb".
    const QChar c(char16_t(u'a' + (n - 1) % 26));
    return QString((n - 1) / 26 + 1, c);
}

QString formatNumber(int n, const QString& format)
{
    // Unknown formats, decimal among them, fall back to plain digits. decimalZero pads a single
    // digit: 7 gives "07".
    if (format == QLatin1String("lowerLetter"))
        return letterNumber(n);
    if (format == QLatin1String("upperLetter"))
        return letterNumber(n).toUpper();
    if (format == QLatin1String("lowerRoman"))
        return romanNumber(n);
    if (format == QLatin1String("upperRoman"))
        return romanNumber(n).toUpper();
    if (format == QLatin1String("decimalZero"))
        return n < 10 ? QStringLiteral("0") + QString::number(n) : QString::number(n);
    if (format == QLatin1String("none"))
        return QString();
    return QString::number(n);
}

// Bullets of symbol fonts are stored in their private code range; shown as the Unicode glyph.
QString bulletText(const QString& text)
{
    QString out;
    // Selected private-range code points map to particular Unicode signs, any other code in that
    // range becomes a plain bullet, and characters outside the range pass through unchanged.
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == 0xF0B7 || u == 0xF06C || u == 0xF09F)
            out += QChar(0x2022);
        else if (u == 0xF0A7 || u == 0xF06E)
            out += QChar(0x25AA);
        else if (u == 0xF0D8)
            out += QChar(0x27A2);
        else if (u == 0xF0FC)
            out += QChar(0x2713);
        else if (u == 0xF0A8)
            out += QChar(0x25A1);
        else if (u >= 0xF000 && u <= 0xF0FF)
            out += QChar(0x2022);
        else
            out += c;
    }
    return out;
}

// A text box's line and fill; an invalid colour draws nothing.
struct BoxLook {
    QColor line;
    double lineTw = 15; // Word's and VML's default line: 0.75 pt
    QColor fill;
    // An invisible look lets a box's text stand as paragraphs without a notice.
    bool visible() const { return line.isValid() || fill.isValid(); }
};

// A colour as VML writes it: "#rrggbb", "#rgb" or a name, perhaps followed by " [index]".
QColor vmlColor(const QString& text, const QColor& fallback)
{
    // Only the part before the first space is parsed, which drops a trailing index. An empty or
    // unknown name gives fallback.
    const QString name = text.section(QLatin1Char(' '), 0, 0).trimmed();
    if (name.isEmpty())
        return fallback;
    const QColor c(name);
    return c.isValid() ? c : fallback;
}

// The look of a DrawingML shape (wps:spPr): a line only when it has a colour of its own, a fill
// when it is a solid one.
BoxLook drawingBoxLook(const XmlNode* spPr)
{
    BoxLook look;
    if (!spPr)
        return look;
    // Only a solid fill with an sRGB colour counts; any other fill gives an invalid colour, so
    // nothing is drawn.
    auto solid = [](const XmlNode* holder) {
        const XmlNode* f = holder ? holder->child(QStringLiteral("a:solidFill")) : nullptr;
        const XmlNode* rgb = f ? f->child(QStringLiteral("a:srgbClr")) : nullptr;
        return rgb ? QColor(QLatin1Char('#') + rgb->attr(QStringLiteral("val"))) : QColor();
    };
    if (const XmlNode* ln = spPr->child(QStringLiteral("a:ln"))) {
        look.line = solid(ln);
        if (ln->hasAttr(QStringLiteral("w")))
            look.lineTw = std::clamp(emuToTwips(ln->attr(QStringLiteral("w")).toLongLong()), 1.0, 400.0);
    }
    look.fill = solid(spPr);
    return look;
}

// The children named `name`, also those Word wraps in a content control, custom XML or a
// tracked insertion or move (table rows and cells of a form often are).
QList<const XmlNode*> wrappedChildren(const XmlNode* parent, const QString& name)
{
    // Recurses through sdt content, customXml, ins and moveTo, keeping document order. Other
    // wrappers, w:del among them, are not entered.
    QList<const XmlNode*> out;
    for (const auto& c : parent->children) {
        if (c->name == name)
            out.append(c.get());
        else if (c->name == QLatin1String("w:sdt")) {
            if (const XmlNode* content = c->child(QStringLiteral("w:sdtContent")))
                out += wrappedChildren(content, name);
        } else if (c->name == QLatin1String("w:customXml") || c->name == QLatin1String("w:ins") || c->name == QLatin1String("w:moveTo"))
            out += wrappedChildren(c.get(), name);
    }
    return out;
}

// The fonts whose letters are pictures: their code points mean nothing in another font.
bool symbolFont(const QString& family)
{
    // Compared without regard to case; every family starting with Wingdings matches, "Wingdings 2"
    // too.
    return family.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0 || family.startsWith(QLatin1String("Wingdings"), Qt::CaseInsensitive)
        || family.compare(QLatin1String("Webdings"), Qt::CaseInsensitive) == 0;
}

// Holds all state of one load: the package, the tables read from styles, theme and numbering, the
// document being filled, and the state that spans runs and paragraphs (open fields, bookmarks,
// pending breaks and boxes, the current table style and section). readPackage calls load once per
// Builder.
class Builder {
public:
    // Keeps a reference only, so the package must outlive the Builder.
    Builder(const DocxPackage& pkg) : m_pkg(pkg) {}

    bool load(Document& out);
    QString error() const { return m_error; }

private:
    std::unique_ptr<XmlNode> parse(const QByteArray& data);
    // Something in the file we do not render, for the list a club sees before printing.
    void note(const QString& what)
    {
        // Each notice is listed once, in the order it is first met.
        if (!m_unsupported.contains(what))
            m_unsupported.append(what);
    }
    void readVml(const XmlNode* pict, QTextCursor& cursor);
    // Where an anchored picture floats (FloatSide), or 0 to keep it in the line.
    int floatSide(const XmlNode* anchor, double widthTw) const;
    // A picture with text only above and below it (wrapTopAndBottom).
    void pictureAlone(QTextCursor& cursor, const XmlNode* anchor, QTextImageFormat image, double widthTw);
    // Names in the notice what of an anchored object's place and look is not drawn.
    void noteAnchorNotFollowed(const XmlNode* anchor, bool picture);
    int floatSideOf(double offsetTw, double widthTw) const;
    // An anchored object's distance from the left margin (wp:positionH's posOffset).
    double offsetFromMargin(const XmlNode* positionH) const;
    // A frame beside the text at the cursor, `widthTw` wide, `gapTw` from the text;
    // `paragraph` keeps the format of the paragraph it interrupts, for closeFloat.
    QTextFrame* openFloat(QTextCursor& cursor, int side, double widthTw, double gapTw, double dropTw, QTextBlockFormat& paragraph);
    void closeFloat(QTextCursor& cursor, QTextFrame* frame, const QTextBlockFormat& paragraph);
    // A text box beside the text, with its paragraphs (and the markers in them).
    // `drop`: how far below its paragraph's top; none where the box's height on the page is not followed.
    void floatingBox(QTextCursor& cursor, const XmlNode* content, int side, double widthTw, const BoxLook& look,
                     std::optional<double> drop = std::nullopt);
    // How far below the top of its paragraph Word puts an anchored object (wp:positionV); none
    // where that height is not counted down from the paragraph (from the page, the margin, or
    // above the paragraph).
    std::optional<double> floatDrop(const XmlNode* anchor) const;
    // A box's look that is not drawn (its text stands as paragraphs) is named in the notice.
    void noteUndrawnLook(const BoxLook& look)
    {
        if (look.visible())
            note(QStringLiteral("Rahmen und Füllung eines Textfelds nicht gedruckt"));
    }
    // A text box's paragraphs follow the paragraph that anchors it: its text (and the markers
    // in it) stays in the document, though not at the box's own place.
    void textBox(const XmlNode* content)
    {
        m_pendingBoxes.append(content);
        note(QStringLiteral("Textfeld als Absatz gesetzt"));
    }
    void readNumbering();
    const ListLevel* listLevel(const QString& numId, int level) const;
    QString nextLabel(const QString& numId, int level);
    void readStyles();
    void readTheme();
    QHash<QString, Rel> readRels(const QString& part) const;

    // A style's properties after those of the styles it is based on.
    template <typename Props, typename Take>
    Props styleChain(const QString& id, Take take, int depth = 0) const;
    ParaProps styleParaChain(const QString& id) const;
    // The document's defaults, the style of the table being read and the paragraph style
    // `id`, in Word's order: a table style's paragraph and text properties stand above the
    // defaults and the default paragraph style, below any other paragraph style.
    ParaProps styledPara(const QString& id) const;
    TableLook styleTableChain(const QString& id) const;
    RunProps styleRunChain(const QString& id) const;

    QTextCharFormat charFormat(const RunProps& r) const;
    QTextBlockFormat blockFormat(const ParaProps& p, const QString& styleId) const;

    void readBlocks(const XmlNode* container, QTextCursor& cursor, bool& firstBlock);
    void readParagraph(const XmlNode* p, QTextCursor& cursor, bool& firstBlock);
    void readTable(const XmlNode* tbl, QTextCursor& cursor, bool& firstBlock);
    void readRuns(const XmlNode* parent, QTextCursor& cursor, const ParaProps& para, const QTextBlockFormat& bf);
    void readRun(const XmlNode* r, QTextCursor& cursor, const ParaProps& para, const QTextBlockFormat& bf);
    void insertDrawing(const XmlNode* drawing, QTextCursor& cursor, const QTextCharFormat& fmt);
    void readArea(const QString& part, QTextDocument* doc);
    // A section's page, first-page switch and headers and footers; an area the section does
    // not name is the one of the section before (`previous`, null for the first section).
    void readSection(const XmlNode* sect, PageSetup& page, bool& titlePage, std::unique_ptr<QTextDocument> (&areas)[AreaCount],
                     const std::unique_ptr<QTextDocument> (*previous)[AreaCount]);

    const DocxPackage& m_pkg;
    QString m_part; // the part being read (for its relationships)
    // Relationships of m_part by id; readArea swaps them while a header or footer is read.
    QHash<QString, Rel> m_rels;
    // All styles by id. A later style with the same id replaces an earlier one.
    QHash<QString, Style> m_styles;
    // The paragraph style marked default. Paragraphs that name no style, or an unknown one, use
    // it.
    QString m_defaultParaStyle;
    // The table style marked default, used the same way for tables.
    QString m_defaultTableStyle;
    // The document defaults (w:docDefaults), the lowest layers under every paragraph and run.
    ParaProps m_defaultPara;
    RunProps m_defaultRun;
    // The theme's body and heading fonts, replaced by readTheme when the theme names them.
    QString m_minorFont = QStringLiteral("Calibri");
    QString m_majorFont = QStringLiteral("Calibri Light");
    // Twips between default tab stops; settings replace it only with a positive value.
    int m_defaultTabStop = 720;
    QTextDocument* m_doc = nullptr;
    QTextDocument* m_body = nullptr; // the main text (m_doc is a header's or footer's while it is read)
    // Set at a section end that starts a page, consumed by the next paragraph or top-level table.
    bool m_pendingPageBreak = false;
    // Nesting depth of the tables being read; 0 outside any table.
    int m_tableDepth = 0;
    QString m_tableStyle; // of the table whose cells are being read
    double m_textWidthTw = 9638; // of the section being read, for placing anchored pictures
    double m_marginLeftTw = 1134;
    // Text boxes met in the current paragraph's runs. readParagraph reads them as paragraphs once
    // its own runs are done.
    QList<const XmlNode*> m_pendingBoxes;
    // Properties of the sections that end inside the body, in order (read after the body).
    QList<const XmlNode*> m_sectionEnds;
    // Properties of all sections, the last included, as found before reading the body.
    QList<const XmlNode*> m_sectionPages;
    // Whether section `index` of m_sectionPages begins on the page of the one before.
    bool startsContinuously(qsizetype index) const
    {
        // An index past the list, or a section without a type, does not start continuously.
        const XmlNode* sect = m_sectionPages.value(index);
        return sect && sect->childVal(QStringLiteral("w:type")) == QLatin1String("continuous");
    }
    // Whether the section being read sets its text in more than one column.
    bool sectionInColumns() const
    {
        // The section being read follows the breaks already passed, so its index in m_sectionPages
        // equals m_sectionEnds.size().
        const XmlNode* sect = m_sectionPages.value(m_sectionEnds.size());
        const XmlNode* cols = sect ? sect->child(QStringLiteral("w:cols")) : nullptr;
        // Either w:num above 1 or more than one listed w:col counts as columns.
        return cols && (toInt(cols->attr(QStringLiteral("w:num")), 1) > 1 || cols->childrenNamed(QStringLiteral("w:col")).size() > 1);
    }
    // Takes the text width and left margin of section `index` of m_sectionPages.
    void useSectionPage(int index)
    {
        const XmlNode* sect = m_sectionPages.value(index);
        const XmlNode* sz = sect ? sect->child(QStringLiteral("w:pgSz")) : nullptr;
        const XmlNode* mar = sect ? sect->child(QStringLiteral("w:pgMar")) : nullptr;
        // Only when both size and margins are present; otherwise the previous section's values
        // stay. Width 11906 with left and right 1134 gives a text width of 9638.
        if (sz && mar) {
            m_marginLeftTw = toInt(mar->attr(QStringLiteral("w:left")), 1134);
            m_textWidthTw = toInt(sz->attr(QStringLiteral("w:w")), 11906) - m_marginLeftTw - toInt(mar->attr(QStringLiteral("w:right")), 1134);
        }
    }
    // Abstract lists by abstractNumId, each mapping a level index 0..8 to its definition.
    QHash<QString, QHash<int, ListLevel>> m_abstractLists;
    // Concrete lists by numId, each naming its abstract list and any start overrides.
    QHash<QString, ListDef> m_lists;
    QHash<QString, QList<int>> m_counters; // per list: the current number of each level, 0 unset
    QString m_error;
    QStringList m_unsupported;
    // False, and the file refused, when `value` lies outside [low, high].
    bool bounded(qint64 value, qint64 low, qint64 high, const QString& what)
    {
        if (value >= low && value <= high)
            return true;
        // Only the first failing value is reported; later checks still return false and leave the
        // text as it is.
        if (m_error.isEmpty())
            m_error = QStringLiteral("Die Datei enthält einen Wert, den Word nicht annimmt (") + what + QLatin1Char(' ') + QString::number(value)
                    + QStringLiteral(") und wird nicht geöffnet.");
        return false;
    }
    void checkPara(const ParaProps& p);
    void checkPage(const PageSetup& page);
    // The text columns of a section (w:cols) into its page.
    void readColumns(const XmlNode* cols, PageSetup& page);

    // Complex field state within the paragraphs being read.
    struct Field {
        // Instruction text gathered from the instrText pieces between begin and separate.
        QString instr;
        // Past the separate mark: runs from here on are the field's result.
        bool separated = false;
        int checkBox = -1; // -1: no check box; else 0/1
        // Its result was produced here, so the file's own result runs are skipped.
        bool emitted = false;
        bool nested = false; // holds other fields in its instruction
        QString code; // a field we keep as it is: its result runs carry the code
    };
    // Today's text for a DATE or TIME field (empty for other fields).
    static QString currentDateField(const QString& instr);
    // Open fields, innermost last. A field inside another's instruction lies above it.
    QList<Field> m_fields;
    // Bookmarks open at the text being read (id -> name), those of them that hold no text yet,
    // and the names of empty ones waiting for the next text.
    void readBookmark(const XmlNode* mark);
    void markBookmarks(QTextCharFormat& fmt);
    // Open bookmarks by w:id, at most MaxOpenBookmarks at a time.
    QMap<QString, QString> m_bookmarks;
    QSet<QString> m_emptyBookmarks;
    QStringList m_bookmarkPoints;
};

std::unique_ptr<XmlNode> Builder::parse(const QByteArray& data)
{
    // Unlike a bare parseXml call, records excessive depth as the load's error, so only parts read
    // through parse can refuse the file that way.
    bool tooDeep = false;
    auto xml = parseXml(data, &tooDeep);
    if (tooDeep && m_error.isEmpty())
        m_error = QStringLiteral("Die Datei ist zu tief verschachtelt (mehr als %1 Ebenen) und wird nicht geöffnet.").arg(MaxXmlDepth);
    return xml;
}

QHash<QString, Rel> Builder::readRels(const QString& part) const
{
    // Elements are matched by the suffix of their name, so prefixed names count too. External
    // targets stay raw; internal ones are resolved against the part's folder. A repeated Id keeps
    // the last one. The empty part name reads the root relationships.
    QHash<QString, Rel> out;
    auto xml = parseXml(m_pkg.part(DocxPackage::relsPathOf(part)));
    if (!xml)
        return out;
    for (const auto& c : xml->children) {
        if (!c->name.endsWith(QLatin1String("Relationship")))
            continue;
        Rel r;
        r.type = c->attr(QStringLiteral("Type"));
        const QString target = c->attr(QStringLiteral("Target"));
        r.target = c->attr(QStringLiteral("TargetMode")) == QLatin1String("External") ? target : DocxPackage::resolveTarget(part, target);
        out.insert(c->attr(QStringLiteral("Id")), r);
    }
    return out;
}

void Builder::readStyles()
{
    // Finds the styles and settings parts among the main part's relationships.
    QString stylesPart;
    QString settingsPart;
    for (const Rel& r : std::as_const(m_rels)) {
        if (r.type.endsWith(QLatin1String("/styles")))
            stylesPart = r.target;
        else if (r.type.endsWith(QLatin1String("/settings")))
            settingsPart = r.target;
    }
    // Settings are read with parseXml, not parse, so their depth never refuses the file.
    if (auto settings = parseXml(m_pkg.part(settingsPart))) {
        const QString v = settings->childVal(QStringLiteral("w:defaultTabStop"));
        if (!v.isEmpty() && toInt(v) > 0)
            m_defaultTabStop = toInt(v);
    }
    auto xml = parse(m_pkg.part(stylesPart));
    if (!xml)
        return;
    // The defaults become the base layers that styledPara and load start from.
    if (const XmlNode* dd = xml->child(QStringLiteral("w:docDefaults"))) {
        if (const XmlNode* r = dd->find(QStringLiteral("w:rPrDefault")))
            m_defaultRun = parseRunProps(r->child(QStringLiteral("w:rPr")));
        if (const XmlNode* p = dd->find(QStringLiteral("w:pPrDefault")))
            m_defaultPara = parseParaProps(p->child(QStringLiteral("w:pPr")));
    }
    // Each style keeps its own layers only; the basedOn chains are resolved when a style is used,
    // by styleChain.
    for (const XmlNode* s : xml->childrenNamed(QStringLiteral("w:style"))) {
        Style st;
        st.type = s->attr(QStringLiteral("w:type"));
        st.basedOn = s->childVal(QStringLiteral("w:basedOn"));
        st.para = parseParaProps(s->child(QStringLiteral("w:pPr")));
        st.run = parseRunProps(s->child(QStringLiteral("w:rPr")));
        // Only table styles carry a TableLook; other styles' look stays empty.
        if (st.type == QLatin1String("table"))
            st.table = parseTableLook(s);
        const QString id = s->attr(QStringLiteral("w:styleId"));
        const QString isDefault = s->attr(QStringLiteral("w:default"));
        if (st.type == QLatin1String("table") && (isDefault == QLatin1String("1") || isDefault == QLatin1String("true")))
            m_defaultTableStyle = id;
        if (st.type == QLatin1String("paragraph") && onOff(s, QStringLiteral("w:default")).value_or(false))
            m_defaultParaStyle = id;
        const QString def = s->attr(QStringLiteral("w:default"));
        if (st.type == QLatin1String("paragraph") && (def == QLatin1String("1") || def == QLatin1String("true")))
            m_defaultParaStyle = id;
        m_styles.insert(id, st);
    }
}

void Builder::readTheme()
{
    // Takes the Latin typefaces of the theme's minor and major fonts; a theme that does not name
    // them keeps the defaults. A theme part that does not parse ends the search.
    for (const Rel& r : std::as_const(m_rels)) {
        if (!r.type.endsWith(QLatin1String("/theme")))
            continue;
        auto xml = parseXml(m_pkg.part(r.target));
        if (!xml)
            return;
        if (const XmlNode* minor = xml->find(QStringLiteral("a:minorFont")))
            if (const XmlNode* latin = minor->child(QStringLiteral("a:latin")))
                m_minorFont = latin->attr(QStringLiteral("typeface"));
        if (const XmlNode* major = xml->find(QStringLiteral("a:majorFont")))
            if (const XmlNode* latin = major->child(QStringLiteral("a:latin")))
                m_majorFont = latin->attr(QStringLiteral("typeface"));
    }
}

QString Builder::currentDateField(const QString& instr)
{
    // The field name is the first word of the instruction, in upper case. Only DATE and TIME give
    // text; every other field gives an empty string, which callers take as "not a date field".
    const QString name = instr.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).toUpper();
    if (name != QLatin1String("DATE") && name != QLatin1String("TIME"))
        return {};
    // The picture after \@ uses Word's letters, which Qt reads alike for days, months, years,
    // hours and minutes.
    static const QRegularExpression picture(QStringLiteral("\\\\@\\s*\"([^\"]*)\"|\\\\@\\s*(\\S+)"));
    const QRegularExpressionMatch m = picture.match(instr);
    // The quoted picture is taken when present, else the first word after \@.
    QString format = m.hasMatch() ? (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)) : QString();
    if (format.isEmpty())
        format = name == QLatin1String("DATE") ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("HH:mm");
    // Word's AM/PM marker becomes Qt's ap, whatever the case of its letters.
    format.replace(QLatin1String("am/pm"), QLatin1String("ap"), Qt::CaseInsensitive);
    // Formatted with German day and month names, at the time Clock gives.
    return QLocale(QLocale::German).toString(Clock::now(), format);
}

void Builder::readNumbering()
{
    // Reads only the first numbering relationship. A value out of bounds returns at once with
    // m_error set, so the load fails.
    for (const Rel& r : std::as_const(m_rels)) {
        if (!r.type.endsWith(QLatin1String("/numbering")))
            continue;
        auto xml = parse(m_pkg.part(r.target));
        if (!xml)
            return;
        for (const XmlNode* a : xml->childrenNamed(QStringLiteral("w:abstractNum"))) {
            QHash<int, ListLevel> levels;
            for (const XmlNode* l : a->childrenNamed(QStringLiteral("w:lvl"))) {
                ListLevel lvl;
                // Elements a level omits keep the ListLevel defaults.
                lvl.format = l->childVal(QStringLiteral("w:numFmt"), lvl.format);
                if (const XmlNode* t = l->child(QStringLiteral("w:lvlText")))
                    lvl.text = t->attr(QStringLiteral("w:val"));
                lvl.suffix = l->childVal(QStringLiteral("w:suff"), lvl.suffix);
                lvl.start = toInt(l->childVal(QStringLiteral("w:start"), QStringLiteral("1")), 1);
                if (!bounded(lvl.start, 0, MaxListStart, QStringLiteral("Startnummer einer Liste"))
                    || !bounded(lvl.text.size(), 0, MaxLevelText, QStringLiteral("Länge eines Listenzeichens")))
                    return;
                lvl.para = parseParaProps(l->child(QStringLiteral("w:pPr")));
                lvl.run = parseRunProps(l->child(QStringLiteral("w:rPr")));
                // Out-of-range level indices fold into 0 or 8, and a repeated index replaces the
                // earlier level.
                levels.insert(std::clamp(toInt(l->attr(QStringLiteral("w:ilvl"))), 0, 8), lvl);
            }
            m_abstractLists.insert(a->attr(QStringLiteral("w:abstractNumId")), levels);
        }
        for (const XmlNode* n : xml->childrenNamed(QStringLiteral("w:num"))) {
            ListDef def;
            def.abstractId = n->childVal(QStringLiteral("w:abstractNumId"));
            // Only startOverride is taken from a level override; it replaces the level's start for
            // this numId alone.
            for (const XmlNode* o : n->childrenNamed(QStringLiteral("w:lvlOverride"))) {
                const QString start = o->childVal(QStringLiteral("w:startOverride"));
                if (!start.isEmpty()) {
                    if (!bounded(toInt(start, 1), 0, MaxListStart, QStringLiteral("Startnummer einer Liste")))
                        return;
                    def.startOverride.insert(toInt(o->attr(QStringLiteral("w:ilvl"))), toInt(start, 1));
                }
            }
            m_lists.insert(n->attr(QStringLiteral("w:numId")), def);
        }
        return;
    }
}

const ListLevel* Builder::listLevel(const QString& numId, int level) const
{
    // Follows numId to its abstract list and then to the level. It returns null where any link is
    // missing, and the paragraph is then read as an ordinary one.
    const auto def = m_lists.constFind(numId);
    if (def == m_lists.constEnd())
        return nullptr;
    const auto abs = m_abstractLists.constFind(def->abstractId);
    if (abs == m_abstractLists.constEnd())
        return nullptr;
    const auto lvl = abs->constFind(level);
    return lvl == abs->constEnd() ? nullptr : &lvl.value();
}

QString Builder::nextLabel(const QString& numId, int level)
{
    // Called only after listLevel has found this level, whose format is read without a check.
    // Counters are per numId, so two numIds sharing one abstract list count separately.
    const ListDef& def = m_lists[numId];
    QList<int>& counters = m_counters[numId];
    // Nine counters, one per level; 0 means the level has not been used yet.
    if (counters.isEmpty())
        counters = QList<int>(9, 0);
    auto startOf = [&](int l) {
        const ListLevel* lvl = listLevel(numId, l);
        return def.startOverride.value(l, lvl ? lvl->start : 1);
    };
    // A level's first use starts at its start value and later uses add one, and every deeper level
    // resets. Levels 0, 1, 1, 0, 1 with start 1 give 1, 1.1, 1.2, 2, 2.1.
    counters[level] = counters[level] == 0 ? startOf(level) : counters[level] + 1;
    for (int l = level + 1; l < 9; ++l)
        counters[l] = 0;
    const ListLevel* lvl = listLevel(numId, level);
    // Bullets show the level text itself, with symbol-font codes mapped to Unicode.
    if (lvl->format == QLatin1String("bullet"))
        return bulletText(lvl->text);
    QString label = lvl->text;
    // Each %n placeholder takes level n-1's number in that level's format, and an unused level
    // shows its start. Text "%1.%2" with counters 2 and 3 gives "2.3".
    for (int l = 0; l <= level; ++l) {
        const ListLevel* ll = listLevel(numId, l);
        const int n = counters[l] == 0 ? startOf(l) : counters[l];
        label.replace(QLatin1Char('%') + QString::number(l + 1), formatNumber(n, ll ? ll->format : QStringLiteral("decimal")));
    }
    return label;
}

template <typename Props, typename Take>
Props Builder::styleChain(const QString& id, Take take, int depth) const
{
    // Builds the base style's result first and lets this style's layer override it through take.
    // An unknown id returns an empty layer. The depth limit means at most 21 styles of a chain
    // count, so a basedOn loop ends instead of recursing forever.
    Props out;
    const auto it = m_styles.constFind(id);
    if (it == m_styles.constEnd() || depth > 20)
        return out;
    if (!it->basedOn.isEmpty())
        out = styleChain<Props>(it->basedOn, take, depth + 1);
    take(*it, out);
    return out;
}

TableLook Builder::styleTableChain(const QString& id) const
{
    return styleChain<TableLook>(id, [](const Style& s, TableLook& out) { out.merge(s.table); });
}

ParaProps Builder::styleParaChain(const QString& id) const
{
    // A paragraph style's own rPr merges into the mark, so its character properties reach runs
    // through styledPara.
    return styleChain<ParaProps>(id, [](const Style& s, ParaProps& out) {
        out.merge(s.para);
        out.mark.merge(s.run);
    });
}

ParaProps Builder::styledPara(const QString& id) const
{
    // Layers from the bottom: the document defaults, then the default paragraph style below the
    // table style, or the table style below any other paragraph style. In a table whose style sets
    // 10 pt, a default-style paragraph shows 10 pt, while a heading style setting 14 pt shows 14
    // pt.
    ParaProps props = m_defaultPara;
    props.mark.merge(m_defaultRun);
    // m_tableStyle is set only while readTable reads a table's cells.
    const ParaProps table = m_tableStyle.isEmpty() ? ParaProps() : styleParaChain(m_tableStyle);
    if (id == m_defaultParaStyle) {
        props.merge(styleParaChain(id));
        props.merge(table);
    } else {
        props.merge(table);
        props.merge(styleParaChain(id));
    }
    return props;
}

RunProps Builder::styleRunChain(const QString& id) const
{
    return styleChain<RunProps>(id, [](const Style& s, RunProps& out) { out.merge(s.run); });
}

QTextCharFormat Builder::charFormat(const RunProps& r) const
{
    // Fills every unset property with a fixed default: Times New Roman, 10 pt, regular, no
    // decorations. Foreground and background are set only for valid colours, so "auto" keeps Qt's
    // default.
    QTextCharFormat f;
    QString family = r.font.value_or(QString());
    if (family.isEmpty() && r.themeFont)
        family = r.themeFont->startsWith(QLatin1String("major")) ? m_majorFont : m_minorFont;
    if (family.isEmpty())
        family = QStringLiteral("Times New Roman");
    f.setFontFamilies({family});
    f.setFontPointSize(r.size.value_or(10.0));
    f.setFontWeight(r.bold.value_or(false) ? QFont::Bold : QFont::Normal);
    f.setFontItalic(r.italic.value_or(false));
    f.setFontUnderline(r.underline.value_or(false));
    f.setFontStrikeOut(r.strike.value_or(false));
    if (r.color && r.color->isValid())
        f.setForeground(*r.color);
    if (r.vertAlign)
        f.setVerticalAlignment(QTextCharFormat::VerticalAlignment(*r.vertAlign));
    if (r.highlight && r.highlight->isValid())
        f.setBackground(*r.highlight);
    if (r.capitals && *r.capitals != QFont::MixedCase)
        f.setFontCapitalization(QFont::Capitalization(*r.capitals));
    // Absolute spacing: 20 twips become twipsToLayout(20) pixels added after each letter.
    if (r.letterSpacing && *r.letterSpacing != 0) {
        f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        f.setFontLetterSpacing(twipsToLayout(*r.letterSpacing));
    }
    return f;
}

QTextBlockFormat Builder::blockFormat(const ParaProps& p, const QString& styleId) const
{
    // Turns a resolved layer into Qt's block format in layout pixels; unset values become 0 or
    // left alignment. styleId is only recorded, for saving.
    QTextBlockFormat f;
    // AlignAbsolute keeps left meaning left in right-to-left text.
    f.setAlignment(p.align.value_or(Qt::AlignLeft) | Qt::AlignAbsolute);
    const int left = p.left.value_or(0);
    f.setLeftMargin(twipsToLayout(left));
    f.setRightMargin(twipsToLayout(p.right.value_or(0)));
    f.setTextIndent(twipsToLayout(p.firstLine.value_or(0)));
    f.setTopMargin(twipsToLayout(p.before.value_or(0)));
    f.setBottomMargin(twipsToLayout(p.after.value_or(0)));
    // Applied only with both a value and a rule. auto is in 240ths of a line, so 360 gives a
    // proportional 150 %; exact and atLeast are twips.
    if (p.line && p.lineRule) {
        const QString rule = *p.lineRule;
        if (rule == QLatin1String("exact"))
            f.setLineHeight(twipsToLayout(*p.line), QTextBlockFormat::FixedHeight);
        else if (rule == QLatin1String("atLeast"))
            f.setLineHeight(twipsToLayout(*p.line), QTextBlockFormat::MinimumHeight);
        else
            f.setLineHeight(*p.line * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
        f.setProperty(LineRule, rule);
        f.setProperty(LineValue, *p.line);
    }
    QList<QTextOption::Tab> tabs;
    QString leaders;
    for (const TabStop& t : p.tabs) {
        // Qt measures tab stops from the paragraph's indent, Word from the text area.
        const double pos = twipsToLayout(t.pos - left);
        // A stop at or before the indent has no place in Qt's measure, and a bar stop draws a line
        // rather than stopping text; both are dropped. A stop at 1440 in a paragraph indented 720
        // lands 720 twips from the indent.
        if (pos <= 0 || t.kind == QLatin1String("bar"))
            continue;
        QTextOption::TabType type = QTextOption::LeftTab;
        if (t.kind == QLatin1String("right") || t.kind == QLatin1String("end"))
            type = QTextOption::RightTab;
        else if (t.kind == QLatin1String("center"))
            type = QTextOption::CenterTab;
        else if (t.kind == QLatin1String("decimal"))
            type = QTextOption::DelimiterTab;
        // Decimal stops align on a comma.
        tabs.append(QTextOption::Tab(pos, type, type == QTextOption::DelimiterTab ? QLatin1Char(',') : QChar()));
        const QString l = t.leader;
        // One leader character per kept stop, in stop order. dot, hyphen and underscore (and
        // heavy) map to their sign and anything else to a space, so the string lines up with the
        // stops.
        leaders += l == QLatin1String("dot") ? QLatin1Char('.') : l == QLatin1String("hyphen") ? QLatin1Char('-')
                 : (l == QLatin1String("underscore") || l == QLatin1String("heavy")) ? QLatin1Char('_') : QLatin1Char(' ');
    }
    if (!tabs.isEmpty()) {
        f.setTabPositions(tabs);
        // Stored only when some leader is not a space.
        if (leaders.trimmed().size())
            f.setProperty(TabLeaders, leaders);
    }
    if (p.pageBreakBefore.value_or(false))
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    // The four sides merge into one frame: the bits of the sides that are on, the widest line and
    // the largest space among them. Top 4/1 and bottom 12/3 give bits 2|8, width 12 eighths and
    // space 3 points.
    int frame = 0;
    int width = 0;
    int space = 0;
    const int bits[4] = {FrameLeft, FrameTop, FrameRight, FrameBottom};
    for (int i = 0; i < 4; ++i) {
        if (p.borders[i] && p.borders[i]->on) {
            frame |= bits[i];
            width = std::max(width, p.borders[i]->size);
            space = std::max(space, p.borders[i]->space);
        }
    }
    if (frame) {
        f.setProperty(FrameStyle, frame);
        f.setProperty(FrameLineWidth, width);
        f.setProperty(FrameSpace, space);
    }
    if (!styleId.isEmpty())
        f.setProperty(ParagraphStyleId, styleId);
    return f;
}

void Builder::readArea(const QString& part, QTextDocument* doc)
{
    // Reads a header or footer part into doc. The part, its relationships and the target document
    // are swapped in for the read and restored after it, so relationship ids resolve against the
    // area and readBookmark skips its marks. A part that does not parse leaves doc as it was.
    auto xml = parse(m_pkg.part(part));
    if (!xml)
        return;
    const QString savedPart = m_part;
    const auto savedRels = m_rels;
    QTextDocument* savedDoc = m_doc;
    m_part = part;
    m_rels = readRels(part);
    m_doc = doc;
    QTextCursor cursor(doc);
    // The document's empty first block takes the area's first paragraph.
    bool first = true;
    cursor.beginEditBlock();
    readBlocks(xml.get(), cursor, first);
    cursor.endEditBlock();
    m_part = savedPart;
    m_rels = savedRels;
    m_doc = savedDoc;
}

void Builder::readBlocks(const XmlNode* container, QTextCursor& cursor, bool& firstBlock)
{
    // Dispatches body-level children in order. Wrappers (content controls, custom XML, insertions,
    // smart tags, moves) are walked into; other elements, deletions among them, are skipped. The
    // walk stops at the first recorded error, so nothing more is built after a refusal.
    for (const auto& c : container->children) {
        if (!m_error.isEmpty())
            return;
        if (c->name == QLatin1String("w:p"))
            readParagraph(c.get(), cursor, firstBlock);
        else if (c->name == QLatin1String("w:tbl"))
            readTable(c.get(), cursor, firstBlock);
        else if (c->name == QLatin1String("w:sdt")) {
            if (const XmlNode* content = c->child(QStringLiteral("w:sdtContent")))
                readBlocks(content, cursor, firstBlock);
        } else if (c->name == QLatin1String("w:bookmarkStart") || c->name == QLatin1String("w:bookmarkEnd")) {
            readBookmark(c.get());
        } else if (c->name == QLatin1String("w:customXml") || c->name == QLatin1String("w:ins") || c->name == QLatin1String("w:smartTag")
                   || c->name == QLatin1String("w:moveTo")) {
            readBlocks(c.get(), cursor, firstBlock);
        }
    }
}

void Builder::checkPara(const ParaProps& p)
{
    // Each value is checked only when set: spacing and line in 0..MaxTwips, indents within
    // ±MaxTwips. The first failure sets m_error and the remaining checks are skipped.
    const auto length = [&](const std::optional<int>& v, int low, const QString& what) { return !v || bounded(*v, low, MaxTwips, what); };
    if (!length(p.before, 0, QStringLiteral("Abstand vor")) || !length(p.after, 0, QStringLiteral("Abstand nach"))
        || !length(p.line, 0, QStringLiteral("Zeilenabstand")) || !length(p.left, -MaxTwips, QStringLiteral("Einzug links"))
        || !length(p.right, -MaxTwips, QStringLiteral("Einzug rechts")) || !length(p.firstLine, -MaxTwips, QStringLiteral("Einzug erste Zeile")))
        return;
    for (const TabStop& t : p.tabs)
        if (!bounded(t.pos, -MaxTwips, MaxTwips, QStringLiteral("Tabstopp")))
            return;
    // The size is checked in half-points, the file's unit: 1..3276.
    if (p.mark.size)
        bounded(qRound64(*p.mark.size * 2), 1, qRound64(MaxFontPoints * 2), QStringLiteral("Schriftgröße (halbe Punkte)"));
}

void Builder::checkPage(const PageSetup& page)
{
    // Page width and height must lie in 144..31680 twips, margins and header and footer distances
    // in 0..31680.
    if (!bounded(page.width, MinPageTwips, MaxTwips, QStringLiteral("Seitenbreite")) || !bounded(page.height, MinPageTwips, MaxTwips, QStringLiteral("Seitenhöhe"))
        || !bounded(page.left, 0, MaxTwips, QStringLiteral("Rand links")) || !bounded(page.right, 0, MaxTwips, QStringLiteral("Rand rechts"))
        || !bounded(page.top, 0, MaxTwips, QStringLiteral("Rand oben")) || !bounded(page.bottom, 0, MaxTwips, QStringLiteral("Rand unten"))
        || !bounded(page.header, 0, MaxTwips, QStringLiteral("Abstand der Kopfzeile")) || !bounded(page.footer, 0, MaxTwips, QStringLiteral("Abstand der Fußzeile")))
        return;
    // Margins that leave no text area would print every page blank.
    if (m_error.isEmpty() && (page.width - page.left - page.right < MinPageTwips || page.height - page.top - page.bottom < MinPageTwips))
        m_error = QStringLiteral("Die Ränder der Datei lassen auf der Seite keinen Platz für Text; sie wird nicht geöffnet.");
}

void Builder::readColumns(const XmlNode* cols, PageSetup& page)
{
    // Builds the section's ColumnSetup. A failed bound returns before page.columns is touched,
    // leaving the columns the page had.
    ColumnSetup c;
    const QString equal = cols->attr(QStringLiteral("w:equalWidth"));
    // Widths differ only when equalWidth is explicitly off; each w:col then gives a width and the
    // space after it.
    const bool unequal = equal == QLatin1String("0") || equal == QLatin1String("false") || equal == QLatin1String("off");
    const QString sep = cols->attr(QStringLiteral("w:sep"));
    c.separator = sep == QLatin1String("1") || sep == QLatin1String("true") || sep == QLatin1String("on");
    c.space = toInt(cols->attr(QStringLiteral("w:space")), 720);
    c.count = toInt(cols->attr(QStringLiteral("w:num")), 1);
    if (!bounded(c.space, 0, MaxTwips, QStringLiteral("Spaltenabstand")))
        return;
    if (unequal) {
        for (const auto& col : cols->children) {
            if (col->name != QLatin1String("w:col"))
                continue;
            const int width = toInt(col->attr(QStringLiteral("w:w")), 0);
            const int space = toInt(col->attr(QStringLiteral("w:space")), 0);
            if (!bounded(width, 0, MaxTwips, QStringLiteral("Spaltenbreite")) || !bounded(space, 0, MaxTwips, QStringLiteral("Spaltenabstand")))
                return;
            c.widths.append(width);
            c.spaces.append(space);
            // Word's limit on columns: no section holds more.
            if (!bounded(c.widths.size(), 1, MaxSectionColumns, QStringLiteral("Spalten eines Abschnitts")))
                return;
        }
        // The number of listed columns replaces w:num; without listed columns w:num stands.
        if (!c.widths.isEmpty())
            c.count = int(c.widths.size());
    }
    if (!bounded(c.count, 1, MaxSectionColumns, QStringLiteral("Spalten eines Abschnitts")))
        return;
    page.columns = c;
    // Columns that columnSpans cannot fit fall back to one, and the notice says so.
    if (c.count > 1 && columnSpans(page).size() < 2)
        note(QStringLiteral("Abschnitt mit zu schmalen Spalten einspaltig gesetzt"));
}

void Builder::readParagraph(const XmlNode* p, QTextCursor& cursor, bool& firstBlock)
{
    // Resolves the paragraph's layers, inserts its block, its list label and its runs, then reads
    // the text boxes its runs collected and handles a section break that ends with it.
    const XmlNode* pPr = p->child(QStringLiteral("w:pPr"));
    QString styleId = pPr ? pPr->childVal(QStringLiteral("w:pStyle")) : QString();
    // An unknown style falls back to the default paragraph style, while the block still records
    // the id the file named.
    if (styleId.isEmpty() || !m_styles.contains(styleId))
        styleId = m_defaultParaStyle;
    ParaProps props = styledPara(styleId);
    const ParaProps direct = parseParaProps(pPr);
    props.merge(direct);
    // A list paragraph: the level's indents sit between the style and the paragraph's own.
    const ListLevel* level = nullptr;
    QString label;
    // numId 0 means no list, also where it switches off a list the style gives.
    if (props.numId && *props.numId != QLatin1String("0")) {
        const int l = props.numLevel.value_or(0);
        level = listLevel(*props.numId, l);
        if (level) {
            // Rebuilt so the level's indents lie between the style's and the paragraph's own:
            // style, then level, then direct. Style left 0, level left 720 with hanging 360 and no
            // direct indent give left 720 and firstLine -360.
            ParaProps withList = styledPara(styleId);
            withList.merge(level->para);
            withList.merge(direct);
            props = withList;
            // The counter advances here, so list paragraphs are numbered in document order.
            label = nextLabel(*props.numId, l);
        }
    }
    checkPara(props);
    if (!m_error.isEmpty())
        return;
    QTextBlockFormat bf = blockFormat(props, pPr ? pPr->childVal(QStringLiteral("w:pStyle")) : QString());
    if (level) {
        bf.setProperty(NumId, *props.numId);
        bf.setProperty(NumLevel, props.numLevel.value_or(0));
        // Word's hanging indent is a tab stop of its own: the text after the number starts at
        // the paragraph's indent. Qt measures the first line's stops from where it begins.
        if (level->suffix == QLatin1String("tab") && bf.textIndent() < 0) {
            QList<QTextOption::Tab> tabs = bf.tabPositions();
            // The stop sits at the hanging distance and is added unless one already lies between 0
            // and there. A leader string gets a leading space, so each leader stays with its stop.
            const double at = -bf.textIndent();
            if (std::none_of(tabs.begin(), tabs.end(), [&](const QTextOption::Tab& t) { return t.position > 0 && t.position <= at; })) {
                tabs.prepend(QTextOption::Tab(at, QTextOption::LeftTab));
                bf.setTabPositions(tabs);
                if (bf.hasProperty(TabLeaders))
                    bf.setProperty(TabLeaders, QLatin1Char(' ') + bf.stringProperty(TabLeaders));
            }
        }
    }
    // A page break left by a section end goes onto this paragraph, once.
    if (m_pendingPageBreak) {
        bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_pendingPageBreak = false;
    }
    const QTextCharFormat markFormat = charFormat(props.mark);
    // The first paragraph of a document, cell or frame fills the block that already exists; every
    // later one inserts a new block.
    if (firstBlock) {
        cursor.setBlockFormat(bf);
        // Merged: the first paragraph of a table cell carries the cell's format there.
        cursor.mergeBlockCharFormat(markFormat);
        firstBlock = false;
    } else {
        cursor.insertBlock(bf, markFormat);
    }
    // The label goes in as text flagged NumberLabel, formatted as the paragraph mark with the
    // level's rPr on top.
    if (level && !label.isEmpty()) {
        RunProps lr = props.mark;
        lr.merge(level->run);
        QTextCharFormat lf = charFormat(lr);
        // The bullet of a symbol font is shown as its Unicode glyph, which that font lacks.
        if (lr.font && symbolFont(*lr.font))
            lf.setFontFamilies(charFormat(props.mark).fontFamilies().toStringList());
        lf.setProperty(NumberLabel, true);
        // Follows w:suff: a tab by default, a space, or nothing.
        const QString suffix = level->suffix == QLatin1String("space") ? QStringLiteral(" ")
                             : level->suffix == QLatin1String("nothing") ? QString() : QStringLiteral("\t");
        cursor.insertText(label + suffix, lf);
    }
    readRuns(p, cursor, props, bf);
    // Qt measures the text from each tab to the paragraph's end when the tab goes to a stop
    // of its own: a paragraph of many tabs then takes time with the square of its length.
    // Beyond a form's use its tabs go to the regular stops.
    if (!bf.tabPositions().isEmpty() && cursor.block().text().count(QLatin1Char('\t')) > MaxTabsAtOwnStops) {
        QTextBlockFormat f = cursor.blockFormat();
        f.setTabPositions({});
        f.clearProperty(TabLeaders);
        cursor.setBlockFormat(f);
        note(QStringLiteral("Tabstopps eines Absatzes mit mehr als %1 Tabulatoren nicht beachtet").arg(MaxTabsAtOwnStops));
    }
    // The list is taken out first; boxes met while their own paragraphs are read go to those
    // paragraphs.
    if (!m_pendingBoxes.isEmpty()) {
        const QList<const XmlNode*> boxes = std::exchange(m_pendingBoxes, {});
        for (const XmlNode* box : boxes) {
            // first is false: each box paragraph becomes a new block after the anchoring
            // paragraph.
            bool first = false;
            readBlocks(box, cursor, first);
        }
    }
    // A section break inside the body starts the next paragraph on a new page, unless the
    // next section starts continuously: a section's type says how it begins.
    if (pPr) {
        // Only a top-level body paragraph ends a section; a sectPr in a header, footer or table
        // cell is ignored.
        if (const XmlNode* sect = pPr->child(QStringLiteral("w:sectPr")); sect && m_doc == m_body && m_tableDepth == 0) {
            // The section this paragraph closes has index m_sectionEnds.size() in m_sectionPages,
            // so the type of the one after it decides whether a page break follows.
            if (!startsContinuously(m_sectionEnds.size() + 1))
                m_pendingPageBreak = true;
            // Kept for saving. Its header and footer references point at parts that are
            // written anew from the section's areas.
            XmlNode kept;
            kept.name = sect->name;
            kept.attributes = sect->attributes;
            // Each child is copied by writing it as XML text and parsing that back, which gives an
            // independent tree.
            for (const auto& c : sect->children) {
                if (c->name == QLatin1String("w:headerReference") || c->name == QLatin1String("w:footerReference"))
                    continue;
                std::unique_ptr<XmlNode> copy = fromXmlText(toXmlText(*c));
                if (copy)
                    kept.children.push_back(std::move(copy));
            }
            // Merged onto the paragraph just written, so the break stays on the section's last
            // paragraph.
            QTextBlockFormat mark;
            mark.setProperty(SectionBreak, toXmlText(kept));
            mark.setProperty(SectionIndex, int(m_sectionEnds.size()));
            cursor.mergeBlockFormat(mark);
            m_sectionEnds.append(sect);
            // Anchored objects from here on are placed against the next section's page.
            useSectionPage(int(m_sectionEnds.size()));
        }
    }
}

void Builder::readRuns(const XmlNode* parent, QTextCursor& cursor, const ParaProps& para, const QTextBlockFormat& bf)
{
    // Walks a paragraph's inline children: runs and their wrappers, simple fields, content
    // controls and bookmarks. Anything else is skipped.
    for (const auto& c : parent->children) {
        const QString& n = c->name;
        if (n == QLatin1String("w:r")) {
            readRun(c.get(), cursor, para, bf);
        } else if (n == QLatin1String("w:hyperlink") || n == QLatin1String("w:smartTag") || n == QLatin1String("w:ins")
                   || n == QLatin1String("w:customXml") || n == QLatin1String("w:moveTo")) {
            readRuns(c.get(), cursor, para, bf);
        } else if (n == QLatin1String("w:fldSimple")) {
            // Only the field name decides. PAGE and NUMPAGES become a placeholder "1" flagged with
            // FieldKind, formatted like the first run inside the field.
            const QString instr = c->attr(QStringLiteral("w:instr")).trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
            if (instr == QLatin1String("PAGE") || instr == QLatin1String("NUMPAGES")) {
                const XmlNode* r = c->find(QStringLiteral("w:r"));
                RunProps rp = para.mark;
                if (r)
                    rp.merge(parseRunProps(r->child(QStringLiteral("w:rPr"))));
                QTextCharFormat f = charFormat(rp);
                f.setProperty(FieldKind, instr == QLatin1String("PAGE") ? FieldPage : FieldNumPages);
                cursor.insertText(QStringLiteral("1"), f);
            } else {
                // DATE and TIME become today's text. Another field with a code has its result runs
                // read with a separated Field on m_fields, which makes readRun flag them with the
                // code; a field without a code shows its result as plain text.
                Field f;
                f.separated = true;
                f.code = c->attr(QStringLiteral("w:instr")).trimmed();
                const QString today = currentDateField(f.code);
                if (!today.isEmpty()) {
                    RunProps rp = para.mark;
                    if (const XmlNode* r = c->find(QStringLiteral("w:r")))
                        rp.merge(parseRunProps(r->child(QStringLiteral("w:rPr"))));
                    QTextCharFormat ff = charFormat(rp);
                    ff.setProperty(FieldKind, FieldOther);
                    ff.setProperty(FieldCode, f.code);
                    cursor.insertText(today, ff);
                } else if (!f.code.isEmpty()) {
                    m_fields.append(f);
                    readRuns(c.get(), cursor, para, bf);
                    m_fields.removeLast();
                } else {
                    readRuns(c.get(), cursor, para, bf);
                }
            }
        } else if (n == QLatin1String("w:sdt")) {
            // A check box content control becomes one glyph carrying its state, formatted like its
            // first run; other content controls show their content.
            const XmlNode* sdtPr = c->child(QStringLiteral("w:sdtPr"));
            const XmlNode* box = sdtPr ? sdtPr->child(QStringLiteral("w14:checkbox")) : nullptr;
            const XmlNode* content = c->child(QStringLiteral("w:sdtContent"));
            if (box) {
                const XmlNode* checked = box->child(QStringLiteral("w14:checked"));
                const QString v = checked ? checked->attr(QStringLiteral("w14:val")) : QString();
                const bool on = v == QLatin1String("1") || v == QLatin1String("true");
                RunProps rp = para.mark;
                const XmlNode* r = content ? content->find(QStringLiteral("w:r")) : nullptr;
                if (r)
                    rp.merge(parseRunProps(r->child(QStringLiteral("w:rPr"))));
                QTextCharFormat f = charFormat(rp);
                f.setProperty(CheckBoxKind, CheckBoxContentControl);
                f.setProperty(CheckBoxChecked, on);
                cursor.insertText(QString(QChar(on ? CheckedGlyph : UncheckedGlyph)), f);
            } else if (content) {
                readRuns(content, cursor, para, bf);
            }
        } else if (n == QLatin1String("w:dir") || n == QLatin1String("w:bdo")) {
            readRuns(c.get(), cursor, para, bf);
        } else if (n == QLatin1String("w:bookmarkStart") || n == QLatin1String("w:bookmarkEnd")) {
            readBookmark(c.get());
        }
    }
}

void Builder::readBookmark(const XmlNode* mark)
{
    // The body's bookmarks are kept (REF fields and macros name them), but not Word's mark of
    // the last edit.
    const QString id = mark->attr(QStringLiteral("w:id"));
    // Marks outside the body, or without an id, are ignored.
    if (m_doc != m_body || id.isEmpty())
        return;
    if (mark->name == QLatin1String("w:bookmarkStart")) {
        const QString name = mark->attr(QStringLiteral("w:name"));
        // Beyond MaxOpenBookmarks open at once, new starts are dropped; their ends then find no
        // entry and are ignored too.
        if (name.isEmpty() || name == QLatin1String("_GoBack") || m_bookmarks.size() >= MaxOpenBookmarks)
            return;
        // A newly opened bookmark counts as empty until a run with text is marked.
        m_bookmarks.insert(id, name);
        m_emptyBookmarks.insert(id);
    } else if (m_bookmarks.contains(id)) {
        // A bookmark that closes without text becomes a point, attached to the next text run.
        if (m_emptyBookmarks.remove(id))
            m_bookmarkPoints.append(m_bookmarks.value(id));
        m_bookmarks.remove(id);
    }
}

void Builder::markBookmarks(QTextCharFormat& fmt)
{
    // Names are sorted, so the same set of open bookmarks always gives the same list. Every open
    // bookmark now holds text and is no longer empty.
    if (!m_bookmarks.isEmpty()) {
        QStringList names = m_bookmarks.values();
        names.sort();
        fmt.setProperty(Bookmarks, names);
        m_emptyBookmarks.clear();
    }
    // Points go onto this one run only and are then cleared.
    if (!m_bookmarkPoints.isEmpty()) {
        fmt.setProperty(BookmarkPoints, m_bookmarkPoints);
        m_bookmarkPoints.clear();
    }
}

void Builder::readRun(const XmlNode* r, QTextCursor& cursor, const ParaProps& para, const QTextBlockFormat& bf)
{
    // The paragraph mark's own properties do not apply to the runs; they start from the style.
    const XmlNode* rPr = r->child(QStringLiteral("w:rPr"));
    RunProps direct = parseRunProps(rPr);
    // Runs start from the paragraph style's layers without the paragraph's direct properties; a
    // block without a style id uses the default style.
    const QString sid = bf.stringProperty(ParagraphStyleId).isEmpty() ? m_defaultParaStyle : bf.stringProperty(ParagraphStyleId);
    RunProps rp = styledPara(sid).mark;
    // An out-of-range direct size refuses the file and drops the run.
    if (direct.size && !bounded(qRound64(*direct.size * 2), 1, qRound64(MaxFontPoints * 2), QStringLiteral("Schriftgröße (halbe Punkte)")))
        return;
    // Layers from the bottom: paragraph style, character style, the run's own properties.
    if (!direct.charStyle.isEmpty())
        rp.merge(styleRunChain(direct.charStyle));
    rp.merge(direct);
    QTextCharFormat fmt = charFormat(rp);
    // Only body runs containing text are marked, so a run holding only a tab or a picture carries
    // no bookmarks.
    if (m_doc == m_body && r->find(QStringLiteral("w:t")))
        markBookmarks(fmt);
    // A run in the result of a kept field carries its code, so saving writes the field back around
    // it.
    if (!m_fields.isEmpty() && m_fields.back().separated && !m_fields.back().code.isEmpty()) {
        fmt.setProperty(FieldKind, FieldOther);
        fmt.setProperty(FieldCode, m_fields.back().code);
    }

    // A field inside another's instruction (IF { PAGE } = 1 ...) is part of that instruction: its
    // result is not text either, only the outer field's result is.
    auto inInstr = [&] {
        for (const Field& f : m_fields)
            if (!f.separated)
                return true;
        return false;
    };
    auto skippingResult = [&] {
        // Results of fields we render ourselves (page numbers, check boxes) are not text.
        for (const Field& f : m_fields)
            if (f.emitted)
                return true;
        return false;
    };

    // Run children in order. fldChar and instrText drive the field stack; everything else is
    // content unless it lies in an instruction or in a result produced here.
    for (const auto& c : r->children) {
        const QString& n = c->name;
        if (n == QLatin1String("w:fldChar")) {
            const QString type = c->attr(QStringLiteral("w:fldCharType"));
            // begin pushes a field. A legacy check box takes its state from w:checked, or from
            // w:default when w:checked is absent: default 0 with <w:checked/> gives checked.
            if (type == QLatin1String("begin")) {
                Field f;
                if (const XmlNode* box = c->find(QStringLiteral("w:checkBox"))) {
                    const QString def = box->childVal(QStringLiteral("w:default"), QStringLiteral("0"));
                    const XmlNode* checked = box->child(QStringLiteral("w:checked"));
                    bool on = def == QLatin1String("1") || def == QLatin1String("true");
                    if (checked) {
                        const QString v = checked->attr(QStringLiteral("w:val"));
                        on = v.isEmpty() || v == QLatin1String("1") || v == QLatin1String("true");
                    }
                    f.checkBox = on ? 1 : 0;
                }
                // The code of a field holding fields cannot be written back as one string: its
                // result is kept as plain text, the way Word shows it.
                for (Field& outer : m_fields)
                    if (!outer.separated)
                        outer.nested = true;
                m_fields.append(f);
            } else if (type == QLatin1String("separate") || type == QLatin1String("end")) {
                // Whichever of separate and end comes first closes the instruction, so a field
                // that ends without separate is handled the same way.
                if (!m_fields.isEmpty() && !m_fields.back().separated) {
                    Field& f = m_fields.back();
                    f.separated = true;
                    // A field inside another's instruction gives no result of its own.
                    if (inInstr()) {
                        if (type == QLatin1String("end"))
                            m_fields.removeLast();
                        continue;
                    }
                    const QString instr = f.instr.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
                    if (instr == QLatin1String("FORMTEXT") || instr == QLatin1String("FORMDROPDOWN")) {
                        note(QStringLiteral("Formfeld ignoriert"));
                    } else if (!instr.isEmpty() && !f.nested && instr != QLatin1String("PAGE") && instr != QLatin1String("NUMPAGES")
                               && instr != QLatin1String("FORMCHECKBOX") && f.checkBox < 0) {
                        // Kept as a field on save; the date and time are today's, as Word
                        // shows them when it prints.
                        f.code = f.instr.trimmed();
                        const QString today = currentDateField(f.code);
                        if (!today.isEmpty()) {
                            QTextCharFormat ff = fmt;
                            ff.setProperty(FieldKind, FieldOther);
                            ff.setProperty(FieldCode, f.code);
                            cursor.insertText(today, ff);
                            f.emitted = true;
                        }
                    }
                    // Page fields and check boxes get a placeholder or glyph of their own, and the
                    // file's result runs are skipped.
                    if (instr == QLatin1String("PAGE") || instr == QLatin1String("NUMPAGES")) {
                        QTextCharFormat ff = fmt;
                        ff.setProperty(FieldKind, instr == QLatin1String("PAGE") ? FieldPage : FieldNumPages);
                        cursor.insertText(QStringLiteral("1"), ff);
                        f.emitted = true;
                    } else if (instr == QLatin1String("FORMCHECKBOX") || f.checkBox >= 0) {
                        QTextCharFormat ff = fmt;
                        ff.setProperty(CheckBoxKind, CheckBoxLegacy);
                        ff.setProperty(CheckBoxChecked, f.checkBox == 1);
                        cursor.insertText(QString(QChar(f.checkBox == 1 ? CheckedGlyph : UncheckedGlyph)), ff);
                        f.emitted = true;
                    }
                }
                // end pops the field, separated or not.
                if (type == QLatin1String("end") && !m_fields.isEmpty())
                    m_fields.removeLast();
            }
            continue;
        }
        if (n == QLatin1String("w:instrText")) {
            // Instruction text may come in several pieces; they are concatenated.
            if (!m_fields.isEmpty())
                m_fields.back().instr += c->text;
            continue;
        }
        if (inInstr() || skippingResult())
            continue;
        if (n == QLatin1String("w:t")) {
            cursor.insertText(c->text, fmt);
        } else if (n == QLatin1String("w:tab") || n == QLatin1String("w:ptab")) {
            cursor.insertText(QStringLiteral("\t"), fmt);
        } else if (n == QLatin1String("w:br") || n == QLatin1String("w:cr")) {
            const QString type = c->attr(QStringLiteral("w:type"));
            // A page break splits the paragraph: the rest goes into a new block of the same format
            // that starts a page.
            if (type == QLatin1String("page")) {
                QTextBlockFormat next = bf;
                next.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                cursor.insertBlock(next, fmt);
            } else if (type == QLatin1String("column") && m_doc == m_body && m_tableDepth == 0) {
                // As in Word, a column break in a section of one column starts a new page.
                QTextBlockFormat next = bf;
                if (sectionInColumns()) {
                    next.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
                    next.setProperty(ColumnBreakBefore, true);
                } else {
                    next.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                }
                cursor.insertBlock(next, fmt);
            } else {
                cursor.insertText(QString(QChar::LineSeparator), fmt);
            }
        } else if (n == QLatin1String("w:noBreakHyphen")) {
            cursor.insertText(QString(QChar(0x2011)), fmt);
        } else if (n == QLatin1String("w:sym")) {
            const QString font = c->attr(QStringLiteral("w:font"));
            // w:char is hexadecimal and only its low byte is matched. For Wingdings a few listed
            // codes become the check box glyphs.
            const uint code = c->attr(QStringLiteral("w:char")).toUInt(nullptr, 16);
            const uint low = code & 0xFF;
            QChar ch = QChar(char16_t(code));
            if (font.contains(QLatin1String("Wingdings"), Qt::CaseInsensitive)) {
                if (low == 0x6F || low == 0xA8 || low == 0x71 || low == 0x72)
                    ch = QChar(UncheckedGlyph);
                else if (low == 0xFD || low == 0xFE || low == 0x78)
                    ch = QChar(CheckedGlyph);
            }
            // Other signs of a symbol font as the Unicode sign that looks alike.
            if (symbolFont(font) && ch.unicode() == code)
                ch = bulletText(QString(QChar(char16_t(0xF000 | low)))).at(0);
            cursor.insertText(QString(ch), fmt);
        } else if (n == QLatin1String("w:footnoteReference") || n == QLatin1String("w:endnoteReference")) {
            note(QStringLiteral("Fuß- und Endnoten ignoriert"));
        } else if (n == QLatin1String("w:drawing")) {
            insertDrawing(c.get(), cursor, fmt);
        } else if (n == QLatin1String("w:pict") || n == QLatin1String("w:object")) {
            // VML content takes only the cursor; the run's format is not passed on.
            readVml(c.get(), cursor);
        }
    }
}

// A length of a VML style ("72pt", "2.5cm", "1in", "30mm", "96px"; a bare number is pixels)
// in twips; 0 when it cannot be read.
double vmlLength(const QString& text)
{
    // Units convert at 20 per point, 567 per cm, 1440 per inch and 240 per pica: "2.5cm" gives
    // 1417.5. Negative values are read too.
    static const QRegularExpression re(QStringLiteral("^\\s*([-+]?[0-9]*\\.?[0-9]+)\\s*(pt|cm|mm|in|px|pc|emu)?\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return 0;
    const double v = m.captured(1).toDouble();
    const QString unit = m.captured(2);
    if (unit == QLatin1String("pt"))
        return v * 20;
    if (unit == QLatin1String("cm"))
        return v * 567;
    if (unit == QLatin1String("mm"))
        return v * 56.7;
    if (unit == QLatin1String("in"))
        return v * 1440;
    if (unit == QLatin1String("pc"))
        return v * 240;
    if (unit == QLatin1String("emu"))
        return emuToTwips(qint64(v));
    return v * 15; // pixels at 96 per inch
}

void Builder::readVml(const XmlNode* pict, QTextCursor& cursor)
{
    // Without image data the shape may be a text box, which floats when placed absolutely and
    // otherwise has its text follow the paragraph; other shapes only add a notice.
    const XmlNode* img = pict->find(QStringLiteral("v:imagedata"));
    if (!img) {
        if (const XmlNode* box = pict->find(QStringLiteral("w:txbxContent"))) {
            // A shape placed on its own (position:absolute) floats at the side its horizontal
            // place is on; one in the line keeps its paragraphs below the anchor.
            QHash<QString, QString> style;
            BoxLook look;
            // Only the first child with a style attribute gives the style, line and fill.
            for (const auto& c : pict->children)
                if (c->hasAttr(QStringLiteral("style"))) {
                    for (const QString& decl : c->attr(QStringLiteral("style")).split(QLatin1Char(';'), Qt::SkipEmptyParts))
                        style.insert(decl.section(QLatin1Char(':'), 0, 0).trimmed().toLower(), decl.section(QLatin1Char(':'), 1).trimmed());
                    // VML draws a shape's line unless told not to; a fill other than white shows.
                    const auto off = [&](const char* name) {
                        const QString v = c->attr(QString::fromLatin1(name)).toLower();
                        return v == QLatin1String("f") || v == QLatin1String("false");
                    };
                    const QString fill = c->attr(QStringLiteral("fillcolor")).toLower();
                    // A fill shows only when filling is not switched off and its colour is neither
                    // missing nor white.
                    const bool filled = !off("filled") && !fill.isEmpty() && !fill.startsWith(QLatin1String("white"))
                                     && fill != QLatin1String("#ffffff") && fill != QLatin1String("#fff");
                    if (!off("stroked")) {
                        look.line = vmlColor(c->attr(QStringLiteral("strokecolor")), Qt::black);
                        if (const double w = vmlLength(c->attr(QStringLiteral("strokeweight"))); w > 0)
                            look.lineTw = std::min(w, 400.0);
                    }
                    if (filled)
                        look.fill = vmlColor(fill, QColor());
                    break;
                }
            const double width = vmlLength(style.value(QStringLiteral("width")));
            const QString horizontal = style.value(QStringLiteral("mso-position-horizontal"));
            int side = 0;
            // A float needs an absolute position, a readable width and a side other than centre;
            // without a named side, the offset decides. Text width 9638, margin-left 6000 and
            // width 2000 put the middle at 7000, right of 4819, so the box floats right.
            if (style.value(QStringLiteral("position")) == QLatin1String("absolute") && width > 0 && horizontal != QLatin1String("center")) {
                if (horizontal == QLatin1String("right") || horizontal == QLatin1String("outside"))
                    side = FloatRightSide;
                else if (horizontal == QLatin1String("left") || horizontal == QLatin1String("inside"))
                    side = FloatLeftSide;
                else {
                    double offset = vmlLength(style.value(QStringLiteral("margin-left")));
                    if (style.value(QStringLiteral("mso-position-horizontal-relative")) == QLatin1String("page"))
                        offset -= m_marginLeftTw;
                    side = floatSideOf(offset, width);
                }
            }
            if (side) {
                floatingBox(cursor, box, side, width, look);
            } else {
                noteUndrawnLook(look);
                textBox(box);
            }
        } else if (pict->find(QStringLiteral("v:textbox")))
            note(QStringLiteral("Textfeld ignoriert"));
        else if (pict->find(QStringLiteral("v:shape")) || pict->find(QStringLiteral("v:rect")) || pict->find(QStringLiteral("v:line")))
            note(QStringLiteral("Zeichnungsobjekt ignoriert"));
        return;
    }
    // The image part is loaded through its relationship; an empty or undecodable one is skipped
    // without a notice.
    const Rel rel = m_rels.value(img->attr(QStringLiteral("r:id")));
    const QByteArray bytes = m_pkg.part(rel.target);
    if (bytes.isEmpty())
        return;
    const QString name = addImage(m_doc, bytes, imageExtension(rel.target));
    const QImage image = m_doc->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
    if (image.isNull())
        return;
    // The size the shape gives the picture; else the picture's own size at its resolution.
    double wTw = 0;
    double hTw = 0;
    for (const auto& c : pict->children) {
        const QString style = c->attr(QStringLiteral("style"));
        if (style.isEmpty())
            continue;
        // An absolutely placed picture is still put into the line, with a notice.
        if (style.contains(QLatin1String("position:absolute")))
            note(QStringLiteral("Schwebendes Bild in die Zeile gesetzt"));
        for (const QString& decl : style.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString key = decl.section(QLatin1Char(':'), 0, 0).trimmed().toLower();
            const QString value = decl.section(QLatin1Char(':'), 1).trimmed();
            if (key == QLatin1String("width"))
                wTw = vmlLength(value);
            else if (key == QLatin1String("height"))
                hTw = vmlLength(value);
        }
        break;
    }
    if (wTw <= 0 || hTw <= 0) {
        // Without a usable size from the style, the pixel size at the image's own resolution
        // counts, 96 dpi when it has none: 960 pixels at 96 dpi give 14400 twips.
        const double dpi = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() * 0.0254 : 96.0;
        wTw = image.width() * 1440.0 / dpi;
        hTw = image.height() * 1440.0 / dpi;
    }
    cursor.insertImage(imageFormat(name, wTw, hTw));
}

void Builder::insertDrawing(const XmlNode* drawing, QTextCursor& cursor, const QTextCharFormat& fmt)
{
    // Inline drawings stay in the line. Anchored ones may float, stand alone, or fall back into
    // the line.
    const XmlNode* holder = drawing->child(QStringLiteral("wp:inline"));
    const bool anchored = !holder;
    if (!holder)
        holder = drawing->child(QStringLiteral("wp:anchor"));
    if (!holder)
        return;
    const XmlNode* blip = holder->find(QStringLiteral("a:blip"));
    const XmlNode* extent = holder->child(QStringLiteral("wp:extent"));
    // Anchored objects name in the notice which parts of their placement are not followed.
    if (anchored)
        noteAnchorNotFollowed(holder, blip && extent);
    // Without a picture and a size, the drawing may be a text box; it floats when anchored with a
    // width and a side, and otherwise its text follows the paragraph.
    if (!blip || !extent) {
        const XmlNode* box = holder->find(QStringLiteral("w:txbxContent"));
        const double boxWidth = extent ? emuToTwips(extent->attr(QStringLiteral("cx")).toLongLong()) : 0;
        const int side = anchored && boxWidth > 0 ? floatSide(holder, boxWidth) : 0;
        const BoxLook look = drawingBoxLook(holder->find(QStringLiteral("wps:spPr")));
        if (box && side) {
            floatingBox(cursor, box, side, boxWidth, look, floatDrop(holder));
        } else if (box) {
            noteUndrawnLook(look);
            textBox(box);
        }
        else
            note(QStringLiteral("Zeichnungsobjekt ignoriert"));
        return;
    }
    const Rel rel = m_rels.value(blip->attr(QStringLiteral("r:embed")));
    const QByteArray bytes = m_pkg.part(rel.target);
    if (bytes.isEmpty()) {
        // A picture linked to a file outside the document is not fetched: a template must not
        // make the program open paths or addresses of its choosing.
        note(blip->attr(QStringLiteral("r:link")).isEmpty() ? QStringLiteral("Bild ohne Inhalt ignoriert")
                                                             : QStringLiteral("Verknüpftes Bild (nicht eingebettet) ignoriert"));
        return;
    }
    const QString name = addImage(m_doc, bytes, imageExtension(rel.target));
    // EMU convert at 635 per twip: 914400 EMU, one inch, give 1440.
    const double wTw = emuToTwips(extent->attr(QStringLiteral("cx")).toLongLong());
    const double hTw = emuToTwips(extent->attr(QStringLiteral("cy")).toLongLong());
    QTextImageFormat imf = imageFormat(name, wTw, hTw, fmt);
    // Top-and-bottom wrapping gets a frame across the whole width, and the side logic below does
    // not apply.
    if (anchored && holder->child(QStringLiteral("wp:wrapTopAndBottom"))) {
        pictureAlone(cursor, holder, imf, wTw);
        return;
    }
    const int side = anchored ? floatSide(holder, wTw) : 0;
    if (!side) {
        cursor.insertImage(imf);
        return;
    }
    // The gap is the distance on the side facing the text: distL for a right float, distR for a
    // left one.
    const double distL = emuToTwips(holder->attr(QStringLiteral("distL")).toLongLong());
    const double distR = emuToTwips(holder->attr(QStringLiteral("distR")).toLongLong());
    QTextBlockFormat paragraph;
    QTextFrame* frame = openFloat(cursor, side, wTw, side == FloatRightSide ? distL : distR, floatDrop(holder).value_or(0), paragraph);
    frame->setFrameFormat([&] {
        QTextFrameFormat ff = frame->frameFormat();
        ff.setProperty(FloatingPicture, side);
        return ff;
    }());
    QTextCursor inside = frame->firstCursorPosition();
    // Inside the frame the picture sits normally in its line, whatever vertical alignment the run
    // had.
    imf.setVerticalAlignment(QTextCharFormat::AlignNormal);
    inside.insertImage(imf);
    closeFloat(cursor, frame, paragraph);
}

QTextFrame* Builder::openFloat(QTextCursor& cursor, int side, double widthTw, double gapTw, double dropTw, QTextBlockFormat& paragraph)
{
    // Beside the text, at the side of the text area the file puts it; the text flows around
    // it rather than under it, down to the object's foot. It stands `dropTw` below the top of
    // its paragraph (the text beside that space flows around it as well).
    paragraph = cursor.blockFormat();
    // A block of length 1 holds only its terminator, so the object opens the paragraph.
    const bool opensParagraph = cursor.block().length() == 1;
    QTextFrameFormat ff;
    ff.setPosition(side == FloatRightSide ? QTextFrameFormat::FloatRight : QTextFrameFormat::FloatLeft);
    ff.setWidth(twipsToLayout(widthTw));
    ff.setBorder(0);
    ff.setPadding(0);
    ff.setMargin(0);
    // Without a gap in the file, 114 twips are kept between object and text.
    const double gap = twipsToLayout(gapTw > 0 ? gapTw : 114);
    if (side == FloatRightSide)
        ff.setLeftMargin(gap);
    else
        ff.setRightMargin(gap);
    if (dropTw > 0) {
        ff.setTopMargin(twipsToLayout(dropTw));
        ff.setProperty(FloatDrop, dropTw);
    }
    // The empty paragraph left before a frame inserted at a paragraph's start is given zero line
    // height and a 1-point font, and marked FloatHost, so it takes no space and is not written.
    if (opensParagraph) {
        QTextBlockFormat host;
        host.setProperty(FloatHost, true);
        host.setLineHeight(0, QTextBlockFormat::FixedHeight);
        cursor.setBlockFormat(host);
        QTextCharFormat tiny;
        tiny.setFontPointSize(1);
        cursor.setBlockCharFormat(tiny);
    }
    QTextFrame* frame = cursor.insertFrame(ff);
    QTextCursor inside = frame->firstCursorPosition();
    QTextBlockFormat plain;
    plain.setLineHeight(100, QTextBlockFormat::ProportionalHeight);
    // The frame's first block gets single line height instead of the interrupted paragraph's
    // spacing.
    inside.setBlockFormat(plain);
    return frame;
}

void Builder::closeFloat(QTextCursor& cursor, QTextFrame* frame, const QTextBlockFormat& paragraph)
{
    // Moves the outer cursor to the block after the frame and gives it the interrupted paragraph's
    // format, so the paragraph's remaining runs continue there.
    cursor = frame->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextCharacter);
    cursor.setBlockFormat(paragraph);
}

void Builder::floatingBox(QTextCursor& cursor, const XmlNode* content, int side, double widthTw, const BoxLook& look,
                          std::optional<double> drop)
{
    // The box's paragraphs are read into the frame with a cursor of their own, and the outer
    // cursor resumes after it. A line becomes a solid border with inner padding, a fill the
    // background.
    QTextBlockFormat paragraph;
    QTextFrame* frame = openFloat(cursor, side, widthTw, 0, drop.value_or(0), paragraph);
    QTextFrameFormat ff = frame->frameFormat();
    ff.setProperty(FloatingBox, side);
    if (look.line.isValid()) {
        // Word keeps the text of a box with a line a little inside it (0.05 inch).
        ff.setBorder(twipsToLayout(look.lineTw));
        ff.setBorderBrush(look.line);
        ff.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        ff.setPadding(twipsToLayout(72));
    }
    if (look.fill.isValid())
        ff.setBackground(look.fill);
    frame->setFrameFormat(ff);
    QTextCursor inside = frame->firstCursorPosition();
    bool first = true;
    readBlocks(content, inside, first);
    closeFloat(cursor, frame, paragraph);
    // No drop means the box's height was not followed; the notice says so.
    if (!drop)
        note(QStringLiteral("Textfeld ohne seine Höhenlage gesetzt"));
}

std::optional<double> Builder::floatDrop(const XmlNode* anchor) const
{
    // Without positionV the object stands at its paragraph's top (0). Only offsets from the
    // paragraph or line are followed, and others or drops outside 0..MaxTwips give nullopt. An
    // offset of 635000 EMU from the paragraph gives 1000 twips.
    const XmlNode* pos = anchor->child(QStringLiteral("wp:positionV"));
    if (!pos)
        return 0.0;
    const QString from = pos->attr(QStringLiteral("relativeFrom"));
    const XmlNode* offset = pos->child(QStringLiteral("wp:posOffset"));
    if ((from != QLatin1String("paragraph") && from != QLatin1String("line")) || !offset)
        return std::nullopt;
    const double drop = emuToTwips(offset->text.trimmed().toLongLong());
    if (drop < 0 || drop > MaxTwips)
        return std::nullopt;
    return drop;
}

void Builder::pictureAlone(QTextCursor& cursor, const XmlNode* anchor, QTextImageFormat image, double widthTw)
{
    // The text goes on only above and below the picture: a frame of the whole width, the
    // picture in it where the file puts it across the text.
    Qt::Alignment align = Qt::AlignLeft;
    double indent = 0;
    // An align value gives left, centre or right. An offset gives an indent from the left margin
    // instead, clamped so the picture stays within the text width: offset 8000, width 3000 and
    // text width 9638 give an indent of 6638.
    if (const XmlNode* pos = anchor->child(QStringLiteral("wp:positionH"))) {
        if (const XmlNode* a = pos->child(QStringLiteral("wp:align"))) {
            const QString side = a->text.trimmed();
            align = side == QLatin1String("center")                                          ? Qt::AlignHCenter
                  : side == QLatin1String("right") || side == QLatin1String("outside") ? Qt::AlignRight
                                                                                              : Qt::AlignLeft;
        } else {
            indent = std::clamp(offsetFromMargin(pos), 0.0, std::max(0.0, m_textWidthTw - widthTw));
        }
    }
    // Room below comes from distB, at most 22 inches.
    const double below = std::clamp(emuToTwips(anchor->attr(QStringLiteral("distB")).toLongLong()), 0.0, 1440.0 * 22);
    QTextBlockFormat paragraph;
    // Opened as a left float, then widened to 100 %, so nothing fits beside it.
    QTextFrame* frame = openFloat(cursor, FloatLeftSide, widthTw, 0, floatDrop(anchor).value_or(0), paragraph);
    QTextFrameFormat ff = frame->frameFormat();
    ff.setProperty(FloatingPicture, FloatLeftSide);
    ff.setProperty(FloatAlone, int(align));
    ff.setProperty(FloatIndent, indent);
    ff.setProperty(FloatBelow, below);
    // As wide as the text wherever it stands (a cell, a column): nothing fits beside it.
    ff.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    // The right-hand gap openFloat set is dropped, since the frame already spans the width.
    ff.setRightMargin(0);
    ff.setBottomMargin(twipsToLayout(below));
    frame->setFrameFormat(ff);
    QTextCursor inside = frame->firstCursorPosition();
    QTextBlockFormat bf = inside.blockFormat();
    bf.setAlignment(align);
    bf.setLeftMargin(twipsToLayout(indent));
    inside.setBlockFormat(bf);
    image.setVerticalAlignment(QTextCharFormat::AlignNormal);
    inside.insertImage(image);
    closeFloat(cursor, frame, paragraph);
}

void Builder::noteAnchorNotFollowed(const XmlNode* anchor, bool picture)
{
    // Across the page the side is followed; down the page a distance below the paragraph's
    // top, else the object starts at its paragraph.
    const XmlNode* pos = anchor->child(QStringLiteral("wp:positionV"));
    const QString from = pos ? pos->attr(QStringLiteral("relativeFrom")) : QString();
    // floatDrop gives nullopt for heights that are not followed; the notice tells a position from
    // the paragraph apart from one from the page or margin.
    if (!floatDrop(anchor))
        note(from == QLatin1String("paragraph") || from == QLatin1String("line") ? QStringLiteral("Objekt über seinem Absatz an den Absatz gesetzt")
                                                                                : QStringLiteral("An der Seite verankertes Objekt an seinen Absatz gesetzt"));
    // Objects behind or in front of the text are set beside it.
    if (anchor->attr(QStringLiteral("behindDoc")) == QLatin1String("1") || anchor->child(QStringLiteral("wp:wrapNone")))
        note(QStringLiteral("Objekt hinter oder vor dem Text neben den Text gesetzt"));
    // Top-and-bottom wrapping is followed only for pictures.
    if (anchor->child(QStringLiteral("wp:wrapTopAndBottom")) && !picture)
        note(QStringLiteral("Objekt mit Text nur darüber und darunter neben den Text gesetzt"));
}

int Builder::floatSide(const XmlNode* anchor, double widthTw) const
{
    // Without a horizontal position the object floats left. An align value decides directly, with
    // centre kept in the line; an offset decides by where the object's middle falls.
    const XmlNode* pos = anchor->child(QStringLiteral("wp:positionH"));
    if (!pos)
        return FloatLeftSide;
    if (const XmlNode* align = pos->child(QStringLiteral("wp:align"))) {
        const QString a = align->text.trimmed();
        if (a == QLatin1String("right") || a == QLatin1String("outside"))
            return FloatRightSide;
        if (a == QLatin1String("center"))
            return 0; // a centred picture stands in its own line anyway
        return FloatLeftSide;
    }
    return floatSideOf(offsetFromMargin(pos), widthTw);
}

double Builder::offsetFromMargin(const XmlNode* positionH) const
{
    // posOffset comes in EMU and is returned in twips. An offset from the page loses the left
    // margin and every other offset is taken as from the margin: 1440 twips from the page with a
    // 1134 margin give 306.
    double offset = 0;
    if (const XmlNode* o = positionH->child(QStringLiteral("wp:posOffset")))
        offset = emuToTwips(o->text.trimmed().toLongLong());
    if (positionH->attr(QStringLiteral("relativeFrom")) == QLatin1String("page"))
        offset -= m_marginLeftTw;
    return offset;
}

int Builder::floatSideOf(double offsetTw, double widthTw) const
{
    // Right when the object's middle lies right of the text area's middle: offset 5000 and width
    // 1000 against a width of 9638 give 5500, more than 4819, so it floats right.
    return offsetTw + widthTw / 2 > m_textWidthTw / 2 ? FloatRightSide : FloatLeftSide;
}

void Builder::readTable(const XmlNode* tbl, QTextCursor& cursor, bool& firstBlock)
{
    // Qt lays out a table inside a table again for every pass of the outer one: the time grows
    // exponentially with the depth. Forms nest two or three deep.
    if (m_tableDepth >= MaxTableDepth) {
        m_error = QStringLiteral("Die Datei enthält Tabellen in mehr als %1 Ebenen ineinander und wird nicht geöffnet.").arg(MaxTableDepth);
        return;
    }
    // Raises the depth for this call and lowers it again on every return, early refusals included.
    struct Depth {
        int& d;
        explicit Depth(int& x) : d(x) { ++d; }
        ~Depth() { --d; }
    } depth(m_tableDepth);
    const XmlNode* tblPr = tbl->child(QStringLiteral("w:tblPr"));
    QList<int> grid;
    // Grid widths in twips; each width and the number of columns are bounded.
    if (const XmlNode* g = tbl->child(QStringLiteral("w:tblGrid")))
        for (const XmlNode* col : g->childrenNamed(QStringLiteral("w:gridCol"))) {
            grid.append(toInt(col->attr(QStringLiteral("w:w"))));
            if (!bounded(grid.size(), 0, MaxColumns, QStringLiteral("Spalten einer Tabelle")) || !bounded(grid.back(), 0, MaxTwips, QStringLiteral("Spaltenbreite")))
                return;
        }
    const QList<const XmlNode*> rows = wrappedChildren(tbl, QStringLiteral("w:tr"));
    int columns = grid.size();
    // The widest row decides the column count, counting gridBefore and each cell's gridSpan. A row
    // wider than MaxColumns refuses the file, as does an out-of-range row height.
    for (const XmlNode* tr : rows) {
        qint64 n = 0;
        if (const XmlNode* trPr = tr->child(QStringLiteral("w:trPr"))) {
            n += std::max(0, toInt(trPr->childVal(QStringLiteral("w:gridBefore"), QStringLiteral("0"))));
            if (const XmlNode* th = trPr->child(QStringLiteral("w:trHeight")); th && !bounded(toInt(th->attr(QStringLiteral("w:val"))), 0, MaxTwips, QStringLiteral("Zeilenhöhe")))
                return;
        }
        for (const XmlNode* tc : wrappedChildren(tr, QStringLiteral("w:tc"))) {
            const XmlNode* tcPr = tc->child(QStringLiteral("w:tcPr"));
            n += tcPr ? std::max(1, toInt(tcPr->childVal(QStringLiteral("w:gridSpan"), QStringLiteral("1")))) : 1;
        }
        if (!bounded(n, 0, MaxColumns, QStringLiteral("Spalten einer Tabelle")))
            return;
        columns = std::max(columns, int(n));
    }
    // A table without rows or columns is dropped and inserts no block.
    if (rows.isEmpty() || columns == 0)
        return;
    // Rows wider than the grid extend it by repeating the last width, or 2000 twips for an empty
    // grid.
    while (grid.size() < columns)
        grid.append(grid.isEmpty() ? 2000 : grid.back());

    // Table-wide borders and cell margins.
    Border tblBorders[6]; // top, left, bottom, right, insideH, insideV
    // Default margins are 108 twips left and right and none at top and bottom; the style and then
    // the table's own tblCellMar override them.
    int cellMar[4] = {0, 108, 0, 108}; // top, left, bottom, right
    int indent = 0;
    Qt::Alignment align = Qt::AlignLeft;
    const char* bnames[6] = {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"};
    auto readBorders = [&](const XmlNode* holder, Border* out, bool* present) {
        if (!holder)
            return;
        for (int i = 0; i < 6; ++i) {
            const XmlNode* b = holder->child(QString::fromLatin1(bnames[i]));
            if (!b && i == 1)
                b = holder->child(QStringLiteral("w:start"));
            if (!b && i == 3)
                b = holder->child(QStringLiteral("w:end"));
            if (b) {
                out[i] = parseBorder(b);
                if (present)
                    present[i] = true;
            }
        }
    };
    // The table's style first (Word's "Table Grid" carries all the lines), then its own.
    const QString styleId = tblPr ? tblPr->childVal(QStringLiteral("w:tblStyle")) : QString();
    // An unnamed or unknown style uses the default table style.
    const QString tableStyle = styleId.isEmpty() || !m_styles.contains(styleId) ? m_defaultTableStyle : styleId;
    const TableLook look = styleTableChain(tableStyle);
    for (int i = 0; i < 6; ++i)
        if (look.borders[i])
            tblBorders[i] = *look.borders[i];
    for (int i = 0; i < 4; ++i)
        if (look.margins[i])
            cellMar[i] = *look.margins[i];
    // The style's header row applies unless the table switches it off.
    // So do its first column and its banded rows, as Word's defaults have them (tblLook 04A0).
    bool firstRowLook = true;
    bool firstColLook = true;
    bool bandLook = true;
    // tblLook gives named attributes or a hexadecimal w:val. A named attribute wins, then the bit,
    // and otherwise the flag is on. w:val 04A0 sets firstRow 0x20 and firstColumn 0x80 but not
    // noHBand 0x200, so the header, first column and banding all apply.
    if (const XmlNode* tl = tblPr ? tblPr->child(QStringLiteral("w:tblLook")) : nullptr) {
        const int bits = tl->attr(QStringLiteral("w:val")).toInt(nullptr, 16);
        const bool hasBits = tl->hasAttr(QStringLiteral("w:val"));
        auto flag = [&](const char* name, int bit, bool inverted) {
            const QString n = QString::fromLatin1(name);
            if (tl->hasAttr(n)) {
                const QString v = tl->attr(n);
                return v != QLatin1String("0") && v != QLatin1String("false");
            }
            return hasBits ? ((bits & bit) != 0) != inverted : !inverted;
        };
        firstRowLook = flag("w:firstRow", 0x0020, false);
        firstColLook = flag("w:firstColumn", 0x0080, false);
        bandLook = !flag("w:noHBand", 0x0200, false);
    }
    if (tblPr) {
        readBorders(tblPr->child(QStringLiteral("w:tblBorders")), tblBorders, nullptr);
        if (const XmlNode* mar = tblPr->child(QStringLiteral("w:tblCellMar"))) {
            const char* mnames[4] = {"w:top", "w:left", "w:bottom", "w:right"};
            for (int i = 0; i < 4; ++i) {
                const XmlNode* m = mar->child(QString::fromLatin1(mnames[i]));
                if (!m && i == 1)
                    m = mar->child(QStringLiteral("w:start"));
                if (!m && i == 3)
                    m = mar->child(QStringLiteral("w:end"));
                if (m)
                    cellMar[i] = toInt(m->attr(QStringLiteral("w:w")));
            }
        }
        if (const XmlNode* ind = tblPr->child(QStringLiteral("w:tblInd")))
            indent = toInt(ind->attr(QStringLiteral("w:w")));
        const QString jc = tblPr->childVal(QStringLiteral("w:jc"));
        if (jc == QLatin1String("center"))
            align = Qt::AlignHCenter;
        else if (jc == QLatin1String("right") || jc == QLatin1String("end"))
            align = Qt::AlignRight;
    }

    firstBlock = false;
    QTextTableFormat tf;
    tf.setBorder(0);
    tf.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    tf.setCellSpacing(0);
    tf.setCellPadding(0);
    tf.setMargin(0);
    tf.setBorderCollapse(true);
    tf.setAlignment(align);
    // The indent is used only for left-aligned tables.
    if (indent > 0 && align == Qt::AlignLeft)
        tf.setLeftMargin(twipsToLayout(indent));
    QList<QTextLength> widths;
    // Each grid column gets a fixed width in layout pixels.
    for (int w : grid)
        widths.append(QTextLength(QTextLength::FixedLength, twipsToLayout(w)));
    tf.setColumnWidthConstraints(widths);
    if (!styleId.isEmpty())
        tf.setProperty(TableStyleId, styleId);
    QVariantList heights;
    bool anyHeight = false;
    // Row heights in twips: 0 for none or auto, positive for at least, negative for exact, so
    // exact 400 is stored as -400. They are stored only when some row has one.
    for (const XmlNode* tr : rows) {
        int h = 0;
        const XmlNode* trPr = tr->child(QStringLiteral("w:trPr"));
        if (const XmlNode* th = trPr ? trPr->child(QStringLiteral("w:trHeight")) : nullptr) {
            const QString rule = th->attr(QStringLiteral("w:hRule"));
            h = rule == QLatin1String("auto") ? 0 : std::max(0, toInt(th->attr(QStringLiteral("w:val"))));
            if (rule == QLatin1String("exact"))
                h = -h;
        }
        anyHeight |= h != 0;
        heights.append(h);
    }
    if (anyHeight)
        tf.setProperty(RowHeights, heights);
    // A table that opens a section starts its page as a whole; on its first cell the page
    // break would tear that cell away from its row.
    if (m_pendingPageBreak && m_tableDepth <= 1) {
        tf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_pendingPageBreak = false;
    }
    QTextTable* table = cursor.insertTable(rows.size(), columns, tf);

    // While the cells are read, styledPara places this table's style under their paragraphs; it is
    // restored afterwards, so a nested table leaves no style on the outer cells.
    const QString outerStyle = std::exchange(m_tableStyle, tableStyle);
    // Spans are collected and merged only after every cell is filled, since cellAt addresses the
    // unmerged grid.
    struct Merge { int row, col, rows, cols; };
    QList<Merge> merges;
    QHash<int, int> vStart; // column -> index in merges of the running vertical merge
    for (int r = 0; r < rows.size(); ++r) {
        const XmlNode* tr = rows[r];
        int col = 0;
        if (const XmlNode* trPr = tr->child(QStringLiteral("w:trPr")))
            col += std::max(0, toInt(trPr->childVal(QStringLiteral("w:gridBefore"), QStringLiteral("0"))));
        const QList<const XmlNode*> cells = wrappedChildren(tr, QStringLiteral("w:tc"));
        for (int ci = 0; ci < cells.size(); ++ci) {
            const XmlNode* tc = cells[ci];
            const XmlNode* tcPr = tc->child(QStringLiteral("w:tcPr"));
            const int span = tcPr ? std::max(1, toInt(tcPr->childVal(QStringLiteral("w:gridSpan"), QStringLiteral("1")))) : 1;
            // Cells beyond the column count are dropped.
            if (col >= columns)
                break;
            const XmlNode* vm = tcPr ? tcPr->child(QStringLiteral("w:vMerge")) : nullptr;
            // A vMerge without restart continues the cell above in the same column: its content is
            // not read and the merge above grows by one row. A continuation with no merge running
            // above is read as a cell of its own.
            const bool continues = vm && vm->attr(QStringLiteral("w:val")) != QLatin1String("restart");
            if (continues && vStart.contains(col)) {
                merges[vStart[col]].rows += 1;
                col += span;
                continue;
            }
            // A restart opens a vertical merge in this column; any other cell ends one there.
            if (vm && !continues)
                vStart[col] = merges.size();
            else
                vStart.remove(col);
            // The horizontal span is clipped to the remaining columns.
            merges.append({r, col, 1, std::min(span, columns - col)});

            QTextTableCell cell = table->cellAt(r, col);
            QTextTableCellFormat cf = cell.format().toTableCellFormat();
            const bool headerRow = r == 0 && firstRowLook;
            const bool firstColumn = col == 0 && firstColLook;
            // Banding counts data rows from below the header: with a header row, rows 1, 3, 5 are
            // banded; without one, rows 0, 2, 4.
            const bool banded = bandLook && !headerRow && (r - (firstRowLook ? 1 : 0)) % 2 == 0;
            // Fill priority from the bottom: whole table, band, first column, header row. A cell's
            // own shading below overrides them all, and an "auto" shading removes the fill.
            std::optional<QColor> styleFill = look.fill;
            if (banded && look.bandFill)
                styleFill = look.bandFill;
            if (firstColumn && look.firstColFill)
                styleFill = look.firstColFill;
            if (headerRow && look.firstFill)
                styleFill = look.firstFill;
            if (styleFill && styleFill->isValid())
                cf.setBackground(*styleFill);
            int mar[4] = {cellMar[0], cellMar[1], cellMar[2], cellMar[3]};
            Border own[6];
            bool present[6] = {false, false, false, false, false, false};
            if (tcPr) {
                readBorders(tcPr->child(QStringLiteral("w:tcBorders")), own, present);
                if (const XmlNode* m = tcPr->child(QStringLiteral("w:tcMar"))) {
                    const char* mnames[4] = {"w:top", "w:left", "w:bottom", "w:right"};
                    for (int i = 0; i < 4; ++i)
                        if (const XmlNode* x = m->child(QString::fromLatin1(mnames[i])))
                            mar[i] = toInt(x->attr(QStringLiteral("w:w")));
                }
                if (const XmlNode* shd = tcPr->child(QStringLiteral("w:shd"))) {
                    const QString fill = shd->attr(QStringLiteral("w:fill"));
                    if (!fill.isEmpty() && fill != QLatin1String("auto"))
                        cf.setBackground(QColor(QLatin1Char('#') + fill));
                    else
                        cf.clearBackground();
                }
                const QString va = tcPr->childVal(QStringLiteral("w:vAlign"));
                if (va == QLatin1String("center"))
                    cf.setVerticalAlignment(QTextCharFormat::AlignMiddle);
                else if (va == QLatin1String("bottom"))
                    cf.setVerticalAlignment(QTextCharFormat::AlignBottom);
            }
            // The style's header-row borders fill only the sides the cell does not set itself.
            if (r == 0 && firstRowLook) {
                for (int i = 0; i < 4; ++i)
                    if (look.firstBorders[i] && !present[i]) {
                        own[i] = *look.firstBorders[i];
                        present[i] = true;
                    }
            }
            cf.setTopPadding(twipsToLayout(mar[0]));
            cf.setLeftPadding(twipsToLayout(mar[1]));
            cf.setBottomPadding(twipsToLayout(mar[2]));
            cf.setRightPadding(twipsToLayout(mar[3]));
            // A cell's own border wins; else the table's outer border at the edge, the inner
            // one inside.
            const bool lastRow = r == rows.size() - 1;
            // A cell at column 2 spanning 2 of 4 columns counts as the last column, so its right
            // side takes the table's right border.
            const bool lastCol = col + span >= columns;
            const Border top = present[0] ? own[0] : (r == 0 ? tblBorders[0] : tblBorders[4]);
            const Border left = present[1] ? own[1] : (col == 0 ? tblBorders[1] : tblBorders[5]);
            const Border bottom = present[2] ? own[2] : (lastRow ? tblBorders[2] : tblBorders[4]);
            const Border right = present[3] ? own[3] : (lastCol ? tblBorders[3] : tblBorders[5]);
            auto apply = [](const Border& b, auto setWidth, auto setStyle, auto setBrush) {
                // Eighths of a point times 2.5 give twips: size 4 gives 10 twips, half a point. A
                // side that is off gets width 0 and no style.
                setWidth(b.on ? twipsToLayout(b.size * 2.5) : 0.0); // eighths of a point -> twips
                setStyle(b.on ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
                setBrush(QBrush(b.color.isValid() ? b.color : QColor(Qt::black)));
            };
            apply(top, [&](double w) { cf.setTopBorder(w); }, [&](auto s) { cf.setTopBorderStyle(s); }, [&](const QBrush& b) { cf.setTopBorderBrush(b); });
            apply(left, [&](double w) { cf.setLeftBorder(w); }, [&](auto s) { cf.setLeftBorderStyle(s); }, [&](const QBrush& b) { cf.setLeftBorderBrush(b); });
            apply(bottom, [&](double w) { cf.setBottomBorder(w); }, [&](auto s) { cf.setBottomBorderStyle(s); }, [&](const QBrush& b) { cf.setBottomBorderBrush(b); });
            apply(right, [&](double w) { cf.setRightBorder(w); }, [&](auto s) { cf.setRightBorderStyle(s); }, [&](const QBrush& b) { cf.setRightBorderBrush(b); });
            cell.setFormat(cf);

            // The cell's paragraphs are read with a cursor of their own; the first fills the
            // cell's existing block.
            QTextCursor cc = cell.firstCursorPosition();
            bool first = true;
            readBlocks(tc, cc, first);
            // Bold from the style is applied after reading, over the whole cell, header row first,
            // else first column. It overrides whatever the runs set themselves.
            const std::optional<bool> styleBold = headerRow && look.firstBold ? look.firstBold : firstColumn ? look.firstColBold : std::nullopt;
            if (styleBold) {
                QTextCursor all = cell.firstCursorPosition();
                all.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                QTextCharFormat bold;
                bold.setFontWeight(*styleBold ? QFont::Bold : QFont::Normal);
                all.mergeCharFormat(bold);
            }
            col += span;
        }
    }
    m_tableStyle = outerStyle;
    // Spans of a single cell are skipped.
    for (const Merge& m : merges)
        if (m.rows > 1 || m.cols > 1)
            table->mergeCells(m.row, m.col, m.rows, m.cols);
    // The outer cursor continues in the block after the table.
    cursor = table->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextCharacter);
    // Qt keeps a paragraph after every table; the next paragraph of the file takes it.
    firstBlock = true;
}

void Builder::readSection(const XmlNode* sect, PageSetup& page, bool& titlePage, std::unique_ptr<QTextDocument> (&areas)[AreaCount],
                          const std::unique_ptr<QTextDocument> (*previous)[AreaCount])
{
    // Starts from the page values the caller passes and overrides what the section names. Values
    // out of range refuse the file through checkPage.
    if (const XmlNode* sz = sect->child(QStringLiteral("w:pgSz"))) {
        page.width = toInt(sz->attr(QStringLiteral("w:w")), page.width);
        page.height = toInt(sz->attr(QStringLiteral("w:h")), page.height);
    }
    if (const XmlNode* m = sect->child(QStringLiteral("w:pgMar"))) {
        // Negative top and bottom margins are taken by their absolute size.
        page.top = std::abs(toInt(m->attr(QStringLiteral("w:top")), page.top));
        page.bottom = std::abs(toInt(m->attr(QStringLiteral("w:bottom")), page.bottom));
        page.left = toInt(m->attr(QStringLiteral("w:left")), page.left);
        page.right = toInt(m->attr(QStringLiteral("w:right")), page.right);
        page.header = toInt(m->attr(QStringLiteral("w:header")), page.header);
        page.footer = toInt(m->attr(QStringLiteral("w:footer")), page.footer);
    }
    checkPage(page);
    titlePage = onOff(sect, QStringLiteral("w:titlePg")).value_or(false);
    if (const XmlNode* borders = sect->child(QStringLiteral("w:pgBorders"))) {
        // Lines plain, dashed, dotted, double or triple are drawn; Word's art borders, wavy,
        // embossed and thin-thick lines are not.
        static const QStringList drawn = {QStringLiteral("single"), QStringLiteral("thick"), QStringLiteral("double"), QStringLiteral("triple"),
                                          QStringLiteral("dotted"), QStringLiteral("dashed"), QStringLiteral("dashSmallGap"),
                                          QStringLiteral("dotDash"), QStringLiteral("dotDotDash")};
        page.bordersFromPage = borders->attr(QStringLiteral("w:offsetFrom")) == QLatin1String("page");
        const char* sides[4] = {"w:top", "w:left", "w:bottom", "w:right"};
        bool undrawn = false;
        for (int i = 0; i < 4; ++i) {
            const XmlNode* b = borders->child(QString::fromLatin1(sides[i]));
            if (!b || b->attr(QStringLiteral("w:val")) == QLatin1String("none") || b->attr(QStringLiteral("w:val")) == QLatin1String("nil"))
                continue;
            if (!drawn.contains(b->attr(QStringLiteral("w:val")))) {
                undrawn = true;
                continue;
            }
            PageBorderLine& line = page.borders[i];
            line.style = b->attr(QStringLiteral("w:val"));
            // Drawn widths are clamped to 2..96 eighths and space to 0..31 points. A colour is
            // kept only as six hex digits forming a valid colour.
            line.eighths = std::clamp(toInt(b->attr(QStringLiteral("w:sz")), 4), 2, 96);
            line.space = std::clamp(toInt(b->attr(QStringLiteral("w:space")), 0), 0, 31);
            const QString color = b->attr(QStringLiteral("w:color"));
            line.color = color.size() == 6 && QColor(QLatin1Char('#') + color).isValid() ? color : QString();
        }
        if (undrawn)
            note(QStringLiteral("Seitenrahmen nicht gedruckt"));
    }
    if (const XmlNode* cols = sect->child(QStringLiteral("w:cols")))
        readColumns(cols, page);
    // Which areas this section names. An area named whose part is missing stays empty instead of
    // being inherited.
    bool named[AreaCount] = {false, false, false, false};
    for (const auto& c : sect->children) {
        const bool footer = c->name == QLatin1String("w:footerReference");
        const bool header = c->name == QLatin1String("w:headerReference");
        if (!footer && !header)
            continue;
        const QString type = c->attr(QStringLiteral("w:type"));
        Area area;
        // first and default (or untyped) references are read; even-page ones only add a notice.
        if (type == QLatin1String("first"))
            area = footer ? Area::FooterFirst : Area::HeaderFirst;
        else if (type == QLatin1String("default") || type.isEmpty())
            area = footer ? Area::FooterDefault : Area::HeaderDefault;
        else {
            note(QStringLiteral("Kopf-/Fußzeile gerader Seiten ignoriert"));
            continue;
        }
        named[int(area)] = true;
        const Rel rel = m_rels.value(c->attr(QStringLiteral("r:id")));
        if (!m_pkg.contains(rel.target))
            continue;
        auto areaDoc = newTextDocument();
        // Each area gets the body's default font and text option, the tab stop distance included.
        areaDoc->setDefaultFont(m_doc->defaultFont());
        areaDoc->setDefaultTextOption(m_doc->defaultTextOption());
        readArea(rel.target, areaDoc.get());
        areas[int(area)] = std::move(areaDoc);
    }
    // As in Word, a section shows the headers and footers of the one before unless it names
    // its own.
    if (previous)
        for (int i = 0; i < AreaCount; ++i)
            if (!named[i] && (*previous)[i])
                areas[i] = cloneText((*previous)[i].get());
}

bool Builder::load(Document& out)
{
    auto types = parseXml(m_pkg.part(QStringLiteral("[Content_Types].xml")));
    // The root relationships point at the main part; without one, word/document.xml is tried.
    QHash<QString, Rel> root = readRels(QString());
    QString main;
    for (const Rel& r : std::as_const(root))
        if (r.type == kOfficeDocType || r.type.endsWith(QLatin1String("/officeDocument")))
            main = r.target;
    if (main.isEmpty() && m_pkg.contains(QStringLiteral("word/document.xml")))
        main = QStringLiteral("word/document.xml");
    auto xml = parse(m_pkg.part(main));
    // Anything other than a w:document with a w:body is no document: false, with no error text.
    if (!xml || xml->name != QLatin1String("w:document"))
        return false;
    const XmlNode* body = xml->child(QStringLiteral("w:body"));
    if (!body)
        return false;

    Document doc;
    m_part = main;
    m_rels = readRels(main);
    // Styles, theme and numbering are read before any text, since building the blocks reads the
    // tables they fill.
    readStyles();
    readTheme();
    readNumbering();
    m_doc = doc.body.get();
    m_body = m_doc;
    QTextOption option = m_doc->defaultTextOption();
    option.setTabStopDistance(twipsToLayout(m_defaultTabStop));
    m_doc->setDefaultTextOption(option);
    {
        // The document's default font is that of the default paragraph style over the document
        // defaults.
        ParaProps base = m_defaultPara;
        base.mark.merge(m_defaultRun);
        base.merge(styleParaChain(m_defaultParaStyle));
        QTextCharFormat f = charFormat(base.mark);
        m_doc->setDefaultFont(f.font());
    }
    // The page of each section, in order, for placing its anchored pictures.
    for (const auto& c : body->children)
        if (const XmlNode* pPr = c->name == QLatin1String("w:p") ? c->child(QStringLiteral("w:pPr")) : nullptr)
            if (const XmlNode* sect = pPr->child(QStringLiteral("w:sectPr")))
                m_sectionPages.append(sect);
    if (const XmlNode* sect = body->child(QStringLiteral("w:sectPr")))
        m_sectionPages.append(sect);
    // The first section's page applies until its break is met.
    useSectionPage(0);
    QTextCursor cursor(m_doc);
    bool first = true;
    // One edit: Qt lays a paragraph out again after every piece put into it, which grows with
    // the square of its length; it lays the text out once when the edit ends.
    cursor.beginEditBlock();
    readBlocks(body, cursor, first);
    cursor.endEditBlock();

    // Areas are read after the body: reading one switches the part being read.
    for (const XmlNode* sect : std::as_const(m_sectionEnds)) {
        // A section's continuous flag is read from the entry after it in m_sectionPages, that is,
        // from how the following section begins.
        Section& section = doc.sections.emplace_back();
        section.continuous = startsContinuously(doc.sections.size());
        // Each section inherits areas from the one before; the first inherits none.
        readSection(sect, section.page, section.titlePage, section.areas,
                    doc.sections.size() > 1 ? &doc.sections[doc.sections.size() - 2].areas : nullptr);
    }
    // The body's final sectPr gives the document's own page and areas, inheriting from the last
    // inner section.
    if (const XmlNode* sect = body->child(QStringLiteral("w:sectPr")))
        readSection(sect, doc.page, doc.titlePage, doc.areas, doc.sections.empty() ? nullptr : &doc.sections.back().areas);
    // Set when the last section begins on the page of the one before.
    doc.continuousStart = !doc.sections.empty() && startsContinuously(doc.sections.size());
    Q_UNUSED(types);
    // A part refused for its size fails the load only after everything was read, naming the first
    // such part.
    if (!m_pkg.oversized().isEmpty() && m_error.isEmpty())
        m_error = QStringLiteral("Die Datei enthält einen zu großen Bestandteil (") + m_pkg.oversized().constFirst()
                + QStringLiteral(", mehr als %1 MB) und wird nicht geöffnet.").arg(DocxPackage::MaxPartSize / (1024 * 1024));
    if (!m_error.isEmpty())
        return false;
    doc.unsupported = m_unsupported;
    // The package goes with the document, so saving can copy the parts that were never read.
    doc.package = m_pkg;
    out = std::move(doc);
    return true;
}

} // namespace

bool Reader::read(const QString& fileName, Document& out, QString* error)
{
    // Any failure to read the ZIP directory gives the generic message.
    DocxPackage pkg;
    if (!pkg.read(fileName)) {
        if (error)
            *error = QStringLiteral("Die Datei ist kein lesbares Word-Dokument (.docx).");
        return false;
    }
    return readPackage(std::move(pkg), out, error);
}

bool Reader::readPackage(DocxPackage package, Document& out, QString* error)
{
    // The package is held by value for the load and the Builder keeps only a reference to it; load
    // copies it into the document.
    Builder b(package);
    if (b.load(out))
        return true;
    if (error)
        *error = b.error().isEmpty() ? QStringLiteral("Die Datei ist kein lesbares Word-Dokument (.docx).") : b.error();
    return false;
}

} // namespace Docx
