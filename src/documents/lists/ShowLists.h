#pragma once

class DocumentRegistry;

// Show catalog (A4, A5), participant and attendance list, winners list long and short.
void RegisterShowLists(DocumentRegistry& registry);
