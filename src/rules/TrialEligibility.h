#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class DbConnection;

// Warnings when a dog is entered for a trial level. They never refuse an entry: the trial leader
// decides; the registration page lists them in one question.

// What the warnings are judged on, gathered from the registration and the database.
struct EligibilityFacts {
    QString level;
    QDate eventStart;           // the first day of the event
    QDate birth;                // the dog's whelping date; invalid when unknown
    std::optional<int> minMonths; // the level's minimum age at the event date
    QString precedingLevel;     // the level usually passed before; empty when none
    bool passedPreceding = false;
    bool handlerIsJudge = false;
    bool ownerIsJudge = false;
    QString handlerName, ownerName; // shown in the judge warnings
    QStringList otherLevels;    // levels the same dog is already entered for at the event
};

// One line per warning, in the order: age, judges, other levels.
QStringList EligibilityWarnings(const EligibilityFacts& facts);
// Whether the dog is below the level's minimum age on the first day: the question then
// defaults to "Nein".
bool TooYoung(const EligibilityFacts& facts);
// A preceding level this database holds no pass of. Not a warning: the dog has usually passed
// it at another club's trial. Empty when passed here or when the level has none.
QString PrecedingLevelNote(const EligibilityFacts& facts);

// The minimum age of a level ("mina" rows, "m" + months) valid at the date; none when the level
// has no such row.
std::optional<int> MinAgeMonths(DbConnection& db, const QString& level, const QDate& date);

// The level a dog usually passes before this one (BH before IGP1, IGP1 before IGP2 ...); empty
// when there is none or the level is not one of the stepped families.
QString PrecedingLevel(const QString& level);
