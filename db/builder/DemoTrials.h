#pragma once

class DbConnection;

// The trial side of the demo club in mid-season: a finished trial with its results, a trial
// with registrations still to be judged, a planned one, an older one, and the time plan. Needs
// the register (addresses, judges, dogs) and the rule table.
void GenerateDemoTrials(DbConnection& db);
