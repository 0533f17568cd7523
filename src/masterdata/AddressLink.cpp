/*
 * Opens the address editor modally for other windows and maps how it closed to a key or an
 * AdrEditResult. One static slot holds an optional scripted action, and runEditor empties it
 * before each dialog, so an action serves exactly one editor.
 */
#include "masterdata/AddressLink.h"

#include "data/dbForm.h"
#include "masterdata/AdrBearbForm.h"
#include "platform/Prompter.h"

#include <QTimer>

namespace {

// Function-local static: one slot for the whole program, created on first use.
std::function<void(TAdrBearbForm&)>& nextAction()
{
    static std::function<void(TAdrBearbForm&)> action;
    return action;
}

// Shows a fresh editor modally and returns its key afterwards (0 after a deletion), or -1
// when it closed without OK.
int runEditor(TdbForm& db, QWidget* parent, bool neu, int key)
{
    TAdrBearbForm editor(db, parent);
    editor.bNeuErfassen = neu;
    editor.bFromExt = true;
    editor.iAdrID = neu ? 0 : key;
    if (auto action = std::exchange(nextAction(), {})) {
        // Queued with zero delay, the action runs once exec has started the dialog's event loop.
        // If it leaves the editor visible, bSaved is set and the editor is rejected, so exec
        // returns and the caller gets -1.
        QTimer::singleShot(0, &editor, [&editor, action] {
            action(editor);
            if (editor.isVisible()) {
                editor.bSaved = true;
                editor.reject();
            }
        });
    }
    if (editor.exec() != QDialog::Accepted)
        return -1;
    return editor.iAdrID;
}

} // namespace

void SetNextAdrEditorAction(std::function<void(TAdrBearbForm&)> action)
{
    nextAction() = std::move(action);
}

int GetNewAdr(TdbForm& db, QWidget* parent, AdrDaten& out)
{
    const int key = runEditor(db, parent, true, 0);
    // Both -1 (cancelled) and 0 (deleted) give 0 here and leave out untouched.
    if (key <= 0)
        return 0;
    out = GetADRDaten(db.db1(), key);
    return key;
}

int GetNewAdrBig(TdbForm& db, QWidget* parent, AdrDatenBig& out)
{
    const int key = runEditor(db, parent, true, 0);
    if (key <= 0)
        return 0;
    GetADRDatenBig(db.db1(), key, out);
    return key;
}

AdrEditResult EditAdrFromOther(TdbForm& db, QWidget* parent, int key)
{
    // Breeders are changed only in the address area.
    if (key <= 0 || isZuechterFunc(db.db1(), Prompter::current(), key))
        return AdrEditResult::NotOpened;
    const int after = runEditor(db, parent, false, key);
    if (after < 0)
        return AdrEditResult::Cancelled;
    return after == 0 ? AdrEditResult::Removed : AdrEditResult::Saved;
}
