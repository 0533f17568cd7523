#include "data/UpdateScript.h"

#include "data/BoundSql.h"
#include "data/DbConnection.h"
#include "data/SchemaUpgrade.h"
#include "data/SqlHelpers.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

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

QString DecodeScript(const QByteArray& bytes)
{
    QByteArrayView view(bytes);
    const bool marked = view.startsWith("\xEF\xBB\xBF");
    if (marked)
        view = view.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(view);
    return (marked || !utf8.hasError()) ? text : DecodeAnsi(view.toByteArray());
}

namespace {

// A comment line would otherwise become part of the statement below it once lines are joined.
QString withoutCommentLines(const QString& script)
{
    QStringList lines = script.split(QLatin1Char('\n'));
    lines.removeIf([](const QString& line) { return line.trimmed().startsWith(QLatin1String("--")); });
    return lines.join(QLatin1Char('\n'));
}

QString blockVersion(QString marker)
{
    static const QRegularExpression versionWord(QStringLiteral("VERSION "), QRegularExpression::CaseInsensitiveOption);
    marker.remove(versionWord);
    return marker.trimmed();
}

// A refused COMMIT drops the work since the last one, as a refused statement drops itself.
void commitOrDrop(DbConnection& db, UpdateScriptResult& r)
{
    try {
        db.ensureTransaction();
        db.commit();
    } catch (const DbError&) {
        ++r.failed;
    }
}

} // namespace

UpdateScriptResult RunUpdateScript(DbConnection& db, const QString& script)
{
    UpdateScriptResult r;
    r.versionBefore = DatabaseVersion(db);
    QString current = r.versionBefore;
    QString lastSeen;
    bool skipBlock = false;

    QStringList parts = withoutCommentLines(script).split(QLatin1Char('|'));
    parts.removeLast(); // whatever follows the last separator is not a statement

    // The versions are compared as text and the last one becomes the database's: anything but
    // digits and dots (a stray byte-order mark, a typo) would stop every later delivery.
    static const QRegularExpression versionText(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    for (const QString& raw : parts) {
        if (raw.trimmed().isEmpty() || !raw.contains(QLatin1String("VERSION")))
            continue;
        const QString block = blockVersion(raw);
        if (!versionText.match(block).hasMatch()) {
            r.refused = QStringLiteral("Die Versionsangabe \"") + block + QStringLiteral("\" besteht nicht nur aus Ziffern und Punkten.");
            r.versionAfter = r.versionBefore;
            return r;
        }
    }

    static const QRegularExpression lineBreaks(QStringLiteral("[\r\n]+"));
    for (const QString& raw : parts) {
        if (raw.trimmed().isEmpty())
            continue;
        if (raw.contains(QLatin1String("VERSION"))) {
            const QString block = blockVersion(raw);
            lastSeen = block;
            skipBlock = current >= block;
            if (!skipBlock)
                current = block;
            continue;
        }
        if (raw.contains(QLatin1String("COMMIT"))) {
            commitOrDrop(db, r);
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
    // What the script left uncommitted goes first: were it refused, the version is still written.
    commitOrDrop(db, r);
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
    const QString script = DecodeScript(file.readAll());
    file.close();
    const UpdateScriptResult r = RunUpdateScript(db, script);
    if (result)
        *result = r;
    if (!r.refused.isEmpty())
        return true; // kept: the delivery has to mend it
    db.commit();
    // Only now: a run killed before this point finds the script again at the next start.
    QFile::remove(path);
    return true;
}
