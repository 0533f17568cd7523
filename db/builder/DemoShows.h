#pragma once

#include <QDate>

class DbConnection;

// The demo club's two breed shows around a given day: one held some weeks before, with its
// results, and one coming up, with registrations only. Classes, judges and entries follow the
// rule table: every dog is of the class's sex, coat and age. Needs the register and the
// reference rows (show-class names, regional rules) in place.
void GenerateDemoShows(DbConnection& db, const QDate& today);
