#pragma once

#include <QDate>
#include <QString>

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

bool EmptyAddress(DbConnection& db);
bool Pokal(DbConnection& db);
// "BH-SK" and "BH-AM", each on its own.
int BhSkAm(DbConnection& db);
bool Rtp(DbConnection& db);
// Only called right after the expert-test table was created.
void SkTheorieSort(DbConnection& db);
// The minimum ages of BH, IPO and IGP for databases delivered without them: a level that
// exists and has no mina row gets ours. Returns the rows written.
int MinAges(DbConnection& db);
bool VerArt(DbConnection& db);
bool RegionalShowClasses(DbConnection& db);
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
