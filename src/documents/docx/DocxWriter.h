#pragma once

#include "documents/docx/DocxDocument.h"

#include <QString>
#include <memory>

struct XmlNode;

namespace Docx {

// Writes a Document as a .docx package. The body, headers, footers, their pictures and the
// section are written anew; every other part of the package it was read from (styles, theme,
// settings, fonts, ...) is copied through unchanged. Picture ids are numbered afresh, so they
// stay unique however often pages were appended.
class Writer {
public:
    static bool write(const Document& doc, const QString& fileName);
    // The package as it would be written (for tests and for writing elsewhere).
    static DocxPackage package(const Document& doc);
};

// Word's element for the text columns of a section (w:cols); null for a single column.
std::unique_ptr<XmlNode> columnsElement(const ColumnSetup& columns);

} // namespace Docx
