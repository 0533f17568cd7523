#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QTime>

class DbConnection;
class Prompter;

// Trial events (VERANST) and the time plan (TAGPOS): the one place that reads and writes them.
// No widgets; every save and delete is one transaction.

// One check box of a date-protection layout and the flag column it stores.
struct LevelBox {
    const char* caption;
    const char* column;
};
// The boxes of events that start before 01.01.2012, left column first; "Andere" stores its
// text in PRANDERE instead of a flag.
const QList<LevelBox>& LevelBoxesOld();
// The boxes of events from 01.01.2012 on (or without a start date yet).
const QList<LevelBox>& LevelBoxes2012();
// Which layout an event with this start date uses.
bool UsesLayout2012(const QDate& start);
// The boxes that the herding type (the first entry of the type list) offers.
bool IsHerdingBox(const QString& caption);

struct VeranstRecord {
    int key = 0;
    QString vtyp; // the type's letter, empty when none was chosen
    QString veranstalter = QStringLiteral("OG");
    int lgnr = 0;
    int ognr = 0;
    QString ogname, verort, vergelaende;
    QDate start, ende;
    int verart = -1; // -1: no kind chosen
    int verleiter = 0, sidbeauf = 0;
    int richterA = 0, richterB = 0, richterC = 0, richterZus = 0;
    QString faehrtenl, schutzdh, versteckp;
    int zahlart = 0; // 0: none chosen
    QString bank, blz, kontonr, antrnr;
    QTime begTag[3], endTag[3];
    QString memo;
    // The flags of the layout the event is shown in (column -> ticked) and the "Andere" text.
    bool layout2012 = true;
    QMap<QString, bool> flags;
    QString prAndere;
    // Not stored: what the leader field shows, which the save requires.
    QString leiterNachname;
};

VeranstRecord LoadVeranst(DbConnection& db, int key);

struct VeranstSaveResult {
    bool saved = false;
    // What a refusal points at: "Leiter", "Beginn", "Ende", "Art".
    QString focus;
    int key = 0;
};
// Checks the record (messages through the prompter) and inserts it with a new key or updates
// it. Throws DbError when the engine refuses a statement; the database is then as it was.
VeranstSaveResult SaveVeranst(DbConnection& db, Prompter& prompter, const VeranstRecord& record, bool insert);

// Asks and deletes an event with its expert-knowledge entries; refuses while registrations
// exist. True when deleted. Throws DbError (nothing deleted then).
bool DeleteVeranst(DbConnection& db, Prompter& prompter, int key);

// The overview's event list (dataset VeranQu), newest first.
QString VeranstListStatement();
// The registrations of an event as the overview lists them (dataset VerMeldQu).
QString MeldListStatement(int veranstKey);
// "dd.mm.yyyy - place - kind" of an event, empty when there is none.
QString VeranstTitle(DbConnection& db, int key);
int CountMeldungen(DbConnection& db, int veranstKey);
int CountSachkunde(DbConnection& db, int veranstKey);

// A judge as the event page shows him: "first last", and " LG: " with the regional group of his
// judge office when he has one.
QString RichterAnzeige(DbConnection& db, int key);

// Trial leader and SID officer as their sub-pages show them.
struct PersonFields {
    QString anrede, titel, vorname, nachname, mitgliedsNr, strasse, hnr, landPlzOrt, telefon, mobil, email;
};
PersonFields LoadPerson(DbConnection& db, int key);

// --- Time plan -------------------------------------------------------------------------------
struct TagPosPart {
    QString tag;  // "Mo" ... "So", empty when the part is not active
    QString zeit; // "hh:mm", empty likewise
};
struct TagPosRow {
    int posId = -1;
    TagPosPart part[3];
};
const QStringList& Wochentage();
QList<TagPosRow> LoadTagPosList(DbConnection& db);
TagPosRow LoadTagPos(DbConnection& db, int posId);
// The POSID of the last row, -1 when the plan is empty.
int LastTagPos(DbConnection& db);
// Adds an empty row with a new lot number and returns it.
int NewTagPos(DbConnection& db);
void SaveTagPos(DbConnection& db, const TagPosRow& row);
// Deletes the last row; returns the new last POSID (-1 when none is left).
int DeleteLastTagPos(DbConnection& db);
