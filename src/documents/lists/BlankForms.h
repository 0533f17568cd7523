#pragma once

class DocumentRegistry;

// The forms the general panel shows as they stand, without any data: the pedigree duplicates
// and the empty appendix-register applications.
void RegisterBlankForms(DocumentRegistry& registry);
