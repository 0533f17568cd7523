#pragma once

#include <QString>

class DocumentRegistry;
class TRichterBlattFill;

// The per-registration documents: judge sheets, certificates, registration forms of trials and
// shows, evaluation cards, coat-type and youth-handler certificates, appendix-register
// applications.
void RegisterRichterBlattDocuments(DocumentRegistry& registry);

// Sets the document flags of the judge-sheet dialog for one of these documents by its registry
// name; false for a name that is none of them.
bool SetRichterBlattFlags(TRichterBlattFill& fill, const QString& documentName);
