#include "ServerBench.h"

#include "RegisterBench.h"
#include "data/BoundSql.h"
#include "data/DbConnection.h"
#include "data/dbForm.h"
#include "masterdata/AddressServices.h"
#include "masterdata/DogStore.h"
#include "support/FirebirdServer.h"

#include <QFile>
#include <cstdio>

namespace {

constexpr int Runs = 9;

// What a person searches for at a registration desk: dogs by the start of a name, by studbook
// number and by whelping date; addresses by surname, town and institution.
QList<BoundSql> registerSearches(DbConnection& raw)
{
    const auto first = [&](const char* sql) { return raw.scalar(QString::fromLatin1(sql)).toString().trimmed(); };
    const QString zbnr = first("select first 1 zbnr from HUND where zbnr > '' order by lfnr");
    const QString wudt = raw.scalar(QStringLiteral("select first 1 wudt from HUND where wudt is not null order by lfnr"))
                             .toDate()
                             .toString(QStringLiteral("dd.MM.yyyy"));
    QList<BoundSql> list;
    for (const QString& name : {QStringLiteral("Aron"), QStringLiteral("Kira"), QStringLiteral("Senta vom B")})
        list << DogStore::SearchHundStatement(false, name, QString(), QString(), QString(), QString(), QString(), 0);
    list << DogStore::SearchHundStatement(false, QString(), QString(), zbnr.left(6), QString(), QString(), QString(), 0);
    list << DogStore::SearchHundStatement(false, QString(), QString(), QString(), QString(), QString(), wudt, 0);
    list << SearchAdrStatement(false, 0, QString(), QString(), first("select first 1 nnam from ADR where adnr > 10 order by adnr").left(4));
    list << SearchAdrStatement(false, 0, QString(), first("select first 1 ort from ADR where ort > '' order by adnr").left(3), QString());
    list << SearchAdrStatement(false, 0, first("select first 1 inst from ADR where inst > '' order by adnr").left(3), QString(), QString());
    return list;
}

} // namespace

BenchResult registerSearchServerVsEmbedded(TdbForm& db, DbConnection& raw)
{
    if (!FirebirdServer::installed()) {
        std::fprintf(stderr, "register_search_server: kein Firebird-Server auf diesem Rechner\n");
        return {};
    }
    FirebirdServer server;
    if (!server.isRunning()) {
        std::fprintf(stderr, "register_search_server: %s\n", qPrintable(server.error()));
        return {};
    }
    // The embedded engine holds the bench file: the server gets a copy of it.
    const QString copy = server.dataDir() + QStringLiteral("BENCH.FDB");
    db.db1().commit();
    raw.commit();
    if (!QFile::copy(db.db1().databaseFile(), copy))
        return {};
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    BenchResult r;
    {
        DbConnection remote(QStringLiteral("bench-server"));
        remote.open(server.params(copy));
        const QList<BoundSql> searches = registerSearches(raw);
        // In turns: a busy moment of the machine falls on both sides alike.
        r = interleaved(Runs, [&] {
            for (const BoundSql& s : searches)
                readRawFirstScreen(remote, s);
            remote.commit();
        }, [&] {
            for (const BoundSql& s : searches)
                readRawFirstScreen(raw, s);
            raw.commit();
        });
    }
    server.stop();
    return r;
}
