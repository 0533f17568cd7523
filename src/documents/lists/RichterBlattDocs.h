#pragma once

class DocumentRegistry;

// The per-registration documents: judge sheets, certificates, registration forms of trials and
// shows, evaluation cards, coat-type and youth-handler certificates, appendix-register
// applications.
void RegisterRichterBlattDocuments(DocumentRegistry& registry);
