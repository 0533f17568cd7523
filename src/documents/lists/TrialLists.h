#pragma once

class DocumentRegistry;

// The trial lists (participants, results, winners, best, catalog) and the evaluation lists,
// under the names of the trial panel's buttons.
void RegisterTrialLists(DocumentRegistry& registry);
