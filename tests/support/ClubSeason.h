#pragma once

#include "builder/DemoShows.h"
#include "builder/DemoTrials.h"
#include "data/DbConnection.h"

#include <QDate>

// The demo club's trials and shows of a season written into a database (tests that link the
// database builder).
inline void AddClubSeason(DbConnection& db)
{
    GenerateDemoTrials(db);
    GenerateDemoShows(db, QDate(2026, 12, 12));
    db.commit();
}
