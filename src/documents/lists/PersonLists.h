#pragma once

#include <QStringList>

class DbConnection;
class DocumentRegistry;
class TPrintForm;

// Judge lists (kind 9 breed judges, 7 performance judges, 8 rescue-dog performance judges of
// the office rhAmt: 390, 391 or 392) and the member list of the own local group (kind 10).
bool RichterListe(TPrintForm& f, DbConnection& db, int kind, int rhAmt);
bool OGMembersList(TPrintForm& f, DbConnection& db);
// A member's memo as printed: one piece per line of it, a line longer than 80 characters cut
// into pieces of 80.
QStringList MemoPieces(const QString& memo);

void RegisterPersonLists(DocumentRegistry& registry);
