#pragma once

#include <QByteArray>
#include <QString>

class DbConnection;

// A small trial and a small show: two levels of which one an RH1 variant, a registration
// without level, a dog without sire, one with an unknown sire, parents without AKZ, a
// registration without catalog number, empty co-owners and holders, a show dog without placing.
constexpr int kTrial = 900001;
constexpr int kShow = 900002;
void insertEvents(DbConnection& db);

// A checked-in expected file of tests/fixtures/export.
QByteArray fixture(const QString& name);
QByteArray fileBytes(const QString& path);
