#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

class DbConnection;
class DocumentRegistry;

// One template variable: kind 1 text, 2 check box ("TRUE"/"FALSE").
struct FormVar {
    int art = 1;
    QString name;
    QString value;
    bool operator==(const FormVar& o) const { return art == o.art && name == o.name && value == o.value; }
};

// A person of the leader block of an application.
struct AntragPerson {
    QString mtnr, vorname, nachname, strasse, hnr, plz, ort;
    QString telefon, mobil, fax, email;
};

// What the trial and herding application reads of a trial event.
struct TerminschutzPruefung {
    QDate start, ende;
    QString typ;      // VTYP's name: "Prüfung", "Einzel-HGH", "Leistungshüten", "Ausscheidungshüten"
    QString art;      // VERART's name
    QString veranstalter; // OG, LG, HV
    QString ogName, ogNr, ort, antrNr;
    QString richterA, richterB, richterC, richterZus;
    QMap<QString, bool> flags; // level columns (PRSCHHA, ...) ticked
    AntragPerson leiter, sid;
};

// The template of a trial event's application; empty with the reason in `refusal` when none
// can be made.
QString TerminschutzVorlage(const TerminschutzPruefung& e, QString* refusal);
// The variables of the trial and herding application in the order they are set (a name set
// twice fills the template's markers of that name one after the other).
QList<FormVar> TerminschutzPruefungVars(const TerminschutzPruefung& e);

struct TerminschutzSchau {
    QDate start, ende;
    QString veranstalter, ogName, ogNr, lgName, lgNr, art, name, ort, gelaende;
    // Classes in the grid's order: designation and judge name.
    QList<QPair<QString, QString>> klassen;
    AntragPerson leiter, sid;
};
QList<FormVar> TerminschutzSchauVars(const TerminschutzSchau& s);

// Read from the database (bound values); false when there is no such event.
bool LoadTerminschutzPruefung(DbConnection& db, int trialId, TerminschutzPruefung& out);
bool LoadTerminschutzSchau(DbConnection& db, int showId, TerminschutzSchau& out);

void RegisterDateProtection(DocumentRegistry& registry);
