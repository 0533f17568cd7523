#pragma once

#include "rules/ShowClasses.h"
#include "rules/ShowEligibility.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

class DbConnection;
class Prompter;

// The registrations of a show (SCHAUMELD) and their results, without widgets. Every write is
// one transaction: when the engine refuses a statement the database is as it was, and DbError
// carries the engine's message.

// One SCHAUMELD row.
struct SchauMeldung {
    int smid = 0;
    int veranId = 0;
    int hundId = 0;
    QString klasse;
    int katNr = 0;
    int platz = 0;
    QDate eingDat;
    double meldGeb = 0;
    bool bezahlt = false;
    bool anwesend = false;
    int eigentId = 0;
    int mitEigId = 0;
    int hFuehrId = 0;
    bool jugendl = false;
    int halterId = 0;
    QString note;
    QString memo;
};

// A row of a registration list: the registration with its dog and owner.
struct MeldeZeile {
    SchauMeldung m;
    QString hundName;
    QString zbnr;
    QString eigent; // "Vorname Nachname"
    QString eigentNName;
};

// The people of a dog's latest registration ("Übernehmen").
struct MeldeRollen {
    int eigentId = 0;
    int mitEigId = 0;
    int hFuehrId = 0;
    int halterId = 0;
    bool jugendl = false;
};

// A class as the renumbering runs see it: its name, first catalog number and whether it is held.
struct KlassenStart {
    QString klasse;
    int first = 1;
    bool held = true;
};

// "nach Klassen" refused: the registrations of `klasse` reach the first number of `andere`.
struct KatNrUeberlauf {
    QString klasse;
    QString andere;
};

class SchauMeldStore {
public:
    explicit SchauMeldStore(DbConnection& db) : m_db(db) {}

    // The registrations of a show by catalog number; only one class when `klasse` is not empty.
    QList<MeldeZeile> Liste(int show, const QString& klasse = {});
    std::optional<SchauMeldung> Load(int smid);
    // Whether the dog is registered for the show by another registration than `exceptSmid`.
    bool HundGemeldet(int show, int hund, int exceptSmid = 0);
    // Inserts (new key in m.smid) or updates the registration; an update leaves its result
    // (placing, rating, remark) alone. A catalog number another PC took meanwhile gives way to
    // the next free one (in m.katNr). `loaded`: the registration as the page loaded it; when
    // another PC changed it since, `prompter` is asked before it is overwritten. False when
    // nothing was written.
    bool Save(SchauMeldung& m, Prompter* prompter = nullptr, const SchauMeldung* loaded = nullptr);
    void Delete(int smid);
    // Moves the registration to another class; number and fee stay. An empty class is refused
    // (false, nothing written).
    bool MoveKlasse(int smid, int show, int hund, const QString& klasse);
    // "Hund in andere Klasse verschieben": the dog must fit the new class as a registration for
    // it must (sex, coat, age at the show; the questions go to `prompter`); then the move. A
    // refusal writes nothing. The class the registration already has is no move.
    ShowClassVerdict KlasseWechseln(Prompter& prompter, int smid, int show, int hund, const QString& klasse);
    std::optional<MeldeRollen> LetzteRollen(int hund);

    // The classes of a show in list order with their first numbers and held flags: a class
    // without a class row is held and starts at its usual first number.
    QList<KlassenStart> Klassen(int show, bool vdh, const QList<KlassenEintrag>& offered);
    // Fee and first number of a class for a new registration (position from 1 in the list).
    struct KlassenVorgabe {
        double gebuehr = 0;
        int first = 1;
    };
    KlassenVorgabe Vorgabe(int show, bool vdh, int klassenNr, const QString& klasse);

    // Numbers the registrations of one class from `first` on, by their present numbers.
    int RenumberKlasse(int show, const QString& klasse, int first);
    // "fortlaufend": the held classes in list order, one running number through the show.
    void RenumberFortlaufend(int show, const QList<KlassenStart>& klassen);
    // "nach Klassen": each held class from its own first number. Refused, with nothing changed,
    // when a class would reach the first number of a class that starts higher.
    std::optional<KatNrUeberlauf> RenumberNachKlassen(int show, const QList<KlassenStart>& klassen);

    // --- Results ---
    // The classes of the show that have registrations, in rule-table order.
    QStringList ErgebnisKlassen(int show, bool vdh);
    // The ratings offered for a class at the show's first day: empty entry, the class's codes,
    // "DI".
    QStringList Bewertungen(const QString& klasse, const QDate& showStart);
    enum class ErgebnisStatus { Saved, Clash, NotOffered, NoRating };
    // Writes placing, rating and remark and marks the dog present; a veteran class stores "P".
    // Nothing is written when another dog of the class has the same placing (above 0) and rating
    // (Clash), when the rating is none the class offers at the show (NotOffered; small letters
    // are read as capitals), or when a placing comes without a rating (NoRating).
    ErgebnisStatus SaveErgebnis(int smid, int show, const QString& klasse, int platz, const QString& note, const QString& memo);

private:
    // Writes in the caller's transaction; the key and the catalog number stored.
    std::pair<int, int> saveOnce(const SchauMeldung& m);
    int renumber(int show, const QString& klasse, int first);
    // Runs a renumbering in one transaction that holds the show's numbering; `run` says whether
    // to keep what it did.
    void renumbering(int show, const std::function<bool()>& run);
    int count(int show, const QString& klasse);
    DbConnection& m_db;
};

// Whether the ratings of a class come from the rules of type "V" (breed-club classes).
bool IsVdhKlasse(const QString& klasse);
// Veteran classes ("VK-Rüden", "L-VK-Hündinnen", ...) are not rated: they store "P".
bool IsVeteranKlasse(const QString& klasse);
