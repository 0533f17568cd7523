#pragma once

#include "Bench.h"

class DbConnection;
class TdbForm;
struct BoundSql;

// A statement run raw on the baseline's connection, its first screen of rows read.
void readRawFirstScreen(DbConnection& raw, const BoundSql& s);

// The register searches that need an index of their own, each through its area (first screen of
// rows) against the same statement read raw.
BenchResult searchDogByWhelpingDate(TdbForm& db, DbConnection& raw);
BenchResult searchOwnDogs(TdbForm& db, DbConnection& raw);
BenchResult searchOwnAddresses(TdbForm& db, DbConnection& raw);
BenchResult searchAddressesByTown(TdbForm& db, DbConnection& raw);
BenchResult searchAddressesByInstitution(TdbForm& db, DbConnection& raw);
BenchResult dogStudbookUniquenessCheck(TdbForm& db, DbConnection& raw);

// Resident memory of this process in MB.
double residentMb();
// Started as "velto-bench DATABASE --rss": the program's start-up to its main window, then the
// whole dog register scrolled to its end in the dog area's grid; prints the resident memory
// after each and how long the scrolling took.
int memoryRun(const QString& databaseFile);
