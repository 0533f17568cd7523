#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QTime>
#include <QVector>
#include <memory>

class DbConnection;
class QSqlQuery;
class TPrintForm;

// What the trial lists read of an event, its people and its registrations. The rows come from
// the database through bound statements; no window is involved.
namespace TrialListData {

struct Event {
    int id = 0;
    bool found = false;
    QString vtyp, typText, veranstalter, ogName, verort, vergelaende, antrNr, memo, prAndere;
    QString faehrtenl, schutzdh, versteckp;
    int lgNr = 0, verLeiter = 0, richterA = 0, richterB = 0, richterC = 0, richterZus = 0;
    QDate start, ende;
    QTime beg[3], end[3];
    QHash<QString, int> levelBoxes; // PR... columns of the date-protection layout
};
Event readEvent(DbConnection& db, int id);

// "OG-" or "LG-" by the organiser, then the event kind; the head office as organiser gets
// "HV-" only where asked (the list buttons leave it out).
QString header0a(const Event& e, bool hvPrefix = false);
// The begin date, or begin + "-" + end when they differ.
QString header0d(const Event& e);
// Sets "0a", "0d", "0b"; false when the variable table is full.
bool setHeaderVars(TPrintForm& form, const Event& e);

struct Person {
    QString name, ort, plz, strasse, mtnr, og, verband, anschrift, titel;
};
// Person lookups of one list, each address read once.
class People {
public:
    explicit People(DbConnection& db);
    ~People();
    // The empty person for a missing key or 0.
    const Person& get(const QVariant& key);
    // name + " " + town + " " + membership number + " " + association, as the evaluation list
    // shows owners and handlers; empty for no person.
    QString withTown(const QVariant& key);

private:
    DbConnection& m_db;
    // Prepared once per list: a catalog asks for hundreds of people.
    std::unique_ptr<QSqlQuery> m_adr, m_mtg;
    QHash<int, Person> m_cache;
    // Local group names by number, read in one pass: the group table has no index on its key.
    QHash<int, QString> m_og;
    Person m_none;
};

// One registration as the lists show it.
struct TRecInh {
    int iKatNr = 0, iLosNr = 0, iPlatz = 0;
    bool bJugendlHF = false;
    QString sHundName, sZBNr, sRasse, sSex, sWurfTag, sTato, sChip, sAKZ, sTSB, sUnbef, sPrfSt, sPrstufeRaw;
    QString sPkteA, sPkteB, sPkteC, sPkteGes, sTagA, sTagB, sTagC, sNote, sNoteA, sNoteB, sNoteC;
    QString sEigent, sMitEig, sAusf, sHFuehrer, sHFAnschrift, sHFMtnr, sOG, sZuechter;
    QString sVaterName, sVaterZB, sVaterAKZ, sMutterName, sMutterZB, sMutterAKZ;
    double pktB = 0, pktC = 0, pktTot = 0;
    int bBest = 0;
    QString sRh1Art;
    int eigentId = 0, mitEigId = 0, hfId = 0;
};

// The columns every list selects: registration m, dog h, sire pa, dam ma.
QString rowColumns();
QString rowTables();
// offset: columns the statement selects before rowColumns().
TRecInh readRec(const QSqlQuery& q, People& people, int offset = 0);

// Points as a person writes them: "94", "94,5"; empty for none.
QString points(const QVariant& v);

// Levels judged only as passed or not passed (no ratings, no places), as of the event's date.
bool isPassFailLevel(const QString& level, const QDate& start);

// The trial levels of an event that have a sort text, by that text descending; with
// onlyPresent only levels with present participants.
QStringList levelsInOrder(DbConnection& db, int veranstId, bool onlyPresent);

// Text for the lists: at most n characters.
QString cut(const QString& s, int n);

} // namespace TrialListData
