#pragma once
#include "masterdata/AddressServices.h" // AdrDaten, AdrDatenBig

#include <functional>

class TAdrBearbForm;
class TdbForm;
class QWidget;

// Opens the address editor for a new address on behalf of another window (bNeuErfassen and
// bFromExt set). OK: fills `out` by GetADRDaten and returns the new key; otherwise returns 0
// and leaves `out` as it was.
int GetNewAdr(TdbForm& db, QWidget* parent, AdrDaten& out);
// The same, filling `out` by GetADRDatenBig.
int GetNewAdrBig(TdbForm& db, QWidget* parent, AdrDatenBig& out);
// Editing an existing address from another window: NotOpened when key <= 0 or the address is
// a breeder (isZuechterFunc has then shown its notice); Cancelled when the editor closed
// without OK; Saved when saved (the caller refreshes its fields); Removed when the address
// was deleted (the caller clears its reference).
enum class AdrEditResult { NotOpened, Cancelled, Saved, Removed };
AdrEditResult EditAdrFromOther(TdbForm& db, QWidget* parent, int key);

// For tests and unattended runs: the next editor these functions open runs `action` once it
// is shown (filled), instead of waiting for a person. The action ends the dialog (save, delete,
// reject); one that leaves it open gets it closed without saving.
void SetNextAdrEditorAction(std::function<void(TAdrBearbForm&)> action);
