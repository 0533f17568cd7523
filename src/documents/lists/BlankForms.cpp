/*
 * Registers four fixed forms that need no trial or show: each table entry becomes a registry entry
 * whose builder runs the named template with a fill step that sets nothing, passing on the entry's
 * date-protection flag.
 */
#include "documents/lists/BlankForms.h"

#include "documents/DocumentRegistry.h"
#include "documents/PrintForm.h"
#include "documents/lists/ListText.h"

void RegisterBlankForms(DocumentRegistry& registry)
{
    const struct {
        const char* name;
        const char* title;
        bool bTerminSch; // the duplicates go through the date-protection path, the applications not
    } forms[] = {{"AT-Zweitschrift_Inland", "AT-Zweitschrift Inland", true},
                 {"AT-Zweitschrift_Ausland", "AT-Zweitschrift Ausland", true},
                 {"Anhangregister_kein_Zucht", "Antrag Anhangregister (nicht zur Zucht), leer", false},
                 {"Anhangregister_Zucht", "Antrag Anhangregister (zur Zucht), leer", false}};
    for (const auto& f : forms) {
        // Name and flag are copied into the builder by value because the table is local to this
        // function, while the builder runs later.
        const QString vorlage = QString::fromLatin1(f.name);
        const bool terminSch = f.bTerminSch;
        registry.add({vorlage, QString::fromUtf8(f.title), NeedNothing, [vorlage, terminSch](TPrintForm& form, const DocumentRequest&) {
                          // RunForm's result is returned as it is; the selection start goes back
                          // to 0 whether or not it reported a problem.
                          const QString r = RunForm(form, vorlage, terminSch, [](TPrintForm&) { return true; });
                          form.TX.setSelStart(0);
                          return r;
                      }});
    }
}
