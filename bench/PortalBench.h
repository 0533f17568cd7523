#pragma once

#include "Bench.h"

class TdbForm;
class DbConnection;

// A registration portal file with 1000 participants imported (register dogs and breeders found
// and updated, the rest new), against inserting the same rows with prepared statements in one
// transaction.
BenchResult portalImportThousand(TdbForm& db, DbConnection& raw);
