#pragma once

#include "Bench.h"

class DbConnection;
class TdbForm;

// The register searches' first screen of rows through a Firebird server on loopback (a copy of
// the bench database on a private server the bench starts and stops) against the same
// statements on the embedded file. Zero on both sides when the machine has no server.
BenchResult registerSearchServerVsEmbedded(TdbForm& db, DbConnection& raw);
