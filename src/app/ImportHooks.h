#pragma once

class DbConnection;
class TSchauForm;

// Connects the show window's "Import" button to the import of a registration portal file.
void WireImportHook(TSchauForm& form, DbConnection& db);

// What one click of the button does: the file, the import, the reloaded lists with the
// focus in the registration grid. True when a show was imported.
bool VeranstImportBtnClick(TSchauForm& form, DbConnection& db);
