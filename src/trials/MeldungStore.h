#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <optional>

class DbConnection;
class Prompter;

// Trial registrations (MELDERG) and the expert-knowledge entries (SACHKUNDE): the one place
// that writes them. No widgets; every save, delete and bulk change is one transaction, and
// every value travels as a bound parameter. The results page writes its columns through here.

struct MeldungRecord {
    int key = 0;
    int veranst = 0;
    int hund = 0;
    QString hundName; // not stored: what the page shows, which the save requires
    QString prstufe;
    int katNr = 0;
    int losNr = 0;
    QDate eingdat;
    double meldgeb = 0;
    bool bezahlt = false;
    bool anwesend = false;
    int beiHund = 0;
    int eigent = 0, mitEigent = 0, hfuehr = 0;
    bool jugendl = false;
    int hfuehrOG = 0;
    QDate lprDat;
    QString lprOrt;
    int lprRicht = 0;
    QString lprArt;
    int lprPkte = 0;
    QString lprNote;
    bool lprBest = false, lprBB = false;
    bool hpflVers = false;
    QString versich, versNr;
    QString rh1Art; // as stored: "FL", "F", "T", "L", "W", "V1" ... "V5" or empty
};

MeldungRecord LoadMeldung(DbConnection& db, int key);

struct MeldungSaveResult {
    bool saved = false;
    // What a refusal points at: "KatNr", "LosNr", "Hund", "PrStufe"; empty after a declined
    // warning.
    QString focus;
    int key = 0;
    // The catalog number stored: the one typed, or the next free one when another PC took it
    // between the check and the save.
    int katNr = 0;
};
// Checks the registration in the order the page has always used (catalog number, lot number,
// dog, level, the dog twice in one level), then lists the eligibility warnings in one question
// (Yes saves anyway; "Nein" is the default when the dog is too young), then inserts it with a
// new key or updates it. Results already stored are never touched. merkKatNr/merkLosNr: the
// numbers the registration had when loaded (0 for a new one). `loaded`: the registration as the
// page loaded it; when another PC changed it since, the person is asked before it is
// overwritten (not saved, focus empty, on "Nein"). Throws DbError when the engine refuses; the
// database is then as it was.
MeldungSaveResult SaveMeldung(DbConnection& db, Prompter& prompter, const MeldungRecord& record, bool insert, int merkKatNr,
                              int merkLosNr, const MeldungRecord* loaded = nullptr);

// The warnings a registration would get on saving (empty: none).
QStringList MeldungWarnings(DbConnection& db, const MeldungRecord& record);
// The note the page shows beside the level when this database holds no pass of the level
// usually passed before (empty: none, or no dog or level chosen yet).
QString MeldungNote(DbConnection& db, const MeldungRecord& record);

// Whether a registration holds results that a change to another level would lose.
bool HasResultsForOtherLevel(DbConnection& db, int veranst, int key, const QString& newLevel);
// Clears every result column of a registration (the confirmed level change).
void ClearResults(DbConnection& db, int veranst, int key);

// What the results page writes into a registration. Points are stored as the level keeps them
// (the two-decimal levels with hundredths, the others whole); the caller rounds.
struct ErgebnisRecord {
    int key = 0;
    int veranst = 0;
    int ausfall = -1;        // position of the drop-out reason, -1 none
    std::optional<bool> unbef; // unset: the stored value stays
    QString tsb;             // two characters, empty when the box is closed
    double pkt[3] = {0, 0, 0};
    QString note[3];
    QString tag[3];
    QTime zeit[3];           // null stores NULL
    double pktTot = 0;
    QString noteTot;
    int bestand = 0;
    QString platzSort;
};
// One UPDATE of the registration's result columns, in one transaction; saving results marks
// the registration present. Throws DbError when the engine refuses: the row is then as it was.
// `loaded`: the values of ErgebnisColumns() as the page loaded them; when another PC changed
// them since, `prompter` is asked before they are overwritten. False when nothing was written.
bool SaveErgebnis(DbConnection& db, const ErgebnisRecord& r, Prompter* prompter = nullptr, const QVariantList* loaded = nullptr);
// The result columns a results save compares with what the page loaded, and their values now.
const QStringList& ErgebnisColumns();
QVariantList LoadErgebnisValues(DbConnection& db, int key);

// Asks "Soll der Teilnehmer wirklich gelöscht werden ?" and deletes; true when deleted.
bool DeleteMeldung(DbConnection& db, Prompter& prompter, int key);

// Sets every registration of the event present or absent; returns how many.
int SetAllAnwesend(DbConnection& db, int veranst, bool present);

// The persons and insurance of the dog's registration at its latest event, for a new one.
struct LastAddresses {
    int eigent = 0, mitEigent = 0, hfuehr = 0;
    bool jugendl = false;
    bool hpflVers = false;
    QString versich, versNr;
};
std::optional<LastAddresses> LastMeldungAddresses(DbConnection& db, int hund);

// --- Nose-work kind and BgH3 variants (RH1ART, two characters wide) ------------------------
// The choices a level offers; empty when it offers none.
QStringList Rh1ArtChoices(const QString& level);
// The label of the list ("RH1" or the level name).
QString Rh1ArtLabel(const QString& level);
// What a choice is stored as: the letters before "-" of a nose-work kind, "V1" ... "V5" for a
// variant, empty for "keine Variante" or no choice.
QString Rh1ArtStored(const QString& level, const QString& choice);
// The index of the stored value in the choices (-1 none); reads the full variant texts that
// a widened column of an older file may hold as well.
int Rh1ArtIndex(const QString& level, const QString& stored);
// The text documents print for a stored value: "Variante 2" for "V2", a nose-work code as is.
QString Rh1ArtText(const QString& stored);

// --- Expert-knowledge test (SACHKUNDE) -----------------------------------------------------
struct SachkundeRecord {
    int key = 0; // -1: new
    int veranst = 0;
    int hfuehr = 0;
    int hfuehrOG = 0;
    QDate eingdat;
    double meldgeb = 0;
    bool bezahlt = false;
    bool anwesend = false;
    bool jugendl = false;
    int bestand = 0;
};
SachkundeRecord LoadSachkunde(DbConnection& db, int key);
// The entries of an event (dataset VerSachkundeQu), ordered by key.
QString SachkundeListStatement(int veranst);
// Refuses a participant already entered for the event; inserts (key -1, the new key returned)
// or updates. Returns 0 when refused (the message shown).
int SaveSachkunde(DbConnection& db, Prompter& prompter, const SachkundeRecord& record);
// bestanden: 2 passed, 1 not passed, 0 open; a result makes the participant present.
void SaveSachkundeErgebnis(DbConnection& db, int key, int hfuehr, int veranst, int bestanden);
void DeleteSachkunde(DbConnection& db, int key);
