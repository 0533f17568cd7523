#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <stdexcept>

class DbConnection;

// A show from the online registration portal's XML file. The file is read into a plain
// object first (TulxFile) and the database is written from it in one transaction, so a file
// that fails anywhere leaves the database as it was. No widgets.

// A file the import refuses, or a statement the engine refused, in German words that name the
// participant (position and dog name) and the element.
class TulxError : public std::runtime_error {
public:
    explicit TulxError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A dog block: the entered dog, its sire or its dam.
struct TulxHund {
    QString sznr, zbnummer, name, sex, tato, chip, rasse, haarart, koer, abkz;
    QDate wurftag; // invalid: none given
};

// A breeder block or a person block; a breeder has no street and house number.
struct TulxAdresse {
    bool present = false;
    QString vorname, strasse, hausnummer, land, plz, ort, name;
    // A breeder's address key, a person's membership number; as given.
    QString adressenr;
};

struct TulxTeilnehmer {
    int position = 0; // from 1, in document order
    TulxHund hund, vater, mutter;
    TulxAdresse zuechterVater, zuechterMutter, zuechter;
    TulxAdresse eigentuemer, miteigentuemer, hundefuehrer, halter;
    int katalognummer = 0;
    QString klasse; // class code (KLASSENBEZ.VPLAUSTEXT)
};

struct TulxFile {
    int ognr = 0; // 0: no organising local group
    int lgnr = 0;
    QString veranstalter, bezeichnung, jugend;
    QDate von, bis;
    QList<TulxTeilnehmer> teilnehmer;
};

// What one import created and changed.
struct TulxImportResult {
    int schauId = 0;
    bool schauNeu = true; // false: a show imported before was brought up to date
    int klassen = 0;
    int hundeNeu = 0, hundeGeaendert = 0;
    int adressenNeu = 0, adressenGeaendert = 0;
    // Known rows the file's blocks were found as, written over by nothing.
    int hundeWiedererkannt = 0, adressenWiedererkannt = 0;
    int meldungen = 0; // new registrations
    int meldungenGeaendert = 0, meldungenGeloescht = 0;
    QString schau; // the show's name

    // What the import did, in one German sentence for the user.
    QString bericht() const;
};

// What a file would change in a show imported before: the portal sends the whole show again
// whenever entries come, change or are withdrawn.
struct TulxPlan {
    int schauId = 0; // the show imported before; 0: the file is a new show
    QString schau;   // "name vom dd.mm.yyyy" of that show
    // One line of the preview: a participant of the file (index into TulxFile::teilnehmer, -1
    // for none), the registration it concerns (0: none) and what the user reads, such as
    // "Kat.-Nr. 7 Aron: Klasse, Eigentümer".
    struct Zeile {
        int teilnehmer = -1;
        int smid = 0;
        QString text;
        // The catalog number the registration has, or a new one will get: the club's numbers
        // stay, and a number another registration holds is never given twice.
        int katNr = 0;
        // A class the file names other than the registration's (the club may have moved the
        // dog): both names, and whether to take the file's. Taken only when chosen.
        QString klasseBisher, klasseNeu;
        bool klasseUebernehmen = false;
    };
    QList<Zeile> neu, geaendert;
    // The registrations an earlier import made that the file no longer has, for the user to
    // decide on; those the club entered itself are never offered.
    QList<Zeile> abgemeldet;
    int unveraendert = 0;

    // The preview in German, a few lines per kind.
    QString vorschau() const;
};

// Looks for the show imported before (same organising groups, dates and name, the newest) and
// compares the file with its registrations. Writes nothing.
TulxPlan PlanTulxImport(DbConnection& db, const TulxFile& file);

// Reads the file's bytes; throws TulxError when they are no well-formed portal file or an
// element is missing or unusable.
TulxFile ReadTulxFile(const QByteArray& xml);

// Writes the show with its classes, dogs, addresses and registrations in one transaction;
// throws TulxError (the database as it was) when the engine refuses a statement. With a plan
// that found the show, brings that show up to date instead: new participants added, changed
// ones updated in place (their dogs, breeders and persons the rows the first import made; their
// catalog numbers kept, their class the file's only where the plan says so), and the withdrawn
// ones deleted only when asked.
TulxImportResult ImportTulx(DbConnection& db, const TulxFile& file, const TulxPlan* update = nullptr, bool deleteWithdrawn = false);

// Reads one file into its plain object. Throws TulxError.
TulxFile LoadTulxFile(const QString& fileName);
// Reads and imports one file as a new show. Throws TulxError.
TulxImportResult ImportTulxFile(DbConnection& db, const QString& fileName);
