#pragma once

#include "data/BoundSql.h"

#include <QDate>
#include <QString>

class DbConnection;
class Prompter;

// The dog register: the statements of the browser and the search dialog, loading a dog with
// its parents and breeder, saving it (parents and breeder created on the fly) and deleting it.
namespace DogStore {

constexpr int NoSire = 9999999;
constexpr int NoDam = 8888888;

// "R" or "M" is male; everything else female.
bool IsMale(const QString& sex);
bool IsOwn(int stat);

BoundSql SearchHundStatement(bool bLeer, const QString& name, const QString& zuechter, const QString& sznr, const QString& tato,
                            const QString& chip, const QString& wtag, int filter);
// The search dialog's statement (without its order clause " order by Name").
BoundSql SearchDogStatement(const QString& name, const QString& sznr, const QString& tato, const QString& chip, const QString& wtag,
                           const QString& sex);
// Whether the whelping-date criterion of a search can be read (empty and "0" mean none);
// otherwise the refusal has been shown.
bool CheckSearchDate(const QString& wtag);
// "Keinen Rüden ...", "Keine Hündin ..." or "Kein Hund mit diesen Daten gefunden ".
QString NothingFoundText(const QString& sex);

struct Parent {
    int id = 0; // NoSire/NoDam when none
    QString name, zbnr, akz, rasse;
    int stat = 0;
    bool fromList = false;
};

struct Breeder {
    int adnr = 0; // 0: none
    QString vorname, nachname, strasse, hnr, land, plz, ort, mitgliedsNr;
    int stat = 0;
    bool fromList = false;
};

struct Dog {
    int lfnr = 0;
    int stat = 0;
    QString name, zbnr, tato, chip, akz, rasse, haar, koer;
    bool female = false;
    QDate wurftag;
    Parent vater;
    Parent mutter;
    Breeder zuechter;
};

// A parent by id (SearchParent); false when there is no such dog.
bool SearchParent(DbConnection& db, int id, Parent& out);
// The dog with its parents and breeder (SearchDogByRec and what the editor fills from it).
Dog LoadDog(DbConnection& db, int id);

struct SaveResult {
    bool saved = false;
    // The fields refusals point at: "Hund_Name", "Hund_VaterRasse", "Hund_MutterRasse", "Hund_SZNR".
    QString focus;
    int id = 0;
};
// What the editor saves: every field the user left as it was shown keeps the value stored
// (a breed code the pick list lacks is shown as no breed, and must not be written back empty).
Dog KeepUntouched(Dog edited, const Dog& shown, const Dog& stored);

// Checks and writes the dog, creating parents and breeder where needed. Everything of one save
// takes effect together or not at all. originalZbnr: the number the dog had when loaded.
SaveResult SaveHund(DbConnection& db, Prompter& prompter, Dog dog, bool bEdit, const QString& originalZbnr);

// Deletes an own dog after its guards; true when deleted.
bool DeleteHund(DbConnection& db, Prompter& prompter, int id);

} // namespace DogStore
