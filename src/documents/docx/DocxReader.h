#pragma once

#include "documents/docx/DocxDocument.h"

#include <QString>

namespace Docx {

// Reads the WordprocessingML our templates use into a Document: paragraphs (alignment,
// indents, spacing, tab stops, borders, page break before), runs (font, size, bold, italic,
// underline, colour), tabs and breaks, tables (column widths, merged cells, cell borders),
// inline pictures, styles with their basedOn chains, the section's page, default and
// first-page headers and footers with PAGE/NUMPAGES fields, and check boxes (content controls
// and legacy form fields). What it does not interpret stays in the package for saving.
class Reader {
public:
    // False when the file cannot be read, is no Word document or is refused (nested too deep,
    // a part too large); `out` is then unchanged and *error says why, in German.
    static bool read(const QString& fileName, Document& out, QString* error = nullptr);
    static bool readPackage(DocxPackage package, Document& out, QString* error = nullptr);
};

// Tables inside tables deeper than this are refused.
inline constexpr int MaxTableDepth = 8;

} // namespace Docx
