#pragma once

#include <QDate>
#include <optional>
#include <QSet>
#include <QString>
#include <QStringList>

class DbConnection;

// The reference rows the program writes itself. Each group is guarded (written once per
// database) unless noted; every function commits at its end.
namespace ReferenceSeeds {

struct RuleRow {
    const char* typ;
    const char* klasse;
    const char* keys;
    const char* text;
    const char* von; // "dd.mm.yyyy" or nullptr
    const char* bis;
};

// One rule row; does not commit.
void InsertVPlaus(DbConnection& db, const QString& typ, const QString& klasse, const QString& keys,
                  const QString& text, const QDate& von = {}, const QDate& bis = {});
// A trial rule row (TYP "P"); does not commit.
void InsertIntoVPlaus(DbConnection& db, const QString& klasse, const QString& keys, const QString& text,
                      const QDate& von = {}, const QDate& bis = {});

// Which of some levels have rule rows, asked once for all of them: a start asks for several,
// and each question costs the engine a statement. Levels not among them are asked as before.
class KnownLevels {
public:
    KnownLevels(DbConnection& db, const QStringList& levels);
    // Whether the level has rows; null when it was not among those asked for.
    std::optional<bool> has(const QString& level) const;

private:
    QStringList m_asked;
    QSet<QString> m_present;
};
// The levels the guarded groups below ask for.
QStringList GuardedLevels();

bool EmptyAddress(DbConnection& db);
// The guarded groups take what a KnownLevels read before them (nothing written in between
// touches those levels).
bool Pokal(DbConnection& db, const KnownLevels* known = nullptr);
// "BH-SK" and "BH-AM", each on its own.
int BhSkAm(DbConnection& db, const KnownLevels* known = nullptr);
bool Rtp(DbConnection& db, const KnownLevels* known = nullptr);
// Right after the expert-test table was created: the level's row, written afresh.
void SkTheorieSort(DbConnection& db);
// A file that had the table before its first start (every file built with today's layout)
// gets the level once, like the guarded groups.
bool SkTheorieLevel(DbConnection& db, const KnownLevels* known = nullptr);
// The minimum ages of BH, IPO and IGP for databases delivered without them: a level that
// exists and has no mina row gets ours. Returns the rows written.
int MinAges(DbConnection& db);
// The band "U" of the IPO and IGP levels and the closed TSB of the BH, for databases delivered
// before them (only where the rows are as we delivered them). Returns the rows changed.
int TrialRatingBands(DbConnection& db);
bool VerArt(DbConnection& db);
bool RegionalShowClasses(DbConnection& db, const KnownLevels* known = nullptr);
bool Rsv(DbConnection& db);
// Refilled at every start (the upgrade empties the table first when it differs).
void KlassenBez(DbConnection& db);
void HaarArt(DbConnection& db);

// The rows of the regional show classes, in writing order.
QList<RuleRow> regionalShowClassRows();

struct KlassenBezRow {
    int id;
    QString vplausText;
    QString klasse;
    QString bez;
};
// The 68 show-class names, in writing order.
QList<KlassenBezRow> klassenBezRows();
// Whether KLASSENBEZ holds exactly the rows KlassenBez writes.
bool KlassenBezCurrent(DbConnection& db);

} // namespace ReferenceSeeds
