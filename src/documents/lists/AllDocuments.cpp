#include "documents/lists/AllDocuments.h"

#include "documents/DocumentRegistry.h"
#include "documents/lists/TrialLists.h"
#include "documents/lists/DateProtection.h"
#include "documents/lists/PersonLists.h"
#include "documents/lists/ShowLists.h"
#include "documents/lists/TrialForms.h"
#include "documents/lists/RichterBlattDocs.h"
#include "documents/lists/BlankForms.h"

// Each group of documents registers itself from its own file; this is the one place that
// knows all groups, so a static library drops none of them.
void RegisterAllDocuments()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterTrialLists(DocumentRegistry::instance());
    RegisterShowLists(DocumentRegistry::instance());
    RegisterDateProtection(DocumentRegistry::instance());
    RegisterPersonLists(DocumentRegistry::instance());
    RegisterTrialForms(DocumentRegistry::instance());
    RegisterRichterBlattDocuments(DocumentRegistry::instance());
    RegisterBlankForms(DocumentRegistry::instance());
}
