#pragma once

#include "Bench.h"

class DbConnection;
class TdbForm;

// The yearly takeover: a club with 2000 own addresses, 3000 own dogs, 50 events and 5000
// registrations carried into the 300000-dog register, against copying the same rows plainly.
BenchResult transferOwnData(TdbForm& db, DbConnection& raw);
// Backup and restore of the register through the engine's services, against the engine's own
// gbak doing the same.
BenchResult backupRestore300k(TdbForm& db, DbConnection& raw);
