#pragma once

// Puts every document the program can build into the registry; called once by the program
// and by velto-admin before the first document is asked for.
void RegisterAllDocuments();
