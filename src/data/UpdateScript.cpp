#include "data/UpdateScript.h"

#include "data/BoundSql.h"
#include "data/DbConnection.h"
#include "data/SchemaUpgrade.h"
#include "data/SqlHelpers.h"

#include <QFile>
#include <QRegularExpression>

QString DecodeAnsi(const QByteArray& bytes)
{
    // Latin-1 plus the printable characters Windows puts into 0x80..0x9F.
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += (b >= 0x80 && b < 0xA0) ? QChar(high[b - 0x80]) : QChar(b);
    }
    return out;
}

UpdateScriptResult RunUpdateScript(DbConnection& db, const QString& script)
{
    UpdateScriptResult r;
    r.versionBefore = DatabaseVersion(db);
    QString current = r.versionBefore;
    QString lastSeen;
    bool skipBlock = false;

    QStringList parts = script.split(QLatin1Char('|'));
    parts.removeLast(); // whatever follows the last separator is not a statement
    static const QRegularExpression versionWord(QStringLiteral("VERSION "), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression lineBreaks(QStringLiteral("[\r\n]+"));
    for (const QString& raw : parts) {
        if (raw.trimmed().isEmpty())
            continue;
        if (raw.contains(QLatin1String("VERSION"))) {
            QString block = raw;
            block.remove(versionWord);
            block = block.trimmed();
            lastSeen = block;
            skipBlock = current >= block;
            if (!skipBlock)
                current = block;
            continue;
        }
        if (raw.contains(QLatin1String("COMMIT"))) {
            db.ensureTransaction();
            db.commit();
            db.ensureTransaction();
            continue;
        }
        if (skipBlock) {
            ++r.skipped;
            continue;
        }
        QString statement = raw.trimmed();
        statement.replace(lineBreaks, QStringLiteral(" "));
        try {
            db.exec(statement);
            ++r.executed;
        } catch (const DbError&) {
            // A statement that does not fit this file (a column that exists already, ...)
            // must not keep the rest of the delivery from it.
            ++r.failed;
        }
    }

    // The version never goes down: a script whose blocks are all older than the file would
    // otherwise make the next delivery run blocks this file already has.
    r.versionAfter = (lastSeen.isEmpty() || lastSeen < r.versionBefore) ? r.versionBefore : lastSeen;
    if (r.versionAfter != r.versionBefore) {
        if (db.exists(QStringLiteral("select * from VPLAUS where TYP = 'A' and KLASSE = 'VERSION'")))
            execBound(db, QStringLiteral("update VPLAUS set TEXT = ? where TYP = 'A' and KLASSE = 'VERSION'"), {r.versionAfter});
        else
            execBound(db, QStringLiteral("insert into vplaus(typ, klasse, keys, text)  values ('A', 'VERSION', '', ?)"), {r.versionAfter});
    }
    return r;
}

bool RunUpdateScriptFile(DbConnection& db, const QString& path, UpdateScriptResult* result)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    const QString script = DecodeAnsi(file.readAll());
    file.close();
    const UpdateScriptResult r = RunUpdateScript(db, script);
    db.commit();
    // Only now: a run killed before this point finds the script again at the next start.
    QFile::remove(path);
    if (result)
        *result = r;
    return true;
}
