#pragma once

#include <QString>
#include <functional>

class DbConnection;
class TfrmPrintPreview;

// Connects a preview's two export buttons to the results export of the current trial or show:
// the check before sending, the file and the messages. trialKey and showKey give the event the
// trial and the show window have selected (0: none).
void WireExportHooks(TfrmPrintPreview& preview, DbConnection& db, std::function<int()> trialKey, std::function<int()> showKey);

// What one click of an export button does once the file name is chosen; true when the file was
// written. iArt 1 trial, 2 show.
bool RunResultsExport(DbConnection& db, int iArt, int eventKey, const QString& fName, bool bQZExport);
