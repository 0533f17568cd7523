#pragma once

#include "Bench.h"

class TdbForm;
class DbConnection;

// The head-office file of a trial with 1000 registrations: reading, the check before sending and
// writing, against reading the same rows raw through the driver.
BenchResult exportThousandRegistrations(TdbForm& db, DbConnection& raw);
