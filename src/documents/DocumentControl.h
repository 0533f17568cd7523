#pragma once

#include "documents/docx/DocxDocument.h"

#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <memory>
#include <vector>

class QPainter;
class QPagedPaintDevice;
class QTextDocument;

// The word-processing control the documents are built, shown and printed with: a body text,
// its page (size, margins, header and footer distances), default and first-page headers and
// footers, and a selection. Positions count characters from 0 (a line end counts one);
// lengths of the page are twips. Text written through SelText uses "\r\n" (or "\n") as line
// end, "\t" as tab and "\f" as page break.
//
// The operations carry the names the fill engine and the list builders call them by; the
// layout is Qt's QTextDocument, paginated, with paragraph rules, headers and footers drawn by
// this class.
class DocumentControl {
public:
    // Areas of HeaderFooterSelect.
    enum AreaCode { AreaHeader = 1, AreaFirstHeader = 2, AreaFooter = 4, AreaFirstFooter = 8, AreaMainText = 16 };
    // Format of Load and Save: Word. Every other value is refused.
    static constexpr int FormatWord = 9;

    DocumentControl();
    ~DocumentControl();
    DocumentControl(const DocumentControl&) = delete;
    DocumentControl& operator=(const DocumentControl&) = delete;

    // Loads a .docx file. curSelection false replaces the document (page and headers and
    // footers included); true inserts the file's text at the selection. 0 on failure (the
    // document is then unchanged), else 1.
    int Load(const QString& fileName, int offset = 0, int format = FormatWord, bool curSelection = false);
    // Why the last Load failed (German, for the user); empty when it did not.
    QString lastError() const { return m_lastError; }
    // What the loaded files hold that is not rendered ("Textfeld ignoriert", ...).
    QStringList unsupported() const { return m_doc.unsupported; }
    // Saves the whole document; 0 on failure.
    int Save(const QString& fileName, int offset = 0, int format = FormatWord, bool curSelection = false);
    // 0..5: page width, page height, left, top, right, bottom margin of the last loaded file;
    // written values are stored by the next Save.
    int LoadSaveAttribute(int index) const;
    void setLoadSaveAttribute(int index, int value);

    // Position of the first occurrence of findWhat at or after start (case-sensitive, also
    // when the text is split into differently formatted pieces), or -1. Selects what it found.
    int Find(const QString& findWhat, int start = 0, int options = 20);
    // Selects length characters from start, as Find selects what it found.
    void Select(int start, int length);
    // The area's characters as positions count them (a paragraph end, a picture, a table's
    // edge: one each), length of them from start (-1: to the end). For finding many markers
    // in one copy of the text rather than asking the document for each.
    QString RawText(int start = 0, int length = -1) const;
    // Replaces the selection by a field with that text, in the format of the selection's
    // first character.
    void FieldInsert(const QString& fieldText);
    QString FieldText() const;
    void setFieldText(const QString& text);
    // A picture file as a character at textPos; false (nothing inserted) when it cannot be read.
    bool ImageInsertAsChar(const QString& fileName, int textPos, int scaleX = 100, int scaleY = 100);
    // Makes an area the target of the text operations (AreaCode values).
    void HeaderFooterSelect(int area);
    int HeaderFooter() const { return m_areaCode; }
    // Renders one page (from 1) onto PrintDevice at PrintZoom per cent, black on white.
    void PrintPage(int pageNumber);
    // Lays out again after headers, footers or the page changed.
    void Refresh();

    // Whole text of the selected area; its length is the append position.
    QString Text() const;
    void setText(const QString& text);
    int TextLength() const;
    int SelStart() const;
    void setSelStart(int pos);
    int SelLength() const;
    void setSelLength(int len);
    QString SelText() const;
    void setSelText(const QString& text);
    bool FormatSelection() const { return m_formatSelection; }
    void setFormatSelection(bool on) { m_formatSelection = on; }
    QString FontName() const;
    void setFontName(const QString& family);
    int FontSize() const;
    void setFontSize(int points);
    int FontBold() const;
    void setFontBold(int bold);
    // 0 left, 1 right, 2 centre, 3 justified; for the paragraphs of the selection.
    int Alignment() const;
    void setAlignment(int alignment);
    // Rule lines of the selection's paragraphs: 1 left, 2 top, 4 right, 8 bottom.
    int FrameStyle() const;
    void setFrameStyle(int style);

    int PageWidth() const { return m_doc.page.width; }
    int PageHeight() const { return m_doc.page.height; }
    int PageMarginL() const { return m_doc.page.left; }
    int PageMarginT() const { return m_doc.page.top; }
    int PageMarginR() const { return m_doc.page.right; }
    int PageMarginB() const { return m_doc.page.bottom; }
    void setPageWidth(int twips);
    void setPageHeight(int twips);
    void setPageMarginL(int twips);
    void setPageMarginT(int twips);
    void setPageMarginR(int twips);
    void setPageMarginB(int twips);

    QPainter* PrintDevice() const { return m_printDevice; }
    void setPrintDevice(QPainter* painter) { m_printDevice = painter; }
    int PrintZoom() const { return m_printZoom; }
    void setPrintZoom(int percent) { m_printZoom = percent; }
    int CurrentPages() const;
    // [page, line, column] of the input position, each from 1; element 1 is the line on its page.
    QList<int> CurrentInputPosition() const;
    // Where the layout put the body text: the page (from 1, as printed) of the line holding
    // position pos, and the text of every page (paragraphs joined by "\n", a paragraph the
    // page breaks in two counted on both). Lists keep an entry on one page by these.
    int PageOfPosition(int pos) const;
    QStringList PageTexts() const;
    // A last page on which nothing but empty paragraphs landed (what is left after a list or
    // a form that filled the page before, or the paragraph Word keeps after a closing table)
    // is not printed: those paragraphs go, or, where one must stay after a table, shrink.
    void DropEmptyLastPage();
    // 49 selects metric units (and A4 as the default page); set from the system's locale.
    int Language() const { return m_language; }
    void setLanguage(int language) { m_language = language; }
    int MousePointer() const { return m_mousePointer; }
    void setMousePointer(int pointer) { m_mousePointer = pointer; }
    int EditMode() const { return m_editMode; }
    void setEditMode(int mode) { m_editMode = mode; }

    // Appends text at the end of the selected area in the given size, characters
    // [boldFrom, boldFrom + boldLength) of it bold (boldLength 0: none); leaves the input
    // position after it. Returns the position where the text starts.
    int appendText(const QString& text, int fontSize, int boldFrom = 0, int boldLength = 0);

    // Prints pages [from, to] (from 1) onto a paged device, one device page each. False when
    // the device cannot be painted on.
    bool printPages(QPagedPaintDevice* device, int from, int to);
    // Writes the whole document as PDF; false when the file cannot be written.
    bool exportPdf(const QString& fileName, const QString& title = QString());

    // Empties the document: one empty paragraph, the default page of the locale, no headers
    // or footers.
    void clear();

    // Ends the section the text so far belongs to (it keeps its page, headers and footers) and
    // starts a new one on a new page with that page; its headers and footers (a first page's
    // own included) are those of the section before until they are changed. The page setters then act on the new
    // section.
    void newSection(const Docx::PageSetup& page);
    // Page size and margins of a page (from 1): each section has its own.
    Docx::PageSetup pageSetupOf(int pageNumber) const;

    // The texts as Qt holds them, laid out up to date for whoever reads their geometry.
    QTextDocument* document() const
    {
        closeAppendBlock();
        return m_doc.body.get();
    }
    QTextDocument* activeDocument() const
    {
        closeAppendBlock();
        return m_active;
    }
    const Docx::Document& docx() const
    {
        closeAppendBlock();
        return m_doc;
    }
    // Page height in layout pixels.
    double pageHeightPx() const;

private:
    // Text appended piece by piece (a list written line by line) goes into one edit block that
    // stays open until page geometry is asked for: Qt then lays the new text out once instead
    // of after every piece. Everything that reads the layout, replaces the document or
    // switches the area closes it first.
    void openAppendBlock();
    void closeAppendBlock() const;
    void applyPageLayout();
    QTextCharFormat insertFormatAt(int pos) const;
    void insertText(QTextCursor& cursor, const QString& text, const QTextCharFormat& base, int boldFrom, int boldTo);
    void drawArea(QPainter* p, Docx::Area area, double y, bool fromBottom, int page, int pages) const;
    void drawRules(QPainter* p, int page) const;
    // The page's border lines (Word's page borders) of this section.
    void drawPageBorder(QPainter* p) const;
    Docx::Area areaFor(int code) const;
    void ensureArea(Docx::Area a);
    // Makes a read document this control's document.
    void adopt(Docx::Document&& doc);

    // Sections before the last are laid out each in a control of their own, on their own
    // page; the last section is the body's own layout from the page its text starts on.
    // A section whose text is set in columns is laid out the same way, the last one too: Qt
    // knows no columns, so its layout holds the columns of each page as the cells of a table
    // row (see ColumnSeparator).
    void watchSections();
    void layoutSections() const;
    // Sections laid out in a control of their own rather than in the body's own layout.
    bool composed() const;
    // A text set in columns: a section's part of the body, its columns, whether they are evened
    // out on their last page (the next section goes on on the same page).
    struct ColumnRun {
        int from = 0;
        int to = 0;
        Docx::PageSetup page;
        bool balanced = false;
    };
    // Where the columns of a run start, page by page.
    using ColumnPages = std::vector<std::vector<int>>;
    std::unique_ptr<DocumentControl> sectionLayout(const Docx::PageSetup& page, bool titlePage,
                                                   const std::unique_ptr<QTextDocument> (&areas)[Docx::AreaCount], int from, int to,
                                                   const std::vector<ColumnRun>& runs) const;
    // The text of [from, to) into a section's own document, each run in `runs` whose columns
    // are known (`pages`) as a table per page, the others as they stand; `map` gets where each
    // piece came from.
    void buildSectionText(QTextDocument* into, int from, int to, const std::vector<ColumnRun>& runs,
                          const std::vector<ColumnPages>& pages, std::vector<std::pair<int, int>>& map) const;
    // Where the columns of `run` start, its first column at height `top` of page `page` of
    // `layout`, each page filled and the last one evened out when the run is balanced.
    ColumnPages columnStarts(const ColumnRun& run, const DocumentControl& layout, double top, int page) const;
    // How far the text [from, to) fills a column `width` wide and `height` high: the position
    // where the next column starts (`to` when all of it fits). A paragraph that starts a new
    // page ends the column early and sets *pageEnds. A column takes at least the first line
    // (or table) unless takeOne is false: then `from` says that not even that fits.
    int fillColumn(int from, int to, double width, double height, bool* pageEnds = nullptr, bool takeOne = true) const;
    // The control that lays out page `pageNumber` (this one for the last section) and the
    // number that page has there.
    const DocumentControl* sectionLayoutOf(int pageNumber, int* localPage) const;
    // The control that lays out body position `pos`, null where it is the body's own layout;
    // with the pages before it and the position in it.
    const DocumentControl* sectionLayoutAt(int pos, int* pagesBefore, int* localPos) const;
    // Where the last section's pages start in the body's layout (from 0).
    int lastSectionFirstPage() const;
    // In a section's own layout: the position of body text `pos`.
    int fromSource(int pos) const;
    QList<int> inputPositionAt(int pos) const;
    void drawColumnLines(QPainter* p, int page) const;
    mutable std::vector<std::unique_ptr<DocumentControl>> m_sectionLayouts;
    mutable std::vector<int> m_sectionStarts; // body position where each of them starts
    mutable std::unique_ptr<DocumentControl> m_lastLayout; // the last section's, where it has columns
    mutable int m_sectionPagesBefore = 0;
    mutable int m_lastSectionStart = -1; // text position where the last section starts; -1 none
    mutable bool m_sectionsDirty = true;
    // In a section's own layout: body position and own position where each piece of text starts.
    std::vector<std::pair<int, int>> m_sourceMap;
    // Page numbers shown in headers and footers: the first page's number less one, and the count
    // (0: this control's own), for a section laid out on its own.
    int m_pageNumberOffset = 0;
    int m_shownPages = 0;

    Docx::Document m_doc;
    QTextDocument* m_active = nullptr;
    int m_areaCode = AreaMainText;
    QTextCursor m_sel;
    mutable QTextCursor m_appendBlock; // holds the open edit block; null when none is open
    QTextCharFormat m_inputFormat; // font settings made for the text to come
    bool m_formatSelection = false;
    int m_attr[6] = {0, 0, 0, 0, 0, 0};
    bool m_attrSet[6] = {false, false, false, false, false, false};
    int m_fieldStart = -1;
    int m_fieldLength = 0;
    QPainter* m_printDevice = nullptr;
    QString m_lastError;
    // Content changed where table rows may have heights of their own (see fitRowHeights), and
    // Word's spacing has to be laid out again from the first position that changed.
    mutable bool m_rowsDirty = false;
    mutable int m_rowsDirtyFrom = 0;
    void markRowsDirty(int from = 0);
    void fitRows() const;
    int m_printZoom = 100;
    int m_language = 49;
    int m_mousePointer = 0;
    int m_editMode = 0;
};
