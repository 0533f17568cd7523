#pragma once

#include "Bench.h"

class DbConnection;
class TdbForm;

// A 300-dog trial catalog and evaluation list built from the database through the document
// registry, against the same finished document loaded and laid out once, and against
// LibreOffice converting that document (saved as .docx) to PDF.
BenchResult trialCatalog300(TdbForm&, DbConnection&);
BenchResult trialCatalog300VsLibreOffice(TdbForm&, DbConnection&);
BenchResult evaluationList300(TdbForm&, DbConnection&);
BenchResult evaluationList300VsLibreOffice(TdbForm&, DbConnection&);
