#pragma once

#include "Bench.h"

class DbConnection;
class TdbForm;

// The register searches of the dog and address areas, first screen of rows each (and the count
// the status bar shows for addresses), on a PC whose program works through a Firebird server on
// loopback (a copy of the bench database on a private server the bench starts and stops) against
// the same searches of the program on the embedded file. Zero on both sides when the machine has
// no server.
BenchResult registerSearchServerVsEmbedded(TdbForm& db, DbConnection& raw);
