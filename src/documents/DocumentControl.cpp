/*
 * Holds one Document (the body text, the header and footer areas, the sections that end before the
 * body's last part, and the page setup) and edits it through a selection cursor, a pending input
 * format and a remembered field. It loads and saves .docx files through Reader and Writer, lays
 * the body out in pages of the page setup, and paints those pages with leaders, rules, column
 * lines, borders, headers and footers. When the document has ended sections or several columns,
 * layoutSections builds a separate DocumentControl for each section, in which every page of
 * columns is a one-row table; page counts, page numbers and printing are passed on to those
 * layouts. Text added by appendText stays in one open edit block until a method that reads the
 * layout closes it. Changes to the body mark rows and sections dirty, and the next page query runs
 * the spacing and row-height passes and rebuilds the section layouts.
 */
#include "documents/DocumentControl.h"

#include "documents/docx/DocxReader.h"
#include "documents/docx/DocxWriter.h"
#include "documents/docx/XmlTree.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>
#include <cmath>

using namespace Docx;

namespace {

// A4 for metric countries, US Letter elsewhere.
void defaultPage(PageSetup& page, int language)
{
    // Starts from the PageSetup defaults; only the value 49 keeps their page size, and every other
    // value sets 12240 × 15840 twips, that is 8.5 × 11 inches at 1440 twips to the inch.
    page = PageSetup();
    if (language != 49) {
        page.width = 12240;
        page.height = 15840;
    }
}

int systemLanguage()
{
    // Only the metric measurement system gives 49; the other systems give 1, and defaultPage tests
    // nothing but whether the value is 49.
    return QLocale().measurementSystem() == QLocale::MetricSystem ? 49 : 1;
}

bool isBreak(QChar c)
{
    // CR, LF, form feed and U+2029 each end a paragraph in insertText. A vertical tab is not a
    // break here: insertText turns it into a line break inside the paragraph.
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\f') || c == QChar::ParagraphSeparator;
}

// The format comes by value, so the caller's own copy is left unchanged.
QTextBlockFormat continued(QTextBlockFormat bf)
{
    // A new paragraph keeps alignment, indents and tab stops, but neither the page break nor
    // the rule of the one before.
    bf.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
    bf.clearProperty(FrameStyle);
    bf.clearProperty(FrameLineWidth);
    return bf;
}

// Gives the device's next page the size of a page of the document (sections differ in size
// and orientation).
void fitPageSize(QPagedPaintDevice* device, const PageSetup& page)
{
    // Twips divided by 1440 give inches, e.g. 12240 → 8.5 in. ExactMatch keeps the size exactly as
    // given instead of taking the nearest standard size. The layout is always portrait, because a
    // landscape section is only a page whose width is larger than its height.
    const QPageSize size(QSizeF(page.width / 1440.0, page.height / 1440.0), QPageSize::Inch, QString(), QPageSize::ExactMatch);
    const QPageLayout now = device->pageLayout();
    // The layout is left alone when the page is already the right size, so a run of pages of the
    // same size does not set the same layout again for each one.
    if (now.pageSize().isEquivalentTo(size) && now.orientation() == QPageLayout::Portrait)
        return;
    device->setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

// The properties of a section as Word writes them at the paragraph that ends it.
QString sectionXml(const PageSetup& page, bool titlePage)
{
    // The placeholders fill the page size and the six margins in the order of the arg calls. The
    // orientation attribute is added only when the width is larger than the height. The gutter is
    // always written as 0. The columns element is appended only for two or more columns, and
    // titlePg is appended only when the first page has areas of its own.
    return QStringLiteral("<w:sectPr xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                          "<w:pgSz w:w=\"%1\" w:h=\"%2\"%3/><w:pgMar w:top=\"%4\" w:right=\"%5\" w:bottom=\"%6\" w:left=\"%7\" "
                          "w:header=\"%8\" w:footer=\"%9\" w:gutter=\"0\"/>")
               .arg(page.width)
               .arg(page.height)
               .arg(page.width > page.height ? QStringLiteral(" w:orient=\"landscape\"") : QString())
               .arg(page.top)
               .arg(page.right)
               .arg(page.bottom)
               .arg(page.left)
               .arg(page.header)
               .arg(page.footer)
         + (page.columns.count > 1 ? toXmlText(*columnsElement(page.columns)) : QString())
         + (titlePage ? QStringLiteral("<w:titlePg/>") : QString()) + QStringLiteral("</w:sectPr>");
}

} // namespace

// The language is taken from the locale before clear() runs, because clear's defaultPage chooses
// the page size from it.
DocumentControl::DocumentControl() : m_language(systemLanguage())
{
    clear();
}

DocumentControl::~DocumentControl() = default;

void DocumentControl::clear()
{
    // An open append block still belongs to the document that is about to be replaced, so it is
    // closed first.
    closeAppendBlock();
    m_doc = Document();
    defaultPage(m_doc.page, m_language);
    // Editing goes back to the main text, with an empty selection at its start and no pending font
    // choices.
    m_active = m_doc.body.get();
    m_areaCode = AreaMainText;
    m_sel = QTextCursor(m_active);
    m_inputFormat = QTextCharFormat();
    // None of the six load/save attributes counts as set any longer, so Save writes the page as it
    // is.
    for (int i = 0; i < 6; ++i) {
        m_attr[i] = 0;
        m_attrSet[i] = false;
    }
    m_fieldStart = -1;
    // The new body is a new QTextDocument, so its change signal must be connected again before any
    // edit marks rows or sections dirty.
    watchSections();
    applyPageLayout();
}

// Unlike clear(), adopt neither closes the append block nor resets the load/save attributes or the
// field; Load takes care of those after it.
void DocumentControl::adopt(Document&& doc)
{
    m_doc = std::move(doc);
    m_active = m_doc.body.get();
    m_areaCode = AreaMainText;
    m_sel = QTextCursor(m_active);
    m_inputFormat = QTextCharFormat();
    watchSections();
    // The first pass gives the areas their text width, so the spacing and row passes that follow
    // lay them out at the width they will be printed at.
    applyPageLayout();
    // Rows of header and footer tables take their heights before the text gives way to them.
    for (auto& area : m_doc.areas)
        if (area) {
            wordSpacing(area.get());
            fitRowHeights(area.get());
        }
    // The second pass sizes the body's top and bottom margins from the header and footer heights
    // those passes have just settled.
    applyPageLayout();
    // The new body has never had its spacing and row heights fitted, so the next page query runs
    // both passes on it.
    markRowsDirty();
}

// Returns 1 on success and 0 otherwise. Only whole .docx files at offset 0 are read; the reader
// leaves its message in m_lastError.
int DocumentControl::Load(const QString& fileName, int offset, int format, bool curSelection)
{
    if (format != FormatWord || offset != 0)
        return 0;
    closeAppendBlock();
    Document loaded;
    m_lastError.clear();
    if (!Reader::read(fileName, loaded, &m_lastError))
        return 0;
    if (!curSelection) {
        adopt(std::move(loaded));
        // After a full load the six attributes report the loaded page in Save's order (width,
        // height, left, top, right, bottom). They are marked unset, so Save does not write them
        // back unless a caller sets them again.
        const int values[6] = {m_doc.page.width, m_doc.page.height, m_doc.page.left, m_doc.page.top, m_doc.page.right, m_doc.page.bottom};
        for (int i = 0; i < 6; ++i) {
            m_attr[i] = values[i];
            m_attrSet[i] = false;
        }
        m_fieldStart = -1;
        return 1;
    }
    // Inserted at the selection: the text only; page and footers stay those of the document.
    // The file's own sections end where they ended in it; the text after its last one belongs
    // to the section it was inserted in.
    if (m_active == m_doc.body.get() && !loaded.sections.empty()) {
        // The inserted file's section indexes are moved past the document's own sections. For
        // example, with 2 sections already present, the file's section 0 becomes 2, and its
        // Section objects are appended in the same order. When text is inserted into a header or
        // footer, the file's sections are dropped.
        const int offset = int(m_doc.sections.size());
        for (QTextBlock b = loaded.body->begin(); b.isValid(); b = b.next()) {
            if (!b.blockFormat().hasProperty(SectionIndex))
                continue;
            QTextBlockFormat f;
            f.setProperty(SectionIndex, b.blockFormat().intProperty(SectionIndex) + offset);
            QTextCursor(b).mergeBlockFormat(f);
        }
        for (Section& s : loaded.sections)
            m_doc.sections.push_back(std::move(s));
        m_sectionsDirty = true;
    }
    // The work is done on a copy of the selection; the selected text is replaced by the file's
    // text.
    QTextCursor c = m_sel;
    c.removeSelectedText();
    const int pos = c.position();
    // A block of length 1 holds nothing but its paragraph end. The block format is kept so that a
    // page break before that paragraph survives the insertion.
    const bool emptyBlock = c.block().length() == 1;
    const QTextBlockFormat before = c.blockFormat();
    for (const QString& u : std::as_const(loaded.unsupported))
        if (!m_doc.unsupported.contains(u))
            m_doc.unsupported.append(u);
    copyImages(loaded.body.get(), m_active);
    const QTextBlockFormat firstFormat = loaded.body->firstBlock().blockFormat();
    const QTextCharFormat firstChar = loaded.body->firstBlock().charFormat();
    // insertFragment merges the file's first paragraph into the current one, which keeps its own
    // format. For that reason an empty target paragraph is given the file's first paragraph format
    // and text format afterwards.
    c.insertFragment(QTextDocumentFragment(loaded.body.get()));
    if (emptyBlock) {
        QTextCursor b(m_active);
        b.setPosition(pos);
        QTextBlockFormat f = firstFormat;
        // A page break that stood before the empty paragraph is kept, even when the file's first
        // paragraph had none.
        if (before.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        b.setBlockFormat(f);
        b.mergeBlockCharFormat(textOnly(firstChar));
    }
    // After insertFragment the cursor stands after the inserted text, so the selection ends up
    // collapsed there.
    m_sel = c;
    markRowsDirty(pos);
    return 1;
}

// Returns 1 on success and 0 otherwise; only a whole .docx document at offset 0 is written.
int DocumentControl::Save(const QString& fileName, int offset, int format, bool curSelection)
{
    if (format != FormatWord || offset != 0 || curSelection)
        return 0;
    closeAppendBlock();
    // Each attribute that was set to a value above 0 replaces its page field only while the file
    // is written; the page is restored afterwards. For example, with attribute 0 set to 12240, the
    // file gets that width while the document on screen keeps its own.
    const PageSetup kept = m_doc.page;
    int* fields[6] = {&m_doc.page.width, &m_doc.page.height, &m_doc.page.left, &m_doc.page.top, &m_doc.page.right, &m_doc.page.bottom};
    for (int i = 0; i < 6; ++i)
        if (m_attrSet[i] && m_attr[i] > 0)
            *fields[i] = m_attr[i];
    const bool ok = Writer::write(m_doc, fileName);
    m_doc.page = kept;
    return ok ? 1 : 0;
}

int DocumentControl::LoadSaveAttribute(int index) const
{
    // Indexes outside 0..5 read as 0.
    return index >= 0 && index < 6 ? m_attr[index] : 0;
}

void DocumentControl::setLoadSaveAttribute(int index, int value)
{
    if (index < 0 || index >= 6)
        return;
    // A value set here counts as set, so Save writes it when it is above 0.
    m_attr[index] = value;
    m_attrSet[index] = true;
}

// The options are ignored and the search is always case-sensitive. It runs in the active area from
// the start position, with a negative start read as 0. A match becomes the selection and its start
// is returned; an empty search text or no match returns -1.
int DocumentControl::Find(const QString& findWhat, int start, int options)
{
    Q_UNUSED(options);
    if (findWhat.isEmpty())
        return -1;
    closeAppendBlock();
    const QTextCursor found = m_active->find(findWhat, std::max(0, start), QTextDocument::FindCaseSensitively);
    if (found.isNull())
        return -1;
    m_sel = found;
    return found.selectionStart();
}

void DocumentControl::Select(int start, int length)
{
    closeAppendBlock();
    QTextCursor c(m_active);
    // Both ends are clamped to the text. A negative length leaves the anchor at the start and puts
    // the position before it, so the selection runs backwards.
    c.setPosition(std::clamp(start, 0, TextLength()));
    c.setPosition(std::clamp(start + length, 0, TextLength()), QTextCursor::KeepAnchor);
    m_sel = c;
}

QString DocumentControl::RawText(int start, int length) const
{
    closeAppendBlock();
    // With start ≤ 0 and a negative length the whole raw text is returned. Paragraph ends stay as
    // U+2029 here, unlike in Text().
    if (start <= 0 && length < 0)
        return m_active->toRawText();
    // Otherwise the range is [max(0,start), end) with end capped at the text length; e.g. start 5
    // and length 3 read positions 5, 6 and 7.
    const int end = length < 0 ? TextLength() : std::min(start + length, TextLength());
    QString text;
    text.reserve(std::max(0, end - start));
    for (int i = std::max(0, start); i < end; ++i)
        text.append(m_active->characterAt(i));
    return text;
}

void DocumentControl::FieldInsert(const QString& fieldText)
{
    QTextCharFormat f;
    if (m_sel.hasSelection()) {
        QTextCursor first(m_active);
        // A cursor's format is that of the character before it, so position start+1 gives the
        // format of the first selected character. The replacing field therefore looks like the
        // text it replaces.
        first.setPosition(m_sel.selectionStart() + 1);
        f = textOnly(first.charFormat());
    } else {
        f = insertFormatAt(m_sel.position());
    }
    m_sel.beginEditBlock();
    m_sel.removeSelectedText();
    // Only one field is remembered, as a start and a length. A new FieldInsert replaces the
    // record, and setFieldText works on exactly this range.
    m_fieldStart = m_sel.position();
    m_sel.insertText(fieldText, f);
    m_fieldLength = fieldText.size();
    m_sel.endEditBlock();
}

QString DocumentControl::FieldText() const
{
    // Without a field, the result is empty.
    if (m_fieldStart < 0)
        return {};
    QTextCursor c(m_active);
    c.setPosition(m_fieldStart);
    c.setPosition(m_fieldStart + m_fieldLength, QTextCursor::KeepAnchor);
    return c.selectedText();
}

void DocumentControl::setFieldText(const QString& text)
{
    if (m_fieldStart < 0)
        return;
    QTextCursor c(m_active);
    // The field's text format is taken from its first character. An empty field has no character,
    // so the insert format at its start is used instead.
    c.setPosition(m_fieldStart + (m_fieldLength > 0 ? 1 : 0));
    const QTextCharFormat f = textOnly(m_fieldLength > 0 ? c.charFormat() : insertFormatAt(m_fieldStart));
    c.setPosition(m_fieldStart);
    c.setPosition(m_fieldStart + m_fieldLength, QTextCursor::KeepAnchor);
    c.insertText(text, f);
    // The new length is stored so that the next call replaces exactly this text. The selection
    // ends after it.
    m_fieldLength = text.size();
    m_sel = c;
    markRowsDirty(m_fieldStart);
}

bool DocumentControl::ImageInsertAsChar(const QString& fileName, int textPos, int scaleX, int scaleY)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    QImage image;
    // Bytes that do not decode as an image insert nothing and return false, the same as a file
    // that cannot be opened.
    if (!image.loadFromData(bytes))
        return false;
    const QString name = addImage(m_active, bytes, QFileInfo(fileName).suffix().isEmpty() ? QStringLiteral("png") : QFileInfo(fileName).suffix());
    // Dots per meter × 0.0254 gives dots per inch; when the image records no resolution, 96 dpi is
    // assumed.
    const double dpiX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() * 0.0254 : 96.0;
    const double dpiY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() * 0.0254 : 96.0;
    // Pixels become twips at the image's dpi, scaled by a percentage. For example, 300 px at 96
    // dpi and scale 100 give 300 × 1440 / 96 = 4500 twips (3.125 in), and scale 50 gives 2250.
    const double wTw = image.width() * 1440.0 / dpiX * scaleX / 100.0;
    const double hTw = image.height() * 1440.0 / dpiY * scaleY / 100.0;
    QTextCursor c(m_active);
    // The image goes at the clamped text position of the active area, not at the selection, which
    // stays where it was.
    c.setPosition(std::clamp(textPos, 0, TextLength()));
    const int at = c.position();
    c.insertImage(imageFormat(name, wTw, hTw, insertFormatAt(at)));
    markRowsDirty(at);
    return true;
}

Area DocumentControl::areaFor(int code) const
{
    // Every code other than the three listed gives the default footer; HeaderFooterSelect passes
    // only the four valid codes.
    switch (code) {
    case AreaHeader: return Area::HeaderDefault;
    case AreaFirstHeader: return Area::HeaderFirst;
    case AreaFirstFooter: return Area::FooterFirst;
    default: return Area::FooterDefault;
    }
}

void DocumentControl::ensureArea(Area a)
{
    // Only a missing area is created. It starts empty, with the body's default font and text
    // options, so new header text matches the body.
    if (!m_doc.areas[int(a)]) {
        auto d = newTextDocument();
        d->setDefaultFont(m_doc.body->defaultFont());
        d->setDefaultTextOption(m_doc.body->defaultTextOption());
        m_doc.areas[int(a)] = std::move(d);
    }
}

void DocumentControl::HeaderFooterSelect(int area)
{
    closeAppendBlock();
    // Any other code returns to the main text and lays the page out again, because a header or
    // footer edited meanwhile may have changed in height.
    if (area != AreaHeader && area != AreaFirstHeader && area != AreaFooter && area != AreaFirstFooter) {
        m_active = m_doc.body.get();
        m_areaCode = AreaMainText;
        m_sel = QTextCursor(m_active);
        applyPageLayout();
        return;
    }
    // A document whose first page shows the same header and footer as the others gets a copy
    // for its first page, so that the first page's area and the area of the following pages
    // can be changed apart without changing how the document looks.
    if (!m_doc.titlePage) {
        // The first-page areas are overwritten with copies of the default ones, or dropped when
        // there is no default one. They were not shown before, because applyPageLayout hides
        // first-page areas while titlePage is false. This happens once; afterwards titlePage stays
        // true.
        for (auto [def, first] : {std::pair{Area::FooterDefault, Area::FooterFirst}, std::pair{Area::HeaderDefault, Area::HeaderFirst}}) {
            if (m_doc.areas[int(def)]) {
                m_doc.areas[int(first)] = cloneText(m_doc.areas[int(def)].get());
            } else {
                m_doc.areas[int(first)].reset();
            }
        }
        m_doc.titlePage = true;
    }
    // The selection starts at the beginning of the chosen area. The page is not laid out again
    // until Refresh or a page setter runs.
    const Area a = areaFor(area);
    ensureArea(a);
    m_active = m_doc.areas[int(a)].get();
    m_areaCode = area;
    m_sel = QTextCursor(m_active);
}

void DocumentControl::Refresh()
{
    applyPageLayout();
}

QString DocumentControl::Text() const
{
    // Paragraph ends become LF. Other raw characters, such as the marks at table edges, are passed
    // through as they are.
    QString t = m_active->toRawText();
    for (QChar& c : t)
        if (c == QChar::ParagraphSeparator)
            c = QLatin1Char('\n');
    return t;
}

int DocumentControl::TextLength() const
{
    // characterCount includes the final paragraph end, which no cursor can pass, so an empty area
    // has length 0.
    return m_active->characterCount() - 1;
}

void DocumentControl::setText(const QString& text)
{
    QTextCursor c(m_active);
    c.select(QTextCursor::Document);
    // The format is read at position 0 before the old text goes, so the new text looks like the
    // old text's start. The bold range 0..0 makes none of it bold.
    const QTextCharFormat f = insertFormatAt(0);
    c.removeSelectedText();
    insertText(c, text, f, 0, 0);
    m_sel = c;
}

int DocumentControl::SelStart() const
{
    return m_sel.selectionStart();
}

void DocumentControl::setSelStart(int pos)
{
    // Setting the start collapses the selection to a clamped position.
    m_sel.setPosition(std::clamp(pos, 0, TextLength()));
}

int DocumentControl::SelLength() const
{
    return m_sel.selectionEnd() - m_sel.selectionStart();
}

void DocumentControl::setSelLength(int len)
{
    // The start is kept as the anchor; e.g. start 10 and length 5 select 10..15, clamped to the
    // text. A negative length selects backwards.
    const int start = m_sel.selectionStart();
    m_sel.setPosition(start);
    m_sel.setPosition(std::clamp(start + len, 0, TextLength()), QTextCursor::KeepAnchor);
}

QString DocumentControl::SelText() const
{
    // selectedText marks paragraph ends with U+2029; they are returned as LF.
    QString t = m_sel.selectedText();
    for (QChar& c : t)
        if (c == QChar::ParagraphSeparator)
            c = QLatin1Char('\n');
    return t;
}

void DocumentControl::setSelText(const QString& text)
{
    QTextCharFormat f;
    if (m_sel.hasSelection()) {
        // What replaces a selection looks like the text it replaces.
        QTextCursor first(m_active);
        first.setPosition(m_sel.selectionStart() + 1);
        f = textOnly(first.charFormat());
    } else {
        f = insertFormatAt(m_sel.position());
    }
    // Removing and inserting form one edit block, so undo treats the replacement as one step.
    m_sel.beginEditBlock();
    m_sel.removeSelectedText();
    insertText(m_sel, text, f, 0, 0);
    m_sel.endEditBlock();
}

QTextCharFormat DocumentControl::insertFormatAt(int pos) const
{
    QTextCursor c(m_active);
    c.setPosition(std::clamp(pos, 0, TextLength()));
    // In an empty paragraph or at a paragraph's start, the paragraph mark's own format is used;
    // elsewhere the format of the character before the position. Field and checkbox properties are
    // removed so that typed text never becomes part of a field or box, and the pending input
    // format is merged last so the caller's font choices win.
    QTextCharFormat f = textOnly(c.block().length() == 1 || c.atBlockStart() ? c.block().charFormat() : c.charFormat());
    f.clearProperty(FieldKind);
    f.clearProperty(CheckBoxKind);
    f.clearProperty(CheckBoxChecked);
    f.merge(m_inputFormat);
    return f;
}

// The bold range [boldFrom, boldTo) counts indexes into text, and the runs are split wherever
// boldness changes. For example, "Name:\tX" with 0..5 gives a bold "Name:" and a plain "\tX".
void DocumentControl::insertText(QTextCursor& c, const QString& text, const QTextCharFormat& base, int boldFrom, int boldTo)
{
    QTextCharFormat bold = base;
    bold.setFontWeight(QFont::Bold);
    int i = 0;
    const int n = text.size();
    while (i < n) {
        const QChar ch = text[i];
        if (isBreak(ch)) {
            const bool page = ch == QLatin1Char('\f');
            // CR LF counts as one break, so Windows line ends do not produce empty paragraphs.
            if (ch == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            ++i;
            // An empty paragraph that is ended here takes the base format on its mark, so an empty
            // line keeps the font size of the text around it.
            if (c.block().length() == 1)
                c.mergeBlockCharFormat(base);
            // The new paragraph keeps alignment, indents and tabs. A form feed adds a page break
            // before it.
            QTextBlockFormat bf = continued(c.blockFormat());
            if (page)
                bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            c.insertBlock(bf, base);
            continue;
        }
        int j = i;
        const bool isBold = i >= boldFrom && i < boldTo;
        while (j < n && !isBreak(text[j]) && (j >= boldFrom && j < boldTo) == isBold)
            ++j;
        QString piece = text.mid(i, j - i);
        piece.replace(QLatin1Char('\v'), QChar::LineSeparator);
        c.insertText(piece, isBold ? bold : base);
        i = j;
    }
}

void DocumentControl::openAppendBlock()
{
    // Consecutive appendText calls share one edit block until some method reads the layout and
    // closes it.
    if (!m_appendBlock.isNull())
        return;
    m_appendBlock = QTextCursor(m_active);
    m_appendBlock.beginEditBlock();
}

void DocumentControl::closeAppendBlock() const
{
    if (m_appendBlock.isNull())
        return;
    // The member is cleared before the block is ended, so a call reached while it ends finds no
    // block open.
    QTextCursor open = m_appendBlock;
    m_appendBlock = QTextCursor();
    open.endEditBlock();
}

// Appends text at the end of the active area, whatever the selection, and returns the position
// where the text begins. The size applies to all of it, and the weight is normal except for
// boldLength characters from boldFrom. For example, ("Total: 5", 10, 0, 6) gives a bold 10-pt
// "Total:" followed by plain text.
int DocumentControl::appendText(const QString& text, int fontSize, int boldFrom, int boldLength)
{
    openAppendBlock();
    QTextCursor c(m_active);
    c.movePosition(QTextCursor::End);
    const int start = c.position();
    QTextCharFormat base = insertFormatAt(start);
    base.setFontPointSize(fontSize);
    base.setFontWeight(QFont::Normal);
    // An empty last paragraph takes the base format on its mark before the text goes in.
    if (c.block().length() == 1)
        c.mergeBlockCharFormat(base);
    insertText(c, text, base, boldFrom, boldLength > 0 ? boldFrom + boldLength : boldFrom);
    m_sel = c;
    return start;
}

QString DocumentControl::FontName() const
{
    // A font chosen but not yet typed wins; otherwise the font at the selection start is reported.
    // FontSize and FontBold follow the same order.
    if (m_inputFormat.hasProperty(QTextFormat::FontFamilies))
        return m_inputFormat.fontFamilies().toStringList().value(0);
    return insertFormatAt(m_sel.selectionStart()).font().family();
}

void DocumentControl::setFontName(const QString& family)
{
    // The choice always goes into the pending input format. It changes selected text only when
    // m_formatSelection is on and there is a selection.
    m_inputFormat.setFontFamilies({family});
    if (m_formatSelection && m_sel.hasSelection()) {
        QTextCharFormat f;
        f.setFontFamilies({family});
        m_sel.mergeCharFormat(f);
    }
}

int DocumentControl::FontSize() const
{
    if (m_inputFormat.hasProperty(QTextFormat::FontPointSize))
        return qRound(m_inputFormat.fontPointSize());
    return qRound(insertFormatAt(m_sel.selectionStart()).font().pointSizeF());
}

void DocumentControl::setFontSize(int points)
{
    m_inputFormat.setFontPointSize(points);
    if (m_formatSelection && m_sel.hasSelection()) {
        QTextCharFormat f;
        f.setFontPointSize(points);
        m_sel.mergeCharFormat(f);
    }
}

int DocumentControl::FontBold() const
{
    // Weights from DemiBold up count as bold, so a semibold run reports 1.
    if (m_inputFormat.hasProperty(QTextFormat::FontWeight))
        return m_inputFormat.fontWeight() >= QFont::DemiBold ? 1 : 0;
    return insertFormatAt(m_sel.selectionStart()).fontWeight() >= QFont::DemiBold ? 1 : 0;
}

void DocumentControl::setFontBold(int bold)
{
    const int weight = bold ? QFont::Bold : QFont::Normal;
    m_inputFormat.setFontWeight(weight);
    if (m_formatSelection && m_sel.hasSelection()) {
        QTextCharFormat f;
        f.setFontWeight(weight);
        m_sel.mergeCharFormat(f);
    }
}

int DocumentControl::Alignment() const
{
    // Codes: 0 left, 1 right, 2 centered, 3 justified. Anything else, including no alignment at
    // all, reads as 0.
    const Qt::Alignment a = m_sel.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignRight)
        return 1;
    if (a & Qt::AlignHCenter)
        return 2;
    if (a & Qt::AlignJustify)
        return 3;
    return 0;
}

void DocumentControl::setAlignment(int alignment)
{
    QTextBlockFormat f;
    const Qt::Alignment map[4] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignJustify};
    // The code is clamped to 0..3. AlignAbsolute keeps left and right from being mirrored in
    // right-to-left text.
    f.setAlignment(map[std::clamp(alignment, 0, 3)] | Qt::AlignAbsolute);
    m_sel.mergeBlockFormat(f);
}

int DocumentControl::FrameStyle() const
{
    // The frame bits of the selection's paragraph, read by drawRules; 0 means no rules.
    return m_sel.blockFormat().intProperty(Docx::FrameStyle);
}

void DocumentControl::setFrameStyle(int style)
{
    QTextBlockFormat f;
    f.setProperty(Docx::FrameStyle, style);
    // The line width counts eighths of a point, so 4 is a half-point line, as drawRules computes
    // it.
    f.setProperty(FrameLineWidth, 4);
    m_sel.mergeBlockFormat(f);
}

// Each page setter lays the page out again at once, so body margins and the areas' text widths
// follow the change.
void DocumentControl::setPageWidth(int twips) { m_doc.page.width = twips; applyPageLayout(); }
void DocumentControl::setPageHeight(int twips) { m_doc.page.height = twips; applyPageLayout(); }
void DocumentControl::setPageMarginL(int twips) { m_doc.page.left = twips; applyPageLayout(); }
void DocumentControl::setPageMarginT(int twips) { m_doc.page.top = twips; applyPageLayout(); }
void DocumentControl::setPageMarginR(int twips) { m_doc.page.right = twips; applyPageLayout(); }
void DocumentControl::setPageMarginB(int twips) { m_doc.page.bottom = twips; applyPageLayout(); }

double DocumentControl::pageHeightPx() const
{
    // The page height in layout units: the body is one continuous layout, and dividing y by this
    // value gives the page index.
    return twipsToLayout(m_doc.page.height);
}

void DocumentControl::applyPageLayout()
{
    closeAppendBlock();
    // A section laid out on its own takes its headers, footers and page from here.
    if (m_lastLayout)
        m_sectionsDirty = true;
    const PageSetup& p = m_doc.page;
    const double width = twipsToLayout(p.width);
    const double textWidth = std::max(1.0, width - twipsToLayout(p.left) - twipsToLayout(p.right));
    // Like Word, the text gives way to a header or footer that reaches into it.
    double top = twipsToLayout(p.top);
    double bottom = twipsToLayout(p.bottom);
    for (int i = 0; i < AreaCount; ++i) {
        QTextDocument* a = m_doc.areas[i].get();
        if (!a)
            continue;
        a->setTextWidth(textWidth);
        const double h = a->size().height();
        const bool footer = Area(i) == Area::FooterDefault || Area(i) == Area::FooterFirst;
        // First-page areas count only when the first page has areas of its own; empty areas never
        // push the text.
        const bool shown = (Area(i) != Area::FooterFirst && Area(i) != Area::HeaderFirst) || m_doc.titlePage;
        if (!shown || a->isEmpty())
            continue;
        if (footer)
            bottom = std::max(bottom, twipsToLayout(p.footer) + h);
        else
            top = std::max(top, twipsToLayout(p.header) + h);
    }
    QTextDocument* body = m_doc.body.get();
    body->setPageSize(QSizeF(width, twipsToLayout(p.height)));
    QTextFrameFormat ff = body->rootFrame()->frameFormat();
    // The frame format is set only when a margin has changed, because setting it makes the whole
    // body lay out again.
    if (ff.leftMargin() != twipsToLayout(p.left) || ff.rightMargin() != twipsToLayout(p.right) || ff.topMargin() != top || ff.bottomMargin() != bottom) {
        ff.setLeftMargin(twipsToLayout(p.left));
        ff.setRightMargin(twipsToLayout(p.right));
        ff.setTopMargin(top);
        ff.setBottomMargin(bottom);
        ff.setBorder(0);
        ff.setPadding(0);
        body->rootFrame()->setFrameFormat(ff);
    }
}

void DocumentControl::markRowsDirty(int from)
{
    // A change outside the main text (a header being filled) is not placed in it: all of it.
    if (m_active != m_doc.body.get())
        from = 0;
    // The smallest position since the last fitting is kept; e.g. marks at 500 and then 200 leave
    // 200.
    m_rowsDirtyFrom = m_rowsDirty ? std::min(m_rowsDirtyFrom, from) : from;
    m_rowsDirty = true;
}

void DocumentControl::fitRows() const
{
    if (!m_rowsDirty)
        return;
    // Lists ask for the page after every entry: only what changed since is laid out again.
    wordSpacing(m_doc.body.get(), m_rowsDirtyFrom);
    fitRowHeights(m_doc.body.get(), m_rowsDirtyFrom);
    // The passes change formats themselves; what they leave is laid out.
    m_rowsDirty = false;
}

int DocumentControl::CurrentPages() const
{
    closeAppendBlock();
    fitRows();
    // A plain document counts the body's own pages, at least 1.
    if (!composed())
        return std::max(1, m_doc.body->pageCount());
    layoutSections();
    // Otherwise, the pages of the sections before are added to those of the last part. For
    // example, sections of 3 and 2 pages and a body of 9 pages whose last part begins at page
    // index 6 give 5 + 3 = 8.
    if (m_lastLayout)
        return m_sectionPagesBefore + m_lastLayout->CurrentPages();
    return m_sectionPagesBefore + std::max(1, m_doc.body->pageCount() - lastSectionFirstPage());
}

QList<int> DocumentControl::CurrentInputPosition() const
{
    // In a header or footer the position is always {1, 1, 1}: page, line on the page, column.
    if (m_active != m_doc.body.get())
        return {1, 1, 1};
    return inputPositionAt(m_sel.position());
}

QList<int> DocumentControl::inputPositionAt(int pos) const
{
    closeAppendBlock();
    fitRows();
    int pagesBefore = 0;
    int local = pos;
    // A position inside a section's own layout is looked up there, and the pages before that
    // section are added.
    if (const DocumentControl* section = sectionLayoutAt(pos, &pagesBefore, &local)) {
        QList<int> at = section->inputPositionAt(local);
        at[0] += pagesBefore;
        return at;
    }
    QAbstractTextDocumentLayout* layout = m_doc.body->documentLayout();
    QTextBlock block = m_doc.body->findBlock(pos);
    if (!block.isValid())
        return {1, 1, 1};
    const QRectF rect = layout->blockBoundingRect(block);
    const QTextLayout* tl = block.layout();
    const int rel = pos - block.position();
    QTextLine line = tl->lineForTextPosition(rel);
    // A position after the last line, such as a paragraph's end, counts on the last line.
    if (!line.isValid() && tl->lineCount() > 0)
        line = tl->lineAt(tl->lineCount() - 1);
    const double pageH = pageHeightPx();
    const double y = rect.y() + (line.isValid() ? line.y() : 0);
    const int page = int(std::floor(y / pageH));
    // The column is the 1-based offset of the position within its line.
    const int column = line.isValid() ? rel - line.textStart() + 1 : 1;
    // Lines of this page up to the input position, counted back block by block.
    int count = 0;
    // Lines are counted back from the input line while they lie on the same page. The count stops
    // at the first line on an earlier page, or at a block that starts above the page.
    for (QTextBlock b = block; b.isValid(); b = b.previous()) {
        const QRectF r = b == block ? rect : layout->blockBoundingRect(b);
        const QTextLayout* l = b.layout();
        const int last = b == block ? (line.isValid() ? line.lineNumber() : 0) : l->lineCount() - 1;
        bool left = false;
        for (int i = last; i >= 0; --i) {
            const double ly = r.y() + l->lineAt(i).y();
            if (int(std::floor(ly / pageH)) < page) {
                left = true;
                break;
            }
            ++count;
        }
        if (left || r.y() < page * pageH)
            break;
    }
    int shownPage = page + 1;
    if (!m_doc.sections.empty()) {
        layoutSections();
        // Body pages before the last part are replaced by the pages of the earlier section
        // layouts, so numbering continues across sections.
        if (m_lastSectionStart >= 0 && pos >= m_lastSectionStart)
            shownPage += m_sectionPagesBefore - lastSectionFirstPage();
    }
    return {shownPage, std::max(1, count), column};
}

namespace {

// Qt jumps over a tab but draws nothing in it; Word fills the space before a stop with its
// leader (the dotted "Name ........" line of a form). Painted in layout units, so that the
// device's resolution plays no part.
void drawLeaders(QPainter* p, const QTextBlock& b, const QRectF& r, double top = -1e12, double bottom = 1e12)
{
    const QTextBlockFormat bf = b.blockFormat();
    // One leader character per tab stop, in the order of tabPositions: '.' dots, '-' dashes, a
    // space nothing, and any other character a solid line.
    const QString leaders = bf.stringProperty(TabLeaders);
    const QList<QTextOption::Tab> tabs = bf.tabPositions();
    const QString text = b.text();
    const QTextLayout* l = b.layout();
    // Only the lines between top and bottom: a paragraph may run over many pages.
    for (int n = 0; n < l->lineCount(); ++n) {
        const QTextLine line = l->lineAt(n);
        // Lines outside [top, bottom] are skipped, so only the part of the paragraph on the page
        // being drawn is painted.
        if (r.y() + line.y() + line.height() < top || r.y() + line.y() > bottom)
            continue;
        for (int i = line.textStart(); i < std::min<int>(text.size(), line.textStart() + line.textLength()); ++i) {
            if (text.at(i) != QLatin1Char('\t'))
                continue;
            const double x0 = line.cursorToX(i);
            const double x1 = line.cursorToX(i + 1);
            // Tabs narrower than 2 layout units get no leader.
            if (x1 - x0 < 2)
                continue;
            // The stop the tab went to: the first one beyond where it started (stops count from
            // the paragraph's indent).
            int stop = -1;
            for (int k = 0; k < tabs.size(); ++k)
                if (bf.leftMargin() + tabs.at(k).position > x0 + 0.5) {
                    stop = k;
                    break;
                }
            const QChar leader = stop >= 0 && stop < leaders.size() ? leaders.at(stop) : QLatin1Char(' ');
            if (leader == QLatin1Char(' '))
                continue;
            QTextCursor at(b);
            // The cursor stands after the tab, so its format is that of the tab itself, and the
            // leader is sized from the tab's font.
            at.setPosition(b.position() + i + 1);
            const QFont font = at.charFormat().font();
            // One em in layout units is the point size × layoutDpi / 72; with no point size, 13 is
            // used.
            const double em = font.pointSizeF() > 0 ? font.pointSizeF() * layoutDpi() / 72.0 : 13.0;
            const double baseline = r.y() + line.y() + line.ascent();
            // The leader stops a tenth of an em short of both ends of the tab.
            const double start = r.x() + x0 + em * 0.1;
            const double end = r.x() + x1 - em * 0.1;
            p->save();
            p->setPen(Qt::NoPen);
            p->setBrush(Qt::black);
            if (leader == QLatin1Char('.')) {
                // Dots are 0.08 em wide (at least 0.6) and repeat every 0.28 em; for an em of 16
                // units that is a 1.28-unit dot every 4.48 units.
                const double step = em * 0.28;
                const double dot = std::max(0.6, em * 0.08);
                // Aligned from the stop backwards, as Word does: the dots meet the text after it.
                for (double x = end - dot; x >= start; x -= step)
                    p->drawRect(QRectF(x, baseline - dot, dot, dot));
            } else if (leader == QLatin1Char('-')) {
                const double step = em * 0.5;
                const double dash = em * 0.3;
                const double y = baseline - em * 0.3;
                for (double x = end - dash; x >= start; x -= step)
                    p->drawRect(QRectF(x, y, dash, std::max(0.6, em * 0.06)));
            } else {
                // Any other leader is a single solid bar just below the baseline, 0.06 em thick
                // (at least 0.6).
                p->drawRect(QRectF(start, baseline + em * 0.08, end - start, std::max(0.6, em * 0.06)));
            }
            p->restore();
        }
    }
}

// The paragraph in which the text at height y of a paginated document begins: the last one
// that starts at or above y, found by halving over the paragraphs (testing lines from the top
// costs as much as the list is long, on every page). The paragraphs of a table row do not
// follow each other downwards (each cell starts at the row's top), so one in a table stands
// for the start of its row.
QTextBlock firstBlockAt(const QTextDocument* doc, double y)
{
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    int found = 0;
    // The search assumes that block tops never decrease. If y lies above every block, found stays
    // 0 and the first block is returned.
    for (int lo = 0, hi = doc->blockCount() - 1; lo <= hi;) {
        const int mid = lo + (hi - lo) / 2;
        if (layout->blockBoundingRect(doc->findBlockByNumber(mid)).top() <= y) {
            found = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    const QTextBlock b = doc->findBlockByNumber(found);
    QTextTable* outer = nullptr;
    // Walking up from the block's frame keeps the last table met, which is the outermost one.
    for (QTextFrame* f = doc->frameAt(b.position()); f && f != doc->rootFrame(); f = f->parentFrame())
        if (auto* t = qobject_cast<QTextTable*>(f))
            outer = t;
    if (!outer)
        return b;
    // The result is the first block of the first cell of that table's row.
    return doc->findBlock(outer->cellAt(outer->cellAt(b.position()).row(), 0).firstPosition());
}

} // namespace

void DocumentControl::drawRules(QPainter* p, int page) const
{
    QAbstractTextDocumentLayout* layout = m_doc.body->documentLayout();
    const double pageH = pageHeightPx();
    // The page is a 0-based index into the body's continuous layout; the strip [top, bottom] is
    // that page.
    const double top = page * pageH;
    const double bottom = top + pageH;
    // 20 twips is one point; half of it is the space between the text and a rule when the
    // paragraph gives no distance of its own.
    const double gap = twipsToLayout(20);
    // Start at the first paragraph of the page rather than at the top of a long list.
    QTextBlock b = firstBlockAt(m_doc.body.get(), top);
    // A rule of the paragraph that ends at the top of the page belongs to it as well.
    if (b.previous().isValid())
        b = b.previous();
    for (; b.isValid(); b = b.next()) {
        const QRectF r = layout->blockBoundingRect(b);
        if (r.top() > bottom)
            break;
        const QTextBlockFormat bf = b.blockFormat();
        if (r.bottom() < top || r.top() > bottom)
            continue;
        if (bf.hasProperty(TabLeaders))
            drawLeaders(p, b, r, top, bottom);
        const int frame = bf.intProperty(Docx::FrameStyle);
        if (!frame)
            continue;
        const QTextLayout* l = b.layout();
        if (l->lineCount() == 0)
            continue;
        const QTextLine first = l->lineAt(0);
        const QTextLine last = l->lineAt(l->lineCount() - 1);
        // The rule runs from the paragraph's left margin to the end of its first line's width,
        // which is the full text width.
        const double x0 = r.x() + bf.leftMargin();
        const double x1 = r.x() + first.x() + first.width();
        // The width counts eighths of a point, 4 when unset, converted to layout units.
        const double w = (bf.hasProperty(FrameLineWidth) ? bf.intProperty(FrameLineWidth) : 4) / 8.0 * layoutDpi() / 72.0;
        // A paragraph from a file has room for its lines at their distance from the text.
        const double away = bf.hasProperty(FrameSpace) ? twipsToLayout(bf.intProperty(FrameSpace) * 20) + w / 2 : -1;
        const double y0 = r.y() + first.y() - (away >= 0 ? away : gap / 2);
        // Without a distance, the lower rule is kept inside the paragraph's own box, so it never
        // overlaps the paragraph below.
        const double y1 = away >= 0 ? r.y() + last.y() + last.height() + away : std::min(r.y() + last.y() + last.height() + gap / 2, r.bottom());
        QPen pen(Qt::black, w);
        pen.setCapStyle(Qt::FlatCap);
        p->setPen(pen);
        if (frame & FrameBottom)
            p->drawLine(QPointF(x0, y1), QPointF(x1, y1));
        if (frame & FrameTop)
            p->drawLine(QPointF(x0, y0), QPointF(x1, y0));
        if (frame & FrameLeft)
            p->drawLine(QPointF(x0, y0), QPointF(x0, y1));
        if (frame & FrameRight)
            p->drawLine(QPointF(x1, y0), QPointF(x1, y1));
    }
}

void DocumentControl::drawArea(QPainter* p, Area area, double y, bool fromBottom, int page, int pages) const
{
    QTextDocument* source = m_doc.areas[int(area)].get();
    if (!source || source->isEmpty())
        return;
    std::unique_ptr<QTextDocument> filled;
    QTextDocument* doc = source;
    // Page numbers are filled in per page, in a copy.
    bool hasFields = false;
    // When no fragment carries a field, the area is drawn as it is, without a copy.
    for (QTextBlock b = source->begin(); b.isValid() && !hasFields; b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().intProperty(FieldKind)) {
                hasFields = true;
                break;
            }
    if (hasFields) {
        filled.reset(source->clone());
        copyImages(source, filled.get());
        for (QTextBlock b = filled->begin(); b.isValid(); b = b.next()) {
            QList<std::pair<QTextFragment, int>> fields;
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (const int k = it.fragment().charFormat().intProperty(FieldKind))
                    fields.append({it.fragment(), k});
            // Fields are replaced from last to first, so the positions of those still to be
            // replaced do not shift. FieldPage gets the page number; every other kind gets the
            // page count.
            for (int i = fields.size() - 1; i >= 0; --i) {
                QTextCursor c(filled.get());
                c.setPosition(fields[i].first.position());
                c.setPosition(fields[i].first.position() + fields[i].first.length(), QTextCursor::KeepAnchor);
                c.insertText(QString::number(fields[i].second == FieldPage ? page : pages), fields[i].first.charFormat());
            }
        }
        // The clone keeps the source's text width, so it wraps exactly like the area laid out by
        // applyPageLayout.
        filled->setTextWidth(source->textWidth());
        doc = filled.get();
    }
    const double h = doc->size().height();
    p->save();
    // A header is drawn down from y; a footer (fromBottom) is drawn so that its bottom lies at y.
    p->translate(twipsToLayout(m_doc.page.left), fromBottom ? y - h : y);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    doc->documentLayout()->draw(p, ctx);
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        if (b.blockFormat().hasProperty(TabLeaders))
            drawLeaders(p, b, doc->documentLayout()->blockBoundingRect(b));
    p->restore();
}

void DocumentControl::PrintPage(int pageNumber)
{
    // Printing needs an active painter set by printPages; without one, and for pages outside
    // 1..CurrentPages, nothing is drawn.
    QPainter* p = m_printDevice;
    if (!p || !p->isActive())
        return;
    const int pages = CurrentPages();
    if (pageNumber < 1 || pageNumber > pages)
        return;
    int local = pageNumber;
    if (const DocumentControl* section = sectionLayoutOf(pageNumber, &local); section != this) {
        auto* own = const_cast<DocumentControl*>(section);
        own->m_printDevice = p;
        own->m_printZoom = m_printZoom;
        // The section prints its own local page, but it numbers the page as the whole document
        // does. For example, page 5 that is that section's page 2 gets an offset of 3 more. The
        // device is taken away again afterwards.
        own->m_pageNumberOffset = m_pageNumberOffset + pageNumber - local;
        own->m_shownPages = m_shownPages > 0 ? m_shownPages : pages;
        own->PrintPage(local);
        own->m_printDevice = nullptr;
        return;
    }
    // In the body's layout the last section starts on a page of its own.
    const int firstIndex = m_doc.sections.empty() ? 0 : lastSectionFirstPage();
    // The index is the body page to draw: the local page, moved past the body pages that belong to
    // the sections before.
    const int index = local - 1 + firstIndex;
    const double deviceDpi = p->device()->logicalDpiX();
    // The layout is scaled to device pixels at the zoom; e.g. a 1200-dpi PDF at 100% scales by
    // 1200 / layoutDpi.
    const double scale = m_printZoom / 100.0 * deviceDpi / layoutDpi();
    const double w = twipsToLayout(m_doc.page.width);
    const double h = pageHeightPx();
    p->save();
    p->scale(scale, scale);
    p->setClipRect(QRectF(0, 0, w, h), Qt::IntersectClip);
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setRenderHint(QPainter::TextAntialiasing, true);
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);

    p->save();
    // The page's strip of the continuous body is moved to the origin, and the clip keeps only that
    // strip.
    p->translate(0, -index * h);
    QAbstractTextDocumentLayout::PaintContext ctx;
    // Documents are printed black on white whatever colours the desktop uses.
    ctx.palette.setColor(QPalette::Text, Qt::black);
    ctx.palette.setColor(QPalette::WindowText, Qt::black);
    ctx.palette.setColor(QPalette::Base, Qt::white);
    ctx.clip = QRectF(0, index * h, w, h);
    m_doc.body->documentLayout()->draw(p, ctx);
    drawRules(p, index);
    drawColumnLines(p, index);
    p->restore();
    // The border and the areas are drawn in page coordinates, outside the translation.
    drawPageBorder(p);

    // The first-page areas are used only on this layout's first page, and only when the first page
    // has areas of its own.
    const bool first = index == firstIndex && m_doc.titlePage;
    const int shown = pageNumber + m_pageNumberOffset;
    const int shownPages = m_shownPages > 0 ? m_shownPages : pages;
    drawArea(p, first ? Area::HeaderFirst : Area::HeaderDefault, twipsToLayout(m_doc.page.header), false, shown, shownPages);
    drawArea(p, first ? Area::FooterFirst : Area::FooterDefault, h - twipsToLayout(m_doc.page.footer), true, shown, shownPages);
    p->restore();
}

void DocumentControl::drawColumnLines(QPainter* p, int page) const
{
    const QTextDocument* body = m_doc.body.get();
    QAbstractTextDocumentLayout* layout = body->documentLayout();
    const double pageH = pageHeightPx();
    const QTextFrameFormat ff = body->rootFrame()->frameFormat();
    const double top = page * pageH + ff.topMargin();
    const double bottom = (page + 1) * pageH - ff.bottomMargin();
    for (QTextFrame* frame : body->rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table || !table->format().boolProperty(ColumnSeparator))
            continue;
        const QRectF box = layout->frameBoundingRect(table);
        if (box.bottom() < top || box.top() > bottom)
            continue;
        const QList<QTextLength> widths = table->format().columnWidthConstraints();
        for (int r = 0; r < table->rows(); ++r) {
            // From the top of the columns down to the end of the longest.
            double y0 = 1e12;
            double y1 = -1e12;
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                y0 = std::min(y0, layout->blockBoundingRect(cell.firstCursorPosition().block()).top());
                y1 = std::max(y1, layout->blockBoundingRect(cell.lastCursorPosition().block()).bottom());
            }
            y0 = std::max(y0, top);
            y1 = std::min(y1, bottom);
            if (y1 <= y0)
                continue;
            double x = box.left();
            p->save();
            QPen pen(Qt::black, twipsToLayout(10));
            pen.setCapStyle(Qt::FlatCap);
            p->setPen(pen);
            for (int c = 0; c + 1 < table->columns() && c < widths.size(); ++c) {
                const QTextTableCellFormat cf = table->cellAt(r, c).format().toTableCellFormat();
                x += widths.at(c).rawValue();
                const double line = x - cf.rightPadding() / 2;
                p->drawLine(QPointF(line, y0), QPointF(line, y1));
            }
            p->restore();
        }
    }
}

void DocumentControl::drawPageBorder(QPainter* p) const
{
    const PageSetup& page = m_doc.page;
    // Around the text area at the given points from it, or at them from the page's edge.
    const double pt = twipsToLayout(20);
    // From the page, the box is the page's edge moved inwards by each border's space. From the
    // text, it is the text area moved outwards. The border indexes are top 0, left 1, bottom 2,
    // right 3, and the spaces are in points.
    QRectF box = page.bordersFromPage ? QRectF(0, 0, twipsToLayout(page.width), twipsToLayout(page.height))
                                      : QRectF(twipsToLayout(page.left), twipsToLayout(page.top), twipsToLayout(page.width - page.left - page.right),
                                               twipsToLayout(page.height - page.top - page.bottom));
    const double sign = page.bordersFromPage ? 1 : -1;
    const PageBorderLine* b = page.borders;
    box.adjust(sign * b[1].space * pt, sign * b[0].space * pt, -sign * b[3].space * pt, -sign * b[2].space * pt);
    for (int i = 0; i < 4; ++i) {
        if (b[i].eighths <= 0)
            continue;
        const double width = b[i].eighths / 8.0 * pt;
        // The color is stored as hex digits without '#'; when it is empty, black is used.
        QPen pen(b[i].color.isEmpty() ? QColor(Qt::black) : QColor(QLatin1Char('#') + b[i].color), width);
        const QString& style = b[i].style;
        pen.setCapStyle(Qt::SquareCap);
        if (style == QLatin1String("dotted") || style == QLatin1String("dashed") || style == QLatin1String("dashSmallGap")
            || style == QLatin1String("dotDash") || style == QLatin1String("dotDotDash")) {
            pen.setCapStyle(Qt::FlatCap);
            pen.setStyle(style == QLatin1String("dotted") ? Qt::DotLine
                         : style == QLatin1String("dotDash") ? Qt::DashDotLine
                         : style == QLatin1String("dotDotDash") ? Qt::DashDotDotLine : Qt::DashLine);
            if (style == QLatin1String("dashSmallGap"))
                pen.setDashPattern({4, 1});
        }
        p->setPen(pen);
        // Word draws a double or triple border as lines of that width, a line's width apart,
        // around the place of a single one.
        const int count = style == QLatin1String("double") ? 2 : style == QLatin1String("triple") ? 3 : 1;
        for (int k = 0; k < count; ++k) {
            // Lines lie 2 widths apart, center to center, around the single line's place: a double
            // border at −w and +w, a triple one at −2w, 0 and +2w.
            const double off = (k - (count - 1) / 2.0) * 2 * width;
            const QRectF r = box.adjusted(-off, -off, off, off);
            const QLineF lines[4] = {QLineF(r.topLeft(), r.topRight()), QLineF(r.topLeft(), r.bottomLeft()),
                                     QLineF(r.bottomLeft(), r.bottomRight()), QLineF(r.topRight(), r.bottomRight())};
            p->drawLine(lines[i]);
        }
    }
}

bool DocumentControl::printPages(QPagedPaintDevice* device, int from, int to)
{
    QPainter painter;
    // The first page's size must be set before begin(), which opens that page. Later pages are
    // sized before newPage.
    fitPageSize(device, pageSetupOf(from));
    if (!painter.begin(device))
        return false;
    QPainter* kept = m_printDevice;
    m_printDevice = &painter;
    for (int page = from; page <= to; ++page) {
        if (page > from)
            fitPageSize(device, pageSetupOf(page));
        // When a new page fails, the painter is ended, the previous print device is restored and
        // false is returned.
        if (page > from && !device->newPage()) {
            painter.end();
            m_printDevice = kept;
            return false;
        }
        PrintPage(page);
    }
    // The previous device is restored, so printing can run while another painter is in use.
    m_printDevice = kept;
    return painter.end();
}

bool DocumentControl::exportPdf(const QString& fileName, const QString& title)
{
    QPdfWriter writer(fileName);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Velto"));
    writer.setResolution(1200);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    const int zoom = m_printZoom;
    // The PDF is drawn at 100% whatever the screen zoom, with zero margins, so each PDF page is
    // exactly the document's page. The zoom is restored afterwards.
    m_printZoom = 100;
    const bool ok = printPages(&writer, 1, CurrentPages());
    m_printZoom = zoom;
    // A run that leaves an empty file also counts as failed.
    return ok && QFileInfo(fileName).size() > 0;
}

void DocumentControl::newSection(const PageSetup& page)
{
    closeAppendBlock();
    Section ended;
    // The section being ended keeps the current page, the first-page setting and copies of the
    // areas; the body goes on with them as they are.
    ended.page = m_doc.page;
    ended.titlePage = m_doc.titlePage;
    for (int i = 0; i < AreaCount; ++i)
        if (m_doc.areas[i])
            ended.areas[i] = cloneText(m_doc.areas[i].get());
    QTextCursor c(m_doc.body.get());
    c.movePosition(QTextCursor::End);
    QTextBlockFormat mark;
    // The body's last paragraph becomes the section's end. It carries the section's .docx
    // properties and its index in m_doc.sections.
    mark.setProperty(SectionBreak, sectionXml(m_doc.page, m_doc.titlePage));
    mark.setProperty(SectionIndex, int(m_doc.sections.size()));
    c.mergeBlockFormat(mark);
    m_doc.sections.push_back(std::move(ended));
    // The new paragraph drops the section marks, so it belongs to the new section, and it starts
    // on a new page.
    QTextBlockFormat next = continued(c.blockFormat());
    next.clearProperty(SectionBreak);
    next.clearProperty(SectionIndex);
    next.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(next, c.charFormat());
    // Like a section break in Word, the new section keeps whether its first page has
    // headers and footers of its own.
    m_doc.page = page;
    m_doc.continuousStart = false;
    m_active = m_doc.body.get();
    m_areaCode = AreaMainText;
    m_sel = c;
    m_sectionsDirty = true;
    applyPageLayout();
}

PageSetup DocumentControl::pageSetupOf(int pageNumber) const
{
    int local = pageNumber;
    // The page setup is that of the layout that prints the page, so every section's pages get
    // their own size.
    return sectionLayoutOf(pageNumber, &local)->m_doc.page;
}

void DocumentControl::watchSections()
{
    m_sectionsDirty = true;
    m_lastSectionStart = -1;
    // Text appended to the last section leaves the layouts of the sections before it as they are,
    // unless the last one has a layout of its own too.
    // Text added anywhere needs Word's spacing and row heights before the next page is counted:
    // a new paragraph inherits the laid-out margins of the one it was split from.
    QObject::connect(m_doc.body.get(), &QTextDocument::contentsChange, m_doc.body.get(), [this](int pos, int, int) {
        markRowsDirty(pos);
        if (pos < m_lastSectionStart || m_lastLayout)
            m_sectionsDirty = true;
    });
}

bool DocumentControl::composed() const
{
    // Composed means there are ended sections, or the current page has two or more columns.
    return !m_doc.sections.empty() || columnSpans(m_doc.page).size() > 1;
}

void DocumentControl::layoutSections() const
{
    // The sections are cut from the laid-out text: appended text has to be in it first.
    closeAppendBlock();
    if (!m_sectionsDirty)
        return;
    m_sectionsDirty = false;
    m_sectionLayouts.clear();
    m_sectionStarts.clear();
    m_lastLayout.reset();
    m_sectionPagesBefore = 0;
    m_lastSectionStart = -1;
    if (!composed())
        return;
    // start is where the text laid out together begins. A run of continuous sections shares one
    // layout with the section that follows them.
    int start = 0;        // of the text laid out together
    int sectionStart = 0; // of the section whose end comes next
    std::vector<ColumnRun> runs;
    for (QTextBlock b = m_doc.body->begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        if (!bf.hasProperty(SectionIndex))
            continue;
        const int index = bf.intProperty(SectionIndex);
        // Blocks with an index outside the section list are skipped.
        if (index < 0 || index >= int(m_doc.sections.size()))
            continue;
        const Section& section = m_doc.sections[size_t(index)];
        // end is the position of the section's last paragraph end.
        const int end = b.position() + b.length() - 1;
        // Word evens out the columns of a section that the next one follows on the same page.
        if (columnSpans(section.page).size() > 1)
            runs.push_back({sectionStart, end, section.page, section.continuous});
        sectionStart = b.position() + b.length();
        // A continuous section goes on on the page of the next one.
        if (section.continuous)
            continue;
        m_sectionLayouts.push_back(sectionLayout(section.page, section.titlePage, section.areas, start, end, runs));
        m_sectionStarts.push_back(start);
        m_sectionPagesBefore += m_sectionLayouts.back()->CurrentPages();
        runs.clear();
        start = sectionStart;
    }
    // When no earlier section got a layout, m_lastSectionStart stays -1 and the body needs no page
    // offset.
    m_lastSectionStart = m_sectionLayouts.empty() ? -1 : start;
    const int end = m_doc.body->characterCount() - 1;
    if (columnSpans(m_doc.page).size() > 1)
        runs.push_back({sectionStart, end, m_doc.page, false});
    // The last part gets a layout of its own only when it has column runs. Otherwise the body
    // itself lays it out, offset by lastSectionFirstPage.
    if (!runs.empty()) {
        m_lastLayout = sectionLayout(m_doc.page, m_doc.titlePage, m_doc.areas, start, end, runs);
        m_sectionStarts.push_back(start);
    }
}

std::unique_ptr<DocumentControl> DocumentControl::sectionLayout(const PageSetup& page, bool titlePage,
                                                                const std::unique_ptr<QTextDocument> (&areas)[AreaCount], int from,
                                                                int to, const std::vector<ColumnRun>& runs) const
{
    auto control = std::make_unique<DocumentControl>();
    control->m_language = m_language;
    std::vector<ColumnPages> starts(runs.size());
    // A run's columns start below the text before it, which the runs before it place: the
    // text is laid out again once each run's columns are known.
    for (size_t r = 0;; ++r) {
        Document doc;
        doc.body->setDefaultFont(m_doc.body->defaultFont());
        doc.body->setDefaultTextOption(m_doc.body->defaultTextOption());
        doc.page = page;
        doc.page.columns = ColumnSetup();
        doc.titlePage = titlePage;
        for (int i = 0; i < AreaCount; ++i)
            if (areas[i])
                doc.areas[i] = cloneText(areas[i].get());
        std::vector<std::pair<int, int>> map;
        buildSectionText(doc.body.get(), from, to, runs, starts, map);
        control->adopt(std::move(doc));
        control->m_sourceMap = std::move(map);
        if (r == runs.size())
            break;
        // Laying out, including the spacing and row passes, gives the positions from which run r's
        // columns are measured.
        control->CurrentPages();
        // The columns begin where the paragraph before the run ends; the space before the
        // run's first paragraph is inside its column.
        const QTextDocument* laid = control->m_doc.body.get();
        // The run's start is found in the rebuilt text through the piece map.
        const QTextBlock first = laid->findBlock(control->fromSource(runs[r].from));
        const QRectF rect = laid->documentLayout()->blockBoundingRect(first);
        const double pageH = control->pageHeightPx();
        // The +0.5 keeps a block that begins exactly at a page boundary on the later page.
        const int onPage = std::max(0, int(std::floor((rect.top() + 0.5) / pageH)));
        // The columns begin at the page's text top at the earliest, or where the paragraph's space
        // before begins.
        const double top = std::max(onPage * pageH + laid->rootFrame()->frameFormat().topMargin(), rect.top() - spaceBefore(first.blockFormat()));
        starts[r] = columnStarts(runs[r], *control, top, onPage);
    }
    return control;
}

void DocumentControl::buildSectionText(QTextDocument* into, int from, int to, const std::vector<ColumnRun>& runs,
                                       const std::vector<ColumnPages>& pages, std::vector<std::pair<int, int>>& map) const
{
    QTextDocument* body = m_doc.body.get();
    copyImages(body, into);
    QTextCursor cursor(into);
    // Each piece is mapped as a pair (body position, rebuilt position), for fromSource.
    bool fresh = true; // the cursor stands in an empty paragraph no piece has filled
    // The body's text [a, b) at the cursor; its first paragraph takes the empty one, in its
    // format, and a paragraph a column break cut in two goes on without indent or space.
    auto piece = [&](int a, int b) {
        if (!fresh)
            cursor.insertBlock();
        fresh = false;
        const int at = cursor.position();
        if (b > a) {
            QTextCursor range(body);
            range.setPosition(a);
            range.setPosition(b, QTextCursor::KeepAnchor);
            cursor.insertFragment(QTextDocumentFragment(range));
        }
        const QTextBlock source = body->findBlock(a);
        QTextBlockFormat bf = source.blockFormat();
        // The text's first paragraph loses its page break, because a section layout starts on a
        // new page anyway.
        if (at == 0)
            bf.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
        // A piece that starts inside a paragraph is its continuation, so it loses the first-line
        // indent and the space before.
        if (a != source.position()) {
            bf.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
            bf.setTextIndent(0);
            bf.setTopMargin(0);
            bf.setProperty(SpaceBefore, 0.0);
            bf.setProperty(LaidTop, 0.0);
        }
        QTextCursor head(into);
        head.setPosition(at);
        head.setBlockFormat(bf);
        head.mergeBlockCharFormat(textOnly(source.charFormat()));
        // A section's own page is new already; a table that opens it keeps no page break.
        if (QTextTable* table = at == 0 && head.block().length() == 1 ? QTextCursor(head.block().next()).currentTable() : nullptr) {
            QTextTableFormat tf = table->format();
            tf.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
            table->setFormat(tf);
        }
        // A piece that ends inside a paragraph loses the space after, because the paragraph goes
        // on in the next column.
        if (const QTextBlock last = body->findBlock(b); b > last.position() && b < last.position() + last.length() - 1) {
            // Cut at its end as well: the rest follows in the next column.
            QTextBlockFormat tail = cursor.blockFormat();
            tail.setBottomMargin(0);
            tail.setProperty(SpaceAfter, 0.0);
            tail.setProperty(LaidBottom, 0.0);
            cursor.setBlockFormat(tail);
        }
        map.emplace_back(a, at);
    };
    // The paragraph Qt keeps before a table that opens a text, or after one that closes it,
    // takes no room: Word has none there.
    auto shrink = [](QTextCursor c) {
        QTextBlockFormat bf = c.blockFormat();
        bf.setTopMargin(0);
        bf.setBottomMargin(0);
        bf.setProperty(SpaceBefore, 0.0);
        bf.setProperty(SpaceAfter, 0.0);
        bf.setProperty(LaidTop, 0.0);
        bf.setProperty(LaidBottom, 0.0);
        bf.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
        bf.setLineHeight(0, QTextBlockFormat::FixedHeight);
        c.setBlockFormat(bf);
    };
    int pos = from;
    for (size_t r = 0; r < runs.size(); ++r) {
        const ColumnRun& run = runs[r];
        const ColumnPages& s = pages[r];
        if (s.empty())
            continue; // laid out as it stands until its columns are known
        if (run.from > pos)
            piece(pos, run.from - 1);
        const QList<ColumnSpan> spans = columnSpans(run.page);
        const int n = int(spans.size());
        QTextTableFormat tf;
        tf.setBorder(0);
        tf.setCellPadding(0);
        tf.setCellSpacing(0);
        tf.setMargin(0);
        tf.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        QList<QTextLength> widths;
        QList<double> gaps;
        for (int k = 0; k < n; ++k) {
            // The gap after column k is the next column's left minus this column's right; the last
            // column has none. Each cell is as wide as its column plus the gap, and the gap
            // becomes right padding. For example, left 1440 and width 4000 followed by left 5840
            // give a gap of 400 and a cell of 4400 twips.
            gaps << (k + 1 < n ? spans[k + 1].left - spans[k].left - spans[k].width : 0.0);
            widths << QTextLength(QTextLength::FixedLength, twipsToLayout(spans[k].width + gaps.back()));
        }
        tf.setColumnWidthConstraints(widths);
        // The table carries whether lines go between columns, which drawColumnLines reads.
        tf.setProperty(ColumnSeparator, run.page.columns.separator);
        // Each page's columns are a table of one row, between empty paragraphs of no height:
        // the one before a table takes the space after the paragraph above it and, from the
        // second page on, the page break; the one after it the space before the paragraph below.
        // (Qt would repeat a table's own margins on every page it runs over.)
        if (!fresh)
            cursor.insertBlock();
        for (size_t row = 0; row < s.size(); ++row) {
            QTextTable* table = cursor.insertTable(1, n, tf);
            QTextCursor before(table->firstCursorPosition().block().previous());
            shrink(before);
            // Columns start on a new page where their first paragraph does.
            if (row > 0 || (before.position() > 0 && (body->findBlock(run.from).blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))) {
                QTextBlockFormat bf = before.blockFormat();
                bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                before.setBlockFormat(bf);
            }
            for (int c = 0; c < n; ++c) {
                QTextTableCell cell = table->cellAt(0, c);
                if (gaps[c] > 0) {
                    QTextTableCellFormat cf = cell.format().toTableCellFormat();
                    cf.setRightPadding(twipsToLayout(gaps[c]));
                    cell.setFormat(cf);
                }
                if (size_t(c) >= s[row].size())
                    continue;
                const int a = s[row][size_t(c)];
                // A cell ends where the next column starts, where the next page's first column
                // starts, or at the end of the run.
                int b = size_t(c) + 1 < s[row].size() ? s[row][size_t(c) + 1] : row + 1 < s.size() ? s[row + 1].front() : run.to;
                // The paragraph end before the next column's first paragraph stays out: the
                // cell ends that paragraph.
                if (b < run.to && b > a && body->characterAt(b - 1) == QChar::ParagraphSeparator)
                    --b;
                cursor = cell.firstCursorPosition();
                fresh = true;
                piece(a, b);
                // The table's rows are the pages: a paragraph that starts one starts the cell.
                QTextCursor head = cell.firstCursorPosition();
                QTextBlockFormat bf = head.blockFormat();
                bf.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
                head.setBlockFormat(bf);
            }
            cursor = table->lastCursorPosition();
            cursor.movePosition(QTextCursor::NextBlock);
        }
        // The empty paragraph after the last table takes no room.
        shrink(cursor);
        fresh = false;
        // The run's own last paragraph end is skipped, so the text after the run starts a new
        // piece.
        pos = run.to + 1;
    }
    if (pos <= to)
        piece(pos, to);
}

DocumentControl::ColumnPages DocumentControl::columnStarts(const ColumnRun& run, const DocumentControl& layout, double top, int page) const
{
    const QList<ColumnSpan> spans = columnSpans(run.page);
    const QTextFrameFormat ff = layout.m_doc.body->rootFrame()->frameFormat();
    const double pageH = layout.pageHeightPx();
    const double full = pageH - ff.topMargin() - ff.bottomMargin();
    // The columns of one page at the given height; where the next page's start.
    auto fillPage = [&](int from, double height, std::vector<int>* starts) {
        int at = from;
        for (const ColumnSpan& span : spans) {
            if (at >= run.to)
                break;
            if (starts)
                starts->push_back(at);
            bool pageEnds = false;
            at = fillColumn(at, run.to, twipsToLayout(span.width), height, &pageEnds);
            if (pageEnds)
                break;
        }
        return at;
    };
    ColumnPages pages;
    double height = (page + 1) * pageH - ff.bottomMargin() - top;
    // Less room left than a line: the columns start on the next page.
    if (height <= 0 || fillColumn(run.from, run.to, twipsToLayout(spans[0].width), height, nullptr, false) == run.from)
        height = full;
    for (int pos = run.from; pos < run.to;) {
        const int next = fillPage(pos, height, nullptr);
        double used = height;
        // On the run's last page of a balanced run, a bisection finds, to within 0.5 units, the
        // least height at which the rest still fits. For example, from 600 it tries 300, then 450
        // or 150, and so on.
        if (next >= run.to && run.balanced) {
            // Evened out: the least height at which the rest still fits this page's columns.
            double low = 0;
            while (used - low > 0.5) {
                const double mid = (low + used) / 2;
                (fillPage(pos, mid, nullptr) >= run.to ? used : low) = mid;
            }
        }
        pages.emplace_back();
        fillPage(pos, used, &pages.back());
        pos = next;
        height = full;
    }
    if (pages.empty())
        pages.push_back({run.from});
    return pages;
}

int DocumentControl::fillColumn(int from, int to, double width, double height, bool* pageEnds, bool takeOne) const
{
    // The range [from, to) is laid out alone in a scratch document at the column width, with the
    // same spacing and row passes as the body.
    QTextDocument* body = m_doc.body.get();
    auto scratch = newTextDocument();
    scratch->setDefaultFont(body->defaultFont());
    scratch->setDefaultTextOption(body->defaultTextOption());
    copyImages(body, scratch.get());
    QTextCursor range(body);
    range.setPosition(from);
    range.setPosition(to, QTextCursor::KeepAnchor);
    QTextCursor into(scratch.get());
    into.insertFragment(QTextDocumentFragment(range));
    const QTextBlock source = body->findBlock(from);
    QTextBlockFormat bf = source.blockFormat();
    bf.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
    // Starting inside a paragraph means continuing it, so there is no indent and no space before.
    if (from != source.position()) {
        bf.setTextIndent(0);
        bf.setTopMargin(0);
        bf.setProperty(SpaceBefore, 0.0);
        bf.setProperty(LaidTop, 0.0);
    }
    QTextCursor head(scratch.get());
    head.setBlockFormat(bf);
    head.mergeBlockCharFormat(textOnly(source.charFormat()));
    scratch->setTextWidth(width);
    wordSpacing(scratch.get());
    fitRowHeights(scratch.get());
    // What a column takes from the text: whole lines, whole tables.
    struct Unit {
        int pos;
        double top;
        double bottom;
        double before;
        double after;
        bool newPage = false;   // the paragraph it opens starts a new page
        bool newColumn = false; // or the next column
    };
    std::vector<Unit> units;
    QAbstractTextDocumentLayout* layout = scratch->documentLayout();
    for (QTextFrame::iterator it = scratch->rootFrame()->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* frame = it.currentFrame()) {
            if (qobject_cast<QTextTable*>(frame)) {
                const QRectF r = layout->frameBoundingRect(frame);
                // The empty paragraph Qt keeps before a table goes with it.
                if (!units.empty() && units.back().pos == frame->firstPosition() - 1)
                    units.back().bottom = r.bottom();
                else
                    units.push_back({frame->firstPosition() - 1, r.top(), r.bottom(), 0, 0});
            }
            continue;
        }
        const QTextBlock b = it.currentBlock();
        const QRectF r = layout->blockBoundingRect(b);
        const QTextLayout* l = b.layout();
        const QTextBlockFormat f = b.blockFormat();
        const int lines = l->lineCount();
        const bool newPage = f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
        if (lines == 0) {
            units.push_back({b.position(), r.top(), r.bottom(), spaceBefore(f), spaceAfter(f), newPage, f.boolProperty(ColumnBreakBefore)});
            continue;
        }
        for (int i = 0; i < lines; ++i) {
            const QTextLine line = l->lineAt(i);
            units.push_back({b.position() + line.textStart(), r.top() + line.y(), r.top() + line.y() + line.height(),
                             i == 0 ? spaceBefore(f) : 0.0, i == lines - 1 ? spaceAfter(f) : 0.0, i == 0 && newPage,
                             i == 0 && f.boolProperty(ColumnBreakBefore)});
        }
    }
    if (units.empty())
        return to;
    const Unit& first = units.front();
    // With takeOne false, a first unit that does not fit returns from, meaning nothing fits.
    if (!takeOne && first.bottom - first.top + first.before > height + 0.01)
        return from; // not even the first line
    size_t fit = 1;
    // Units fit while their bottom, measured from the first unit's top and including its space
    // before and their own space after, stays within the height, with a 0.01 tolerance. A page or
    // column break stops the column. For example, first top 0, before 10 and bottoms 20, 40, 60 at
    // height 50 take two units.
    while (fit < units.size() && !units[fit].newPage && !units[fit].newColumn && units[fit].bottom - first.top + first.before + units[fit].after <= height + 0.01)
        ++fit;
    if (pageEnds)
        *pageEnds = fit < units.size() && units[fit].newPage;
    // A column always takes something: the text after it moves on.
    return fit >= units.size() || units[fit].pos <= units.front().pos ? to : from + units[fit].pos;
}

const DocumentControl* DocumentControl::sectionLayoutOf(int pageNumber, int* localPage) const
{
    *localPage = pageNumber;
    // A plain document is its own layout for every page.
    if (!composed())
        return this;
    layoutSections();
    int before = 0;
    for (const auto& section : m_sectionLayouts) {
        const int n = section->CurrentPages();
        // Pages are counted through the section layouts. For example, with 3 and 2 pages, page 4
        // is the second layout's page 1, and page 7 is page 2 after them, in the last layout or
        // the body.
        if (pageNumber <= before + n) {
            *localPage = pageNumber - before;
            return section.get();
        }
        before += n;
    }
    *localPage = pageNumber - before;
    return m_lastLayout ? m_lastLayout.get() : this;
}

const DocumentControl* DocumentControl::sectionLayoutAt(int pos, int* pagesBefore, int* localPos) const
{
    *pagesBefore = 0;
    *localPos = pos;
    // Null means the position lies in the body's own layout: the document is plain, or the
    // position is in the last part without a layout.
    if (!composed())
        return nullptr;
    layoutSections();
    const size_t count = m_sectionLayouts.size() + (m_lastLayout ? 1 : 0);
    int before = 0;
    for (size_t i = 0; i < count; ++i) {
        const DocumentControl* layout = i < m_sectionLayouts.size() ? m_sectionLayouts[i].get() : m_lastLayout.get();
        // A layout covers positions from its start up to the next layout's start. The last layout
        // of its own covers everything after its start.
        const bool inIt = i + 1 < m_sectionStarts.size() ? pos < m_sectionStarts[i + 1] : layout == m_lastLayout.get() || pos < m_lastSectionStart;
        if (inIt && pos >= m_sectionStarts[i]) {
            *pagesBefore = before;
            *localPos = layout->fromSource(pos);
            return layout;
        }
        before += layout->CurrentPages();
    }
    return nullptr;
}

int DocumentControl::fromSource(int pos) const
{
    if (m_sourceMap.empty())
        return pos;
    // The last piece that starts at or before pos is found, and its offset is kept. For example,
    // with pieces (0→0) and (120→125), position 130 maps to 135. A position before the first piece
    // maps to that piece's start.
    auto it = std::upper_bound(m_sourceMap.begin(), m_sourceMap.end(), pos, [](int p, const std::pair<int, int>& e) { return p < e.first; });
    if (it == m_sourceMap.begin())
        return it->second;
    --it;
    return it->second + (pos - it->first);
}

int DocumentControl::lastSectionFirstPage() const
{
    layoutSections();
    if (m_lastSectionStart < 0)
        return 0;
    const QTextBlock first = m_doc.body->findBlock(m_lastSectionStart);
    if (!first.isValid())
        return 0;
    const double y = m_doc.body->documentLayout()->blockBoundingRect(first).top();
    // The +1 counts a last part whose top lies just below a page boundary as starting on that
    // page.
    return std::max(0, int(std::floor((y + 1) / pageHeightPx())));
}

int DocumentControl::PageOfPosition(int pos) const
{
    closeAppendBlock();
    fitRows();
    const QTextDocument* body = m_doc.body.get();
    // The position is clamped to the body. The result is a 1-based page counted over all sections.
    pos = std::clamp(pos, 0, std::max(0, body->characterCount() - 1));
    int pagesBefore = 0;
    int local = pos;
    if (const DocumentControl* section = sectionLayoutAt(pos, &pagesBefore, &local))
        return pagesBefore + section->PageOfPosition(local);
    const QTextBlock block = body->findBlock(pos);
    if (!block.isValid())
        return 1;
    const QTextLayout* tl = block.layout();
    QTextLine line = tl->lineForTextPosition(pos - block.position());
    if (!line.isValid() && tl->lineCount() > 0)
        line = tl->lineAt(tl->lineCount() - 1);
    const double y = body->documentLayout()->blockBoundingRect(block).y() + (line.isValid() ? line.y() : 0);
    int page = int(std::floor(y / pageHeightPx())) + 1;
    if (!m_doc.sections.empty()) {
        layoutSections();
        if (m_lastSectionStart >= 0 && pos >= m_lastSectionStart)
            page += m_sectionPagesBefore - lastSectionFirstPage();
    }
    return page;
}

// Each page gets one string. The first line of each paragraph starts a new line of that page's
// string, and a paragraph's wrapped lines on the same page follow without a separator.
QStringList DocumentControl::PageTexts() const
{
    closeAppendBlock();
    fitRows();
    QStringList pages;
    int from = 0;
    int firstIndex = 0;
    if (composed()) {
        layoutSections();
        for (const auto& section : m_sectionLayouts)
            pages += section->PageTexts();
        // A last part with a layout of its own supplies its pages itself.
        if (m_lastLayout)
            return pages + m_lastLayout->PageTexts();
        if (m_lastSectionStart >= 0) {
            from = m_lastSectionStart;
            firstIndex = lastSectionFirstPage();
        }
    }
    const int before = int(pages.size());
    const int shown = std::max(1, CurrentPages() - before);
    const QTextDocument* body = m_doc.body.get();
    QAbstractTextDocumentLayout* layout = body->documentLayout();
    const double pageH = pageHeightPx();
    for (QTextBlock b = body->findBlock(from); b.isValid(); b = b.next()) {
        const QRectF r = layout->blockBoundingRect(b);
        const QTextLayout* l = b.layout();
        const QString text = b.text();
        int lastPage = -1;
        for (int i = 0; i < l->lineCount(); ++i) {
            const QTextLine line = l->lineAt(i);
            // Qt may place the line of the empty paragraph after a closing table below the
            // last page; it is not printed there but on that page.
            const int page
                = before + std::clamp(int(std::floor((r.y() + line.y()) / pageH)) - firstIndex, 0, shown - 1);
            while (pages.size() <= page)
                pages << QString();
            QString& on = pages[page];
            if (page != lastPage && !on.isEmpty())
                on += QLatin1Char('\n');
            lastPage = page;
            on += text.mid(line.textStart(), line.textLength());
        }
    }
    // Pages without text still get an empty string, up to CurrentPages.
    while (pages.size() < CurrentPages())
        pages << QString();
    return pages;
}

void DocumentControl::DropEmptyLastPage()
{
    closeAppendBlock();
    QTextDocument* body = m_doc.body.get();
    // The last page is dropped while the page count still falls; the loop ends as soon as a
    // removal gains no page.
    for (int pages = CurrentPages(); pages > 1; pages = CurrentPages()) {
        const QString raw = body->toRawText();
        // The edges of a table are not what a reader sees of it: its cells' text is.
        auto blank = [](QChar c) {
            // Spaces, paragraph ends and the two marks at table edges count as blank.
            return c.isSpace() || c == QChar::ParagraphSeparator || c == QChar(0xfdd0) || c == QChar(0xfdd1);
        };
        int last = int(raw.size()) - 1;
        while (last >= 0 && blank(raw.at(last)))
            --last;
        // Nothing happens when the last visible character lies on the last page, or when the body
        // has no visible character at all.
        if (last < 0 || PageOfPosition(last) >= pages)
            return;
        QTextBlock first = body->lastBlock();
        // first becomes the first block that lies wholly on the last page.
        while (first.previous().isValid() && PageOfPosition(first.previous().position()) >= pages)
            first = first.previous();
        QTextCursor c(body);
        // When a paragraph end comes before first, everything from that paragraph end on is
        // removed.
        if (first.position() > 0 && raw.at(first.position() - 1) == QChar::ParagraphSeparator) {
            // The paragraph before ends in text: the empty ones and their breaks go.
            c.setPosition(first.position() - 1);
            c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        } else {
            // After a table one paragraph must stay; it takes as little room as there is.
            c.setPosition(first.position());
            c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            c.removeSelectedText();
            QTextBlockFormat bf = c.blockFormat();
            bf.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
            bf.setTopMargin(0);
            bf.setBottomMargin(0);
            // After a table the remaining paragraph is shrunk: no margins, no page break, a single
            // line at 1 point.
            bf.setLineHeight(100, QTextBlockFormat::SingleHeight);
            c.setBlockFormat(bf);
            QTextCharFormat cf;
            cf.setFontPointSize(1);
            c.mergeBlockCharFormat(cf);
        }
        // The selection is set to the end of the shortened body.
        m_sel = QTextCursor(body);
        m_sel.movePosition(QTextCursor::End);
        if (CurrentPages() >= pages)
            return;
    }
}
