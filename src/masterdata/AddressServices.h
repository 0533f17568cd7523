#pragma once

#include "data/AdrDaten.h"
#include "data/BoundSql.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

class DbConnection;
class Prompter;

// Look-ups and writes around addresses, memberships, offices, communication entries and local
// groups that the editors, the search dialogs and the trial and show screens share. No widgets.

// --- Local groups, regional groups, associations ---------------------------------------------
// The key of the local group of that name (compared upper-cased), 0 when there is none.
int SearchOGbyOGName(DbConnection& db, const QString& name);
// The key of the regional group of that name (compared upper-cased), 0 when there is none.
int SearchLGbyName(DbConnection& db, const QString& name);
bool isVBKuerzelOK(DbConnection& db, const QString& abbreviation);

// The own local group: its name (address 2's MEMO); group and regional-group numbers are set
// when a group of that name exists, otherwise they keep what the caller put in.
QString GetOwnOG(DbConnection& db, Prompter& prompter, int& og, int& lg, bool bMitMeldung);
// Stores the own local group's name in address 2 (replacing it) and commits.
void SaveOwnOG(DbConnection& db, const QString& name);

// Foreign local groups (keys below 0): stores a new (insert) or changed group and commits.
void SaveForeignOG(DbConnection& db, int key, const QString& name, bool insert);
// Deletes a foreign group unless a membership uses it (then the refusal is shown); commits.
bool DeleteForeignOG(DbConnection& db, Prompter& prompter, int key);

// --- The statements of the search dialogs (without their order clause), values bound --------
enum class AdrSearchFlag { None, NurZuechter, NurRichter, NurZuchtRichter };
BoundSql AdrSearchStatement(const QString& lastName, AdrSearchFlag flag);
// A typed number in its plain decimal form (leading zeros dropped); other text as it is.
QString NormalizedGroupNumber(const QString& typed);
BoundSql OgSearchStatement(const QString& name, const QString& number);
BoundSql LgSearchStatement(const QString& name, const QString& number);
BoundSql VbSearchStatement(const QString& abbreviation);
BoundSql AmtSearchStatement(const QString& name);
// The address browser's search ("Alle Adressen", "Richter", "Eigene Adressen"), with its order.
BoundSql SearchAdrStatement(bool empty, int filter, const QString& institution, const QString& place, const QString& lastName);
// The number of rows that search finds.
BoundSql SearchAdrCountStatement(int filter, const QString& institution, const QString& place, const QString& lastName);

// --- Address services --------------------------------------------------------------------------
QString GetAnrede(DbConnection& db, int annr);
// The name of an office code, empty when unknown.
QString GetAmtName(DbConnection& db, int amt);
QString GetTitel(DbConnection& db, int tinr);
QString GetLGBez(DbConnection& db, int lgnr);
QString GetMitgliedsNr(DbConnection& db, int key);
QString GetVerband(DbConnection& db, int key);

// Communication entries by type (1 tel. private, 2 tel. business, 3 fax private, 4 fax business,
// 5 mobile, 6 e-mail, 8 homepage, 9 pager); a later row of one type wins.
QMap<int, QString> GetCommAll(DbConnection& db, int key);
struct Comm {
    QString telefon, email, fax, mobil;
};
Comm GetComm(DbConnection& db, int key);

// Gives the address the breeder office unless it holds it already; commits.
void EnsureZuechterFunc(DbConnection& db, int key);

// Whether the address is a breeder; then the notice that breeders are changed only in the
// address area has been shown.
bool isZuechterFunc(DbConnection& db, Prompter& prompter, int key);


struct AdrDatenBig {
    QString anrede, titel, email, mobil, telefon, ort, plz, land, hnr, strasse, mitgliedsNr, nachname, vorname;
};
// Fills what the address has; values the address lacks keep what the caller put in.
void GetADRDatenBig(DbConnection& db, int key, AdrDatenBig& out);

bool IsValidEmail(const QString& text);

// The membership row of an address (replaces an existing one is the caller's part); the
// association only when known, local and regional group by name (0 when unknown).
void Save_Mitglied(DbConnection& db, int key, const QDate& gebdat, const QString& mtnr, const QString& verband,
                   const QString& ogName, const QString& lgName);
