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
    int klassen = 0;
    int hundeNeu = 0, hundeGeaendert = 0;
    int adressenNeu = 0, adressenGeaendert = 0;
    int meldungen = 0;
};

// Reads the file's bytes; throws TulxError when they are no well-formed portal file or an
// element is missing or unusable.
TulxFile ReadTulxFile(const QByteArray& xml);

// Writes the show with its classes, dogs, addresses and registrations in one transaction;
// throws TulxError (the database as it was) when the engine refuses a statement.
TulxImportResult ImportTulx(DbConnection& db, const TulxFile& file);

// Reads and imports one file. Throws TulxError.
TulxImportResult ImportTulxFile(DbConnection& db, const QString& fileName);
