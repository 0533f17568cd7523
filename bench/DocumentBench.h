#pragma once

#include "Bench.h"

class DbConnection;
class TdbForm;

// The document engine: a 200-page list built through WriteLn, one page of it painted at
// 100 %, the whole list as PDF. Each against the same content done the plain way: the list's
// blocks written into a bare QTextDocument with one cursor and laid out once, the same page of
// that document painted, its pages painted to the same PDF writer. Building and exporting also
// against LibreOffice converting the list saved as .docx.
BenchResult documentBuildList(TdbForm&, DbConnection&);
BenchResult documentRenderPage(TdbForm&, DbConnection&);
BenchResult documentExportPdf(TdbForm&, DbConnection&);
// Building the list and writing it as PDF, against LibreOffice converting it to PDF.
BenchResult documentBuildListVsLibreOffice(TdbForm&, DbConnection&);
// Writing the built list as PDF, against the same LibreOffice conversion.
BenchResult documentExportPdfVsLibreOffice(TdbForm&, DbConnection&);

// How building grows with the length of the list.
BenchResult documentBuildListOf(int pages);
template <int Pages>
BenchResult documentBuildListGrowth(TdbForm&, DbConnection&)
{
    return documentBuildListOf(Pages);
}
