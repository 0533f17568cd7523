#pragma once

#include "Bench.h"

class DbConnection;
class TdbForm;

// The document engine: a 200-page list built through WriteLn, one page of it painted at
// 100 %, the whole list as PDF; each against an empty document of the same page count; and
// build + PDF against LibreOffice's conversion of the same list.
BenchResult documentBuildList(TdbForm&, DbConnection&);
BenchResult documentRenderPage(TdbForm&, DbConnection&);
BenchResult documentExportPdf(TdbForm&, DbConnection&);
// Building the list and writing it as PDF, against LibreOffice converting it to PDF.
BenchResult documentBuildListVsLibreOffice(TdbForm&, DbConnection&);
