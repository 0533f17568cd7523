#pragma once

#include "rules/ShowClasses.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class DbConnection;

// Everything the show window reads and writes about shows and their classes, without widgets.
// Each write is one transaction: when the engine refuses a statement, the database is as it was
// and DbError carries the engine's message.

// One SCHAU row.
struct SchauDaten {
    int id = 0;
    QString veranBez;
    QString veranstalter; // "OG", "LG" or empty
    int lgNr = 0;
    int ogNr = 0;
    QString ogName;
    QDate start;
    QDate ende;
    QString verOrt;
    QString verGelaende;
    int verArt = -1; // SCHAUART id; -1: none chosen
    int verLeiter = 0;
    int sidBeauf = 0;
    bool hfErfassen = false;
    bool vdh = false;
};

// A row of the show list, newest first.
struct SchauListenZeile {
    int id = 0;
    QDate start;
    QDate ende;
    QString verOrt;
    QString artBez;
    QString leiter;
    bool vdh = false;
    // "START - VERORT - kind", each part only when present.
    QString anzeige() const;
};

struct SchauArt {
    int id = 0;
    QString bez;
};

// One SCHAUKLASSE row.
struct SchauKlasse {
    int skid = 0;
    int klassenNr = 0;
    int veranId = 0;
    QString klasse;
    int richterId = 0;
    int katalOffset = 0;
    double gebuehr = 0;
    bool vdh = false;
    bool aktive = true;
};

class SchauStore {
public:
    explicit SchauStore(DbConnection& db) : m_db(db) {}

    QList<SchauListenZeile> Liste();
    std::optional<SchauDaten> Load(int id);
    // The kinds valid for a show from begin to end (either may be empty).
    QList<SchauArt> SchauArten(const QDate& begin, const QDate& end);
    // Inserts the show under a new key (stored in d.id) and commits.
    int Insert(SchauDaten& d);
    void Update(const SchauDaten& d);
    int CountMeldungen(int id);
    // The show with its classes and registrations.
    void Delete(int id);

    QList<KlassenEintrag> KlassenListe(const QDate& start, bool vdh) { return SchauKlassenListe(m_db, start, vdh); }
    std::optional<SchauKlasse> LoadKlasse(int veranId, bool vdh, const QString& klasse);
    // Inserts (new key in k.skid) or updates the class row and commits.
    void SaveKlasse(SchauKlasse& k);

    // "Vorname Nachname", with " LG: " and the regional group of a judge office when there is one.
    QString RichterAnzeige(int adnr);

private:
    DbConnection& m_db;
};
