#pragma once

#include "app/ImportHooks.h"
#include "app/MainForm.h"
#include "shows/SchauForm.h"
#include "trials/ErgebnissePage.h"
#include "trials/MeldungenPage.h"
#include "trials/PruefForm.h"

// The main window with its trial and show areas, their registration and results pages, the
// import button and the "Unterlagen" buttons wired as the program wires them: for the tests that
// walk every page. Header only: the tests that use it link the application library.
struct WiredMainWindow {
    TMainForm form;
    TPruefForm pruef;
    TMeldungenPage* meldungen;
    TSchauForm schau;

    WiredMainWindow(Settings& settings, TdbForm& db)
        : form(settings, false), pruef(db), meldungen(new TMeldungenPage(db, pruef)), schau(db)
    {
        new TErgebnissePage(db, pruef);
        WireImportHook(schau, db.db1());
        form.setPruefArea(&pruef);
        form.setSchauArea(&schau);
        pruef.setUnterlagenHandler([] {});
        schau.setUnterlagenHandler([] {});
    }
};
