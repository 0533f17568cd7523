#pragma once

#include "exchange/ResultsExport.h"

#include <QStringList>

class DbConnection;

// What to look at before the results go to the head office: what its reader would reject and
// what the group would regret having sent. Each finding is one German line naming the
// registration. No widgets.

// The findings of rows already read; the rule table is read at the event's start date.
QStringList CheckExportData(DbConnection& db, const ExportData& data);
// Reads the event's rows and checks them. Throws DbError when the engine refuses a statement.
QStringList CheckBeforeExport(DbConnection& db, ExportArt art, int eventKey);
