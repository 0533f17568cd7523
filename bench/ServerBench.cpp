#include "ServerBench.h"

#include "data/DbConnection.h"
#include "data/SqlGridModel.h"
#include "data/dbForm.h"
#include "masterdata/AdrBearbForm.h"
#include "masterdata/AdressenFrame.h"
#include "masterdata/HundFrame.h"
#include "masterdata/HundeBearbForm.h"
#include "support/FirebirdServer.h"

#include <QDate>
#include <QFile>
#include <cstdio>

namespace {

constexpr int Runs = 9;
constexpr int ScreenRows = 40;

// What a person searches for at a registration desk: dogs by the start of a name, by studbook
// number and by whelping date; addresses by surname, town and institution (the generated register
// has no institutions: that search lists all addresses, as the area does with empty fields).
struct RegisterSearches {
    QStringList dogNames{QStringLiteral("Aron"), QStringLiteral("Kira"), QStringLiteral("Senta vom B")};
    QString zbnr, wudt, surname, town, institution;

    explicit RegisterSearches(DbConnection& raw)
    {
        const auto first = [&](const char* sql) { return raw.scalar(QString::fromLatin1(sql)).toString().trimmed(); };
        zbnr = first("select first 1 zbnr from HUND where zbnr > '' order by lfnr").left(6);
        wudt = raw.scalar(QStringLiteral("select first 1 wudt from HUND where wudt is not null order by lfnr"))
                   .toDate()
                   .toString(QStringLiteral("dd.MM.yyyy"));
        surname = first("select first 1 nnam from ADR where adnr > 10 order by adnr").left(4);
        town = first("select first 1 ort from ADR where ort > '' order by adnr").left(3);
        institution = first("select first 1 inst from ADR where inst > '' order by adnr").left(3);
    }
};

void firstScreen(SqlGridModel* model)
{
    for (int row = 0; row < std::min(ScreenRows, model->rowCount()); ++row)
        for (int col = 0; col < model->columnCount(); ++col)
            model->data(model->index(row, col));
}

// The dog and address areas of one PC, searching as a person does: the first screen of rows
// with their calculated columns, and for addresses the count the status bar shows.
class Desk {
public:
    Desk(TdbForm& db, const RegisterSearches& s)
        : m_db(db), m_s(s), m_dogEditor(db), m_dogs(db, m_dogEditor), m_adrEditor(db), m_addresses(db, m_adrEditor)
    {
    }

    void searchAll()
    {
        const QString none;
        for (const QString& name : m_s.dogNames)
            dogs(name, none, none);
        dogs(none, m_s.zbnr, none);
        dogs(none, none, m_s.wudt);
        addresses(none, none, m_s.surname);
        addresses(none, m_s.town, none);
        addresses(m_s.institution, none, none);
        // A pause after a few searches ends the reading transaction, as the program does when idle.
        m_db.db1().endReading();
    }

private:
    void dogs(const QString& name, const QString& zbnr, const QString& wudt)
    {
        m_dogs.SearchHund(false, name, QString(), zbnr, QString(), QString(), wudt, 0);
        firstScreen(m_dogs.model());
    }
    void addresses(const QString& institution, const QString& town, const QString& surname)
    {
        m_addresses.SearchAdr(false, 0, institution, town, surname);
        firstScreen(m_addresses.model());
        m_addresses.resultCount();
    }

    TdbForm& m_db;
    const RegisterSearches& m_s;
    THundeBearbForm m_dogEditor;
    TfrHUnd m_dogs;
    TAdrBearbForm m_adrEditor;
    TfrAdressen m_addresses;
};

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
    const RegisterSearches searches(raw);
    raw.commit();
    BenchResult r;
    {
        // The PC on the server: the same program, its data module connected through the server.
        // Being made last, it is dbForm() from here on, and when it goes there is none: this
        // measurement comes after those that start the program's windows.
        TdbForm remote;
        remote.connectTo(server.params(copy));
        Desk onServer(remote, searches);
        Desk onFile(db, searches);
        // In turns: a busy moment of the machine falls on both sides alike.
        r = interleaved(Runs, [&] { onServer.searchAll(); }, [&] { onFile.searchAll(); });
    }
    server.stop();
    return r;
}
