#include "builder/DatabaseBuilder.h"

#include "builder/DemoOwnAddresses.h"
#include "builder/DemoRegister.h"
#include "builder/DemoShows.h"
#include "builder/DemoTrials.h"
#include "platform/Clock.h"
#include "data/SchemaUpgrade.h"
#include "data/SqlScript.h"
#include "data/dbForm.h"
#include "platform/Prompter.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

QString resourceText(const QString& name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Datei %1 kann nicht gelesen werden.").arg(name));
    return QString::fromUtf8(f.readAll());
}

bool isIndex(const QString& statement)
{
    const QString s = statement.trimmed().toLower();
    return s.startsWith(QLatin1String("create index")) || s.startsWith(QLatin1String("create unique index"));
}

} // namespace

QStringList DatabaseBuilder::schemaStatements()
{
    return SplitSqlScript(resourceText(QStringLiteral(":/db/schema.sql")));
}

QStringList DatabaseBuilder::lookupStatements()
{
    QStringList statements;
    for (const char* file : {":/db/reference/lookup.sql", ":/db/reference/rules_trials.sql", ":/db/reference/rules_shows.sql"})
        statements += SplitSqlScript(resourceText(QString::fromLatin1(file)));
    return statements;
}

void DatabaseBuilder::build(const RegisterSize& size, const BuildSources& sources)
{
    if (m_params.server.isEmpty() && QFileInfo::exists(m_params.databaseFile))
        throw DbError(QStringLiteral("Die Datei %1 existiert bereits.").arg(m_params.databaseFile));

    report(QStringLiteral("Datenbank wird angelegt..."));
    DbConnection::createDatabase(m_params);
    DbConnection db(QStringLiteral("velto-build"));
    db.open(m_params);

    QStringList tables, indices;
    const QStringList schema = sources.schemaFile.isEmpty() ? schemaStatements() : SplitSqlScript(resourceText(sources.schemaFile));
    for (const QString& s : schema)
        (isIndex(s) ? indices : tables) << s;
    RunSqlScript(db, tables);
    db.commit();

    report(QStringLiteral("Nachschlagetabellen werden gefüllt..."));
    RunSqlScript(db, lookupStatements());
    db.commit();

    if (!sources.databaseVersion.isEmpty()) {
        QSqlQuery q = db.prepare(QStringLiteral("insert into VPLAUS (TYP, KLASSE, KEYS, TEXT) values ('A', 'VERSION', '', ?)"));
        db.execPrepared(q, {sources.databaseVersion});
        db.commit();
    }

    report(QStringLiteral("Register wird erzeugt..."));
    DemoRegister(db, size.seed).generate(size.addresses, size.dogs);
    db.commit();
    if (!sources.extraFile.isEmpty()) {
        RunSqlScript(db, SplitSqlScript(resourceText(sources.extraFile)));
        db.commit();
    }

    // Filling first and indexing afterwards is several times faster on a large register.
    report(QStringLiteral("Indizes werden angelegt..."));
    RunSqlScript(db, indices);
    db.commit();

    // A delivered file of today's layout carries the rows the program would seed at its first
    // start; an older layout is left as it was, to be upgraded.
    if (sources.schemaFile.isEmpty()) {
        report(QStringLiteral("Referenzdaten werden ergänzt..."));
        RecordingPrompter quiet;
        RebuildAbgleich(db);
        DBerweitern(db, quiet);
        if (!quiet.log().isEmpty())
            throw DbError(quiet.texts().join(QLatin1Char('\n')));
        if (sources.demo) {
            report(QStringLiteral("Veranstaltungen der Saison werden angelegt..."));
            GenerateDemoTrials(db);
            GenerateDemoShows(db, Clock::today());
            GenerateDemoOwnAddresses(db);
            db.commit();
            SyncKeySequences(db);
        }
    }
    db.close();
}
