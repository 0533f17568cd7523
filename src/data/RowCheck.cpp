#include "data/RowCheck.h"

#include "data/BoundSql.h"
#include "data/DbConnection.h"
#include "data/SchemaUpgrade.h"
#include "platform/Prompter.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTime>
#include <cmath>

namespace {

const QString kAchtung = QStringLiteral("Achtung !");

bool isNumber(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool same(const QVariant& a, const QVariant& b)
{
    // A number may come back as another type than the page kept it (12.5 and 12.50).
    if (isNumber(a) && isNumber(b))
        return std::abs(a.toDouble() - b.toDouble()) < 0.0005;
    return FieldText(a) == FieldText(b);
}

} // namespace

QString FieldText(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm"));
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', 12);
    default:
        return v.toString().trimmed();
    }
}

bool LockRow(DbConnection& db, const QString& table, const QString& keyColumn, int key)
{
    // An update that changes nothing, not "select ... with lock": the engine lets a snapshot
    // lock a row that another transaction only locked and committed since, and would so let
    // two PCs go on from the same old picture. The names are the callers' constants.
    QSqlQuery q = execBound(db, QStringLiteral("update ") + table + QStringLiteral(" set ") + keyColumn + QStringLiteral(" = ") + keyColumn
                                    + QStringLiteral(" where ") + keyColumn + QStringLiteral(" = ?"),
                            {key});
    return q.numRowsAffected() > 0;
}

QList<FieldChange> ChangedFields(const QStringList& labels, const QVariantList& before, const QVariantList& now)
{
    QList<FieldChange> changes;
    for (qsizetype i = 0; i < labels.size() && i < before.size() && i < now.size(); ++i)
        if (!same(before.at(i), now.at(i)))
            changes << FieldChange{labels.at(i), FieldText(before.at(i)), FieldText(now.at(i))};
    return changes;
}

CheckedSave SaveCheckedRow(DbConnection& db, Prompter& prompter, const RowCheck& check, const std::function<void()>& write)
{
    QVariantList expected = check.loaded;
    for (;;) {
        bool saved = false, gone = false;
        QVariantList found;
        QList<FieldChange> changes;
        RetryOnConflict(db, [&] {
            TransactionGuard tx(db);
            gone = !LockRow(db, check.table, check.keyColumn, check.key);
            if (gone)
                return;
            found = check.read();
            changes = ChangedFields(check.labels, expected, found);
            if (!changes.isEmpty())
                return; // the guard lets the lock go before anyone is asked
            write();
            tx.commit();
            saved = true;
        });
        if (saved)
            return CheckedSave::Saved;
        if (gone) {
            prompter.message(Prompter::Kind::Warning, kAchtung,
                             check.what + QStringLiteral(" wurde inzwischen an einem anderen PC gelöscht. Ihre Eingaben sind nicht "
                                                         "gespeichert."));
            return CheckedSave::Gone;
        }
        QString text = check.what + QStringLiteral(" wurde an einem anderen PC geändert, seit Sie sie geöffnet haben:\n");
        for (const FieldChange& c : changes)
            text += QStringLiteral("\n- ") + c.label + QStringLiteral(": ") + (c.before.isEmpty() ? QStringLiteral("(leer)") : c.before)
                    + QStringLiteral(" → ") + (c.now.isEmpty() ? QStringLiteral("(leer)") : c.now);
        text += QStringLiteral("\n\nSollen Ihre Eingaben diese Änderungen überschreiben? Mit \"Nein\" bleibt gespeichert, was der "
                               "andere PC eingegeben hat, und Ihre Eingaben bleiben auf dem Bildschirm.");
        if (!prompter.questionDefaultNo(Prompter::Kind::Warning, kAchtung, text))
            return CheckedSave::Declined;
        // What was just shown is accepted; a change after it is asked about again.
        expected = found;
    }
}

StartLock::StartLock(DbConnection& work)
{
    const ConnectionParams& params = work.params();
    if (params.server.isEmpty())
        return;
    m_lock = std::make_unique<DbConnection>(QStringLiteral("startlock"));
    m_lock->open(params);
    EnsureStartLockTable(*m_lock);
    RetryOnConflict(*m_lock, [&] {
        m_lock->endReading();
        if (LockRow(*m_lock, QStringLiteral("VELTOSTART"), QStringLiteral("ID"), 1))
            return;
        try {
            // The insert is the lock as well: the other PC's insert waits for its commit.
            m_lock->exec(QStringLiteral("insert into VELTOSTART (ID, N) values (1, 0)"));
        } catch (const DbError&) {
            // The other PC inserted it first: then it is a conflict, and the next try locks it.
            m_lock->rollback();
            throw DbError(GermanEngineText(QStringLiteral("update conflicts with concurrent update")));
        }
    });
    // What the PC before this one changed is what the work goes on from.
    work.endReading();
}

StartLock::~StartLock()
{
    if (!m_lock)
        return;
    try {
        m_lock->commit();
    } catch (const DbError&) {
        m_lock->rollback();
    }
}

void EnsureStartLockTable(DbConnection& db)
{
    // The one-row table whose row is the lock. Two PCs may make it at the same moment: the
    // engine refuses the second, which then finds it made.
    for (int attempt = 0; !TableExists(db, QStringLiteral("VELTOSTART")); ++attempt) {
        try {
            db.exec(QStringLiteral("create table VELTOSTART (ID integer not null, N integer, constraint PK_VELTOSTART primary key (ID))"));
            db.commit();
        } catch (const DbError&) {
            db.rollback();
            if (attempt >= 5)
                throw;
        }
    }
}

void SetUpServerLogin(DbConnection& admin, const QString& login, const QString& password, QStringList* log)
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,30}$"));
    if (!plainName.match(login).hasMatch() || login.compare(QLatin1String("SYSDBA"), Qt::CaseInsensitive) == 0)
        throw DbError(QStringLiteral("Der Benutzername \"") + login
                      + QStringLiteral("\" ist nicht möglich: erlaubt sind Buchstaben, Ziffern und \"_\" (bis 31 Zeichen), nicht SYSDBA."));
    if (password.isEmpty())
        throw DbError(QStringLiteral("Das Kennwort darf nicht leer sein."));
    const QString name = login.toUpper();
    // The engine takes no bound value in these statements: the password goes in as a quoted
    // literal, the name only after the check above.
    QString quoted = password;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    admin.exec(QStringLiteral("create or alter user ") + name + QStringLiteral(" password '") + quoted + QLatin1Char('\''));
    admin.commit();
    if (log)
        *log << QStringLiteral("Benutzer ") + name + QStringLiteral(" eingerichtet");
    EnsureStartLockTable(admin);
    // Every object of a kind from the catalog, granted by name (names the catalog gives that
    // are not plain are left alone).
    static const QRegularExpression catalogName(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    const auto grantAll = [&](const QString& catalog, const QString& grant, const QString& what) {
        QStringList objects;
        for (QSqlQuery q = admin.exec(catalog); q.next();)
            objects << q.value(0).toString().trimmed();
        for (const QString& object : objects) {
            if (!catalogName.match(object).hasMatch())
                continue;
            admin.exec(grant + object + QStringLiteral(" to user ") + name);
            if (log)
                *log << what + object;
        }
    };
    grantAll(QStringLiteral("select rdb$relation_name from rdb$relations where coalesce(rdb$system_flag, 0) = 0 order by 1"),
             QStringLiteral("grant select, insert, update, delete on "), QStringLiteral("Tabelle "));
    grantAll(QStringLiteral("select rdb$generator_name from rdb$generators where coalesce(rdb$system_flag, 0) = 0 order by 1"),
             QStringLiteral("grant usage on sequence "), QStringLiteral("Schlüsselfolge "));
    admin.commit();
}
