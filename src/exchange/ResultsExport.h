#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <array>
#include <optional>

class DbConnection;

// The results file for the head office and its spreadsheet form. The event's rows are read into
// a plain object first (ExportData) and the file is written from it, so that either half can be
// checked on its own. No widgets.

// A value of a line: std::nullopt when the database holds nothing (or an empty text), which the
// formats write as one blank or as nothing depending on the field.
using ExportValue = std::optional<QString>;

enum class ExportArt { Pruefung = 1, Schau = 2 };

// The sire or the dam of a registered dog.
struct ExportParent {
    ExportValue id;    // PAPA / MAMA as stored
    bool known = false; // id set, not 0, not 9999999, and a dog with that id exists
    ExportValue name, abkz;
};

// One person of a registration: breeder, owner, co-owner, handler and, for shows, holder.
struct ExportPerson {
    int adnr = 0;
    // Trimmed; empty when missing.
    QString anrede, titel, vorname, nachname, inst, str, hnr, lkz, plz, ort, stat;
    QString mitgliedsNr, verband; // empty for address 0
};

struct ExportRecord {
    QString section; // trial level or show class, trimmed; empty when none
    ExportValue katnr, anwes, hstat, lfnr, zbnr, name, tato, chip, wudt, rass, sex, abkz, koer, haar;
    ExportParent papa, mama;
    // Trial results, in their order in the line: UNBEF, TSB, AUSFALL, PKTA, NOTEA, PKTB, NOTEB,
    // PKTC, NOTEC, PKTTOT, NOTETOT, BESTAND.
    std::array<ExportValue, 12> ergebnis;
    // Show results.
    ExportValue note, platz;
    // Breeder, owner, co-owner, handler, holder (shows only).
    QList<ExportPerson> persons;
};

struct ExportEvent {
    QString lgnr, ognr, ogname, antrnr, veranstalter, art, start, ende;
    QString richterA, richterB, richterC; // trials only
};

struct ExportData {
    ExportArt art = ExportArt::Pruefung;
    bool hasEvent = false;
    QString version;   // the program's
    QString dbVersion; // "0" when unknown
    ExportEvent event;
    QList<ExportRecord> records; // in the order of level (class) and catalog number
    // Registrations of the event per level (class), counted in the database.
    QMap<QString, int> sectionCounts;
    // All registrations of the event, written or not.
    int registrations = 0;
};

// The one statement that reads an event's registrations with dog, parents and persons; the
// event's key is its one parameter.
QString ExportSelect(ExportArt art);

// Reads an event's rows (eventKey 0 or an unknown key: hasEvent false, no records). Throws
// DbError when the engine refuses a statement.
ExportData LoadExportData(DbConnection& db, ExportArt art, int eventKey);

// The head-office file's bytes: Windows-1252, CR LF.
QByteArray WriteQZExport(const ExportData& data);
// The list file's bytes: UTF-8 with a byte-order mark (which spreadsheets read as UTF-8), CR LF;
// it keeps every letter.
QByteArray WriteCsvExport(const ExportData& data);

// The text as Windows-1252 can carry it: a letter the code page lacks becomes its nearest Latin
// letter ("ř" "r", "ł" "l"), any other character "?".
QString NearestWindows1252(const QString& text);
// Text into Windows-1252 by NearestWindows1252.
QByteArray ToWindows1252(const QString& text);

// Reads the event and writes the file: it appears under its name only once complete, and an
// earlier file of that name stays as it was when anything fails. Empty on success, otherwise the
// German message for the user ("Datei konnte nicht angelegt werden !" or the engine's).
QString CreateQZExport(DbConnection& db, ExportArt art, int eventKey, const QString& fName, bool bQZExport);
// Writes bytes already made under the same rule.
QString WriteExportFile(const QString& fName, const QByteArray& bytes);
