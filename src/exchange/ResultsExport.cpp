/*
 * Reads one trial or show event from the database into an ExportData object and writes it either
 * as the head-office file (pipe-separated, Windows-1252) or as a semicolon-separated UTF-8 list.
 * LoadExportData runs the single joined select that ExportSelect builds and turns each column into
 * an ExportValue through value(); the writers then read only that object, never the database. Text
 * in the head-office file passes through NearestWindows1252, so a letter outside the code page
 * becomes its base letter or "?". CreateQZExport reads everything first and hands the bytes to
 * WriteExportFile, which commits them through QSaveFile.
 */
#include "exchange/ResultsExport.h"

#include "data/BoundSql.h"
#include "data/DbConnection.h"
#include "data/SchemaUpgrade.h"
#include "data/SqlHelpers.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <optional>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace {

// One blank: what a trial, and the parents' fields of either format, write for a missing value,
// and the joiner of name and address parts in the list file.
const QString kBlank = QStringLiteral(" ");

// The sire and the dam that stand for "none".
constexpr int kKeinVater = 9999999;

// Whole numbers lose their decimals (12.0 gives "12"); others keep at most two, with trailing
// zeros dropped and a comma (12.5 gives "12.50", then "12.5", then "12,5").
QString numberText(double d)
{
    // The tolerance lets a stored 3.0000000001 count as the whole number 3.
    if (std::abs(d - std::round(d)) < 1e-9)
        return QString::number(static_cast<qint64>(std::llround(d)));
    QString s = QString::number(d, 'f', 2);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    // Points with a fraction are written as the German program always wrote them.
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

// Null, and anything that prints as an empty text, become nullopt, so a stored empty text is
// written as missing. Dates and date-times keep only the day as dd.MM.yyyy, and floating values go
// through numberText.
ExportValue value(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    QString s;
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        s = v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
        break;
    case QMetaType::QDateTime:
        s = v.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        s = numberText(v.toDouble());
        break;
    default:
        s = v.toString();
    }
    if (s.isEmpty())
        return std::nullopt;
    return s;
}

QString text(const ExportValue& v)
{
    return v.value_or(QString());
}

// A missing value becomes the empty text before trimming.
QString trimmedValue(const QVariant& v)
{
    return text(value(v)).trimmed();
}

// Only "OG" and "LG" pass after trimming; anything else, including null or empty, is written as
// "HV".
QString organiser(const QString& stored)
{
    const QString s = stored.trimmed();
    if (s == QLatin1String("OG") || s == QLatin1String("LG"))
        return s;
    return QStringLiteral("HV");
}

// Null gives the empty text; any other value is read as a date.
QString dateText(const QVariant& v)
{
    return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
}

// A judge as the event page shows him: "first last", " LG: " and the regional group of his
// judge office when he has one.
QString richterName(DbConnection& db, int key)
{
    // Key 0 means no judge; the address table is not asked.
    if (key == 0)
        return {};
    QSqlQuery a = execBound(db, QStringLiteral("select nnam, vnam from ADR where adnr = ?"), {key});
    if (!a.next())
        return {};
    const QString nnam = TrimmedText(a.value(0));
    const QString vnam = TrimmedText(a.value(1));
    // With both parts the result is "vnam nnam"; with one part, that part alone; with neither, the
    // empty text.
    const QString name = !nnam.isEmpty() && !vnam.isEmpty() ? vnam + QLatin1Char(' ') + nnam : !nnam.isEmpty() ? nnam : vnam;
    // Only offices from 300 to 399 count; when several rows match, the first one the engine
    // returns is used.
    QSqlQuery q = execBound(db, QStringLiteral("select ams.ber from AMT am, AMTSTR ams where ams.amt = am.amt and ams.adnr = ?"
                                               " and (am.amt >= 300) and (am.amt < 400)"),
                            {key});
    const QString bereich = q.next() ? TrimmedText(q.value(0)) : QString();
    // For a name "X Y" with region "3", the result is "X Y LG: 3".
    return bereich.isEmpty() ? name : name + QStringLiteral(" LG: ") + bereich;
}

// Both selects share the first eight columns, so one reading serves both kinds. A show selects
// null for ANTRNR, which leaves antrnr empty. False when no event has that key.
bool loadEvent(DbConnection& db, ExportArt art, int key, ExportEvent& e)
{
    const bool trial = art == ExportArt::Pruefung;
    const QString sql = trial ? QStringLiteral("select v.LGNR, v.OGNR, v.OGNAME, v.ANTRNR, v.VERANSTALTER, a.BEZ, v.\"START\", v.ENDE,"
                                               " v.RICHTERA, v.RICHTERB, v.RICHTERC"
                                               " from VERANST v left join VERART a on a.VERARTID = v.VERART where v.VERANSTID = ?")
                              : QStringLiteral("select s.LGNR, s.OGNR, s.OGNAME, null, s.VERANSTALTER, a.BEZ, s.\"START\", s.ENDE"
                                               " from SCHAU s left join SCHAUART a on a.SCHAUARTID = s.VERART where s.VERANSTID = ?");
    QSqlQuery q = execBound(db, sql, {key});
    if (!q.next())
        return false;
    e.lgnr = trimmedValue(q.value(0));
    e.ognr = trimmedValue(q.value(1));
    e.ogname = trimmedValue(q.value(2));
    e.antrnr = trimmedValue(q.value(3));
    e.veranstalter = organiser(q.value(4).toString());
    e.art = trimmedValue(q.value(5));
    e.start = dateText(q.value(6));
    e.ende = dateText(q.value(7));
    if (trial) {
        // A null judge column reads as 0, which richterName turns into an empty name.
        const int a = q.value(8).toInt(), b = q.value(9).toInt(), c = q.value(10).toInt();
        e.richterA = richterName(db, a);
        e.richterB = richterName(db, b);
        e.richterC = richterName(db, c);
    }
    return true;
}

// The columns of the person n, twelve of them.
QString personColumns(int n)
{
    const QString a = QStringLiteral("a%1.").arg(n);
    QString s;
    // LoadExportData reads these columns in exactly this order (adnr at the person's first column,
    // titel at its twelfth), so a change here shifts every later person.
    for (const char* c : {"adnr", "nnam", "vnam", "inst", "str", "hnr", "lkz", "plz", "ort", "stat"})
        s += QStringLiteral(", ") + a + QLatin1String(c);
    s += QStringLiteral(", an%1.bez, t%1.abk").arg(n);
    return s;
}

// Inner joins: a registration appears only if each of its person keys finds an ADR row and that
// row's TIT and ANR rows, which is why the counts are taken separately.
QString personJoin(int n, const QString& column)
{
    return QStringLiteral(" join ADR a%1 on a%1.adnr = %2 join TIT t%1 on t%1.tinr = a%1.tinr join ANR an%1 on an%1.annr = a%1.annr")
        .arg(QString::number(n), column);
}

} // namespace

namespace {

// The code points of 0x80 to 0x9F; the rest of the page is Latin-1.
const char16_t kHigh[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                            0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// The byte of a code point in Windows-1252; none when the page lacks it.
std::optional<char> windows1252Byte(char32_t u)
{
    // ASCII and 0xA0 to 0xFF are the same byte in the page. The range 0x80 to 0x9F is looked up in
    // the table, whose zero entries are bytes the page leaves undefined; the code points U+0080 to
    // U+009F themselves get none.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] != 0 && kHigh[i] == u)
            return static_cast<char>(0x80 + i);
    return std::nullopt;
}

// The nearest letters of one the page lacks: its base letter without the marks (ř, ę, ș, İ),
// or, for letters that are no base letter with a mark, the one readers write instead. Empty
// when there is none.
QString nearestLetters(char32_t u)
{
    static const QHash<char32_t, QString> own = {{U'ł', QStringLiteral("l")}, {U'Ł', QStringLiteral("L")}, {U'đ', QStringLiteral("d")},
                                                 {U'Đ', QStringLiteral("D")}, {U'ı', QStringLiteral("i")}, {U'ħ', QStringLiteral("h")},
                                                 {U'Ħ', QStringLiteral("H")}, {U'ŧ', QStringLiteral("t")}, {U'Ŧ', QStringLiteral("T")},
                                                 {U'ŀ', QStringLiteral("l")}, {U'Ŀ', QStringLiteral("L")}};
    if (const auto it = own.find(u); it != own.end())
        return it.value();
    // Punctuation and symbols have no nearest letter, so the caller writes "?".
    if (!QChar::isLetter(u))
        return {};
    QString base;
    // Compatibility decomposition splits "ř" into "r" and a combining mark, and a ligature such as
    // "ĳ" into "ij". Marks are dropped; any other part must be a letter of the page, otherwise the
    // letter has no replacement (a Cyrillic letter decomposes to itself and gets none).
    for (const char32_t c : QString::fromUcs4(&u, 1).normalized(QString::NormalizationForm_KD).toUcs4()) {
        if (QChar::category(c) == QChar::Mark_NonSpacing || QChar::category(c) == QChar::Mark_SpacingCombining)
            continue;
        if (!windows1252Byte(c) || !QChar::isLetter(c))
            return {};
        base += QString::fromUcs4(&c, 1);
    }
    return base;
}

} // namespace

QString NearestWindows1252(const QString& text)
{
    QString out;
    // Most text keeps its length, so the input size is a fair first guess.
    out.reserve(text.size());
    // Iterating by code points turns a character outside the basic plane into one "?", not two.
    for (const char32_t u : text.toUcs4()) {
        if (windows1252Byte(u)) {
            out += QString::fromUcs4(&u, 1);
            continue;
        }
        const QString nearest = nearestLetters(u);
        out += nearest.isEmpty() ? QStringLiteral("?") : nearest;
    }
    return out;
}

QByteArray ToWindows1252(const QString& text)
{
    QByteArray out;
    const QString nearest = NearestWindows1252(text);
    out.reserve(nearest.size());
    // After NearestWindows1252, each code point is one the page carries, so every character finds
    // its byte here.
    for (const char32_t u : nearest.toUcs4())
        out.append(windows1252Byte(u).value_or('?'));
    return out;
}

QString ExportSelect(ExportArt art)
{
    const bool trial = art == ExportArt::Pruefung;
    // A trial reads breeder, owner, co-owner and handler; a show also reads the holder.
    const int persons = trial ? 4 : 5;
    QString sql = trial ? QStringLiteral("select m.PRSTUFE, m.KATNR, m.ANWES, m.UNBEF, m.TSB, m.AUSFALL, m.PKTA, m.NOTEA, m.PKTB,"
                                         " m.NOTEB, m.PKTC, m.NOTEC, m.PKTTOT, m.NOTETOT, m.BESTAND")
                        : QStringLiteral("select m.KLASSE, m.KATNR, m.ANWES, m.NOTE, m.PLATZ");
    // Each parent takes four columns: the stored PAPA or MAMA key, then the joined dog's lfnr,
    // name and abkz. A null lfnr tells LoadExportData that no such dog exists.
    sql += QStringLiteral(", h.stat, h.lfnr, h.zbnr, h.name, h.tato, h.chip, h.wudt, h.rass, h.sex, h.abkz, h.koer, h.haar,"
                          " h.papa, v.lfnr, v.name, v.abkz, h.mama, mu.lfnr, mu.name, mu.abkz");
    for (int n = 1; n <= persons; ++n)
        sql += personColumns(n);
    sql += trial ? QStringLiteral(" from MELDERG m") : QStringLiteral(" from SCHAUMELD m");
    sql += QStringLiteral(" join HUND h on h.lfnr = m.HUNDID");
    // The order here is the order of the persons in each record and of kPersonTags; a trial uses
    // the first four entries.
    const QString personKeys[] = {QStringLiteral("h.zadr"), QStringLiteral("m.eigentid"), QStringLiteral("m.miteigid"),
                                  QStringLiteral("m.hfuehrid"), QStringLiteral("m.halterid")};
    for (int n = 1; n <= persons; ++n)
        sql += personJoin(n, personKeys[n - 1]);
    // The parents are left-joined, so a dog whose parents are missing from HUND still yields its
    // row.
    sql += QStringLiteral(" left join HUND v on v.lfnr = h.papa left join HUND mu on mu.lfnr = h.mama where m.VERANID = ?");
    sql += trial ? QStringLiteral(" order by m.PRSTUFE, m.KATNR") : QStringLiteral(" order by m.KLASSE, m.KATNR");

    return sql;
}

ExportData LoadExportData(DbConnection& db, ExportArt art, int eventKey)
{
    ExportData data;
    data.art = art;
    data.version = QStringLiteral(VELTO_VERSION);
    // The versions are filled in even when no event is found, so the file header can always be
    // written.
    data.dbVersion = DatabaseVersion(db);
    if (eventKey == 0 || !loadEvent(db, art, eventKey, data.event))
        return data;
    data.hasEvent = true;
    const bool trial = art == ExportArt::Pruefung;
    const int persons = trial ? 4 : 5;

    const QString sql = ExportSelect(art);
    // Results take 15 columns for a trial (level, catalog number, presence and twelve results) and
    // 5 for a show. The 20 that follow are 12 dog columns and 4 for each parent, so in a trial the
    // first person starts at column 35 and the second at 47.
    const int dogAt = trial ? 15 : 5;
    const int personAt = dogAt + 20;

    // Each address is asked once for all rows. A miss is stored as an empty pair too, and only the
    // first MTG row counts.
    QHash<int, std::pair<QString, QString>> memberships;
    auto membership = [&](int adnr) -> std::pair<QString, QString> {
        if (adnr == 0)
            return {};
        auto it = memberships.constFind(adnr);
        if (it != memberships.constEnd())
            return *it;
        QSqlQuery m = execBound(db, QStringLiteral("select mtnr, verb from MTG where adnr = ?"), {adnr});
        std::pair<QString, QString> found;
        if (m.next())
            found = {TrimmedText(m.value(0)), TrimmedText(m.value(1))};
        memberships.insert(adnr, found);
        return found;
    };
    auto parent = [](const QSqlQuery& q, int at) {
        ExportParent p;
        p.id = value(q.value(at));
        const int id = q.value(at).toInt();
        // Known needs a stored id other than 0 and kKeinVater, plus a joined dog row; the id
        // itself is written either way.
        p.known = p.id && id != 0 && id != kKeinVater && !q.value(at + 1).isNull();
        if (p.known) {
            p.name = value(q.value(at + 2));
            p.abkz = value(q.value(at + 3));
        }
        return p;
    };

    // Counts every registration of the event, including any the person joins leave out of the
    // records.
    data.registrations = scalarBound(db, trial ? QStringLiteral("select count(*) from MELDERG where VERANID = ?")
                                               : QStringLiteral("select count(*) from SCHAUMELD where VERANID = ?"),
                                     {eventKey})
                             .toInt();
    QSqlQuery q = execBound(db, sql, {eventKey});
    while (q.next()) {
        ExportRecord r;
        r.section = trimmedValue(q.value(0));
        r.katnr = value(q.value(1));
        r.anwes = value(q.value(2));
        if (trial) {
            // ergebnis[i] comes from column 3 + i, in the order of the trial's select.
            for (int i = 0; i < 12; ++i)
                r.ergebnis[i] = value(q.value(3 + i));
        } else {
            r.note = value(q.value(3));
            r.platz = value(q.value(4));
        }
        // This order must match the select, from h.stat to h.haar.
        ExportValue* dog[] = {&r.hstat, &r.lfnr, &r.zbnr, &r.name, &r.tato, &r.chip, &r.wudt,
                              &r.rass, &r.sex, &r.abkz, &r.koer, &r.haar};
        for (int i = 0; i < 12; ++i)
            *dog[i] = value(q.value(dogAt + i));
        r.papa = parent(q, dogAt + 12);
        r.mama = parent(q, dogAt + 16);
        for (int n = 0; n < persons; ++n) {
            const int at = personAt + n * 12;
            ExportPerson p;
            p.adnr = q.value(at).toInt();
            p.nachname = trimmedValue(q.value(at + 1));
            p.vorname = trimmedValue(q.value(at + 2));
            p.inst = trimmedValue(q.value(at + 3));
            p.str = trimmedValue(q.value(at + 4));
            p.hnr = trimmedValue(q.value(at + 5));
            p.lkz = trimmedValue(q.value(at + 6));
            p.plz = trimmedValue(q.value(at + 7));
            p.ort = trimmedValue(q.value(at + 8));
            p.stat = trimmedValue(q.value(at + 9));
            p.anrede = trimmedValue(q.value(at + 10));
            p.titel = trimmedValue(q.value(at + 11));
            std::tie(p.mitgliedsNr, p.verband) = membership(p.adnr);
            r.persons.append(p);
        }
        // Each section is counted once. The untrimmed column value is the parameter, so it matches
        // the stored text, while the map key is the trimmed one.
        if (!r.section.isEmpty() && !data.sectionCounts.contains(r.section)) {
            const QString count = trial ? QStringLiteral("select count(*) from MELDERG where VERANID = ? and PRSTUFE = ?")
                                        : QStringLiteral("select count(*) from SCHAUMELD where VERANID = ? and KLASSE = ?");
            data.sectionCounts.insert(r.section, scalarBound(db, count, {eventKey, q.value(0)}).toInt());
        }
        data.records.append(std::move(r));
    }
    return data;
}

namespace {

// A line whose every value is followed by the separator.
class Line {
public:
    // The start text comes before the first value without a separator, and every value is followed
    // by one, so Line('|', "[PrfSt]") << "RH1" << "3" gives "[PrfSt]RH1|3|".
    explicit Line(QChar separator, QString start = {}) : m_sep(separator), m_text(std::move(start)) {}
    Line& operator<<(const QString& v)
    {
        m_text += v;
        m_text += m_sep;
        return *this;
    }
    const QString& text() const { return m_text; }

private:
    QChar m_sep;
    QString m_text;
};

class Output {
public:
    enum Encoding { Windows1252, Utf8 };
    // A UTF-8 output starts with the byte-order mark EF BB BF, and every line ends in CR LF.
    explicit Output(Encoding encoding = Windows1252) : m_encoding(encoding)
    {
        if (encoding == Utf8)
            m_bytes = "\xef\xbb\xbf";
    }
    void line(const QString& text)
    {
        m_bytes += m_encoding == Utf8 ? text.toUtf8() : ToWindows1252(text);
        m_bytes += "\r\n";
    }
    void line(const Line& l) { line(l.text()); }
    QByteArray bytes() const { return m_bytes; }

private:
    Encoding m_encoding;
    QByteArray m_bytes;
};

QString runningNumber(int n)
{
    // Pads to three digits: 7 gives "007", while 1234 stays "1234".
    return QString::number(n).rightJustified(3, QLatin1Char('0'));
}

QString sectionLine(const QString& level)
{
    // RH1 is tested before RH-E, so a level containing both is written as "RH1"; any other level
    // goes through unchanged.
    if (level.contains(QLatin1String("RH1")))
        return QStringLiteral("RH1");
    if (level.contains(QLatin1String("RH-E")))
        return QStringLiteral("RH-E");
    return level;
}

// From the dog's id to the results, the same in both formats: a missing value is written as
// missing; the parents' fields as one blank, their name and AKZ empty when the parent is unknown.
void appendDogAndResults(Line& l, const ExportRecord& r, bool trial, const QString& missing)
{
    // A missing value of the dog or of the results is written as missing. A parent's id is always
    // a blank when absent; its name and AKZ are a blank when the parent is known but the value is
    // missing, and empty when the parent is unknown.
    auto v = [&](const ExportValue& x) { return x.value_or(missing); };
    auto parentName = [](const ExportParent& p, const ExportValue& x) { return p.known ? x.value_or(kBlank) : QString(); };
    l << v(r.lfnr) << v(r.zbnr) << v(r.name) << v(r.tato) << v(r.chip) << v(r.wudt) << v(r.rass) << v(r.sex) << v(r.abkz)
      << v(r.koer) << v(r.haar);
    for (const ExportParent* p : {&r.papa, &r.mama})
        l << p->id.value_or(kBlank) << parentName(*p, p->name) << parentName(*p, p->abkz);
    if (trial) {
        for (const ExportValue& x : r.ergebnis)
            l << v(x);
    } else {
        l << v(r.note) << v(r.platz);
    }
}

// Indexed by the person's position in ExportRecord::persons, in the order of ExportSelect's person
// keys.
const char* const kPersonTags[] = {"[Züchte]", "[Eigent]", "[Miteig]", "[Hundef]", "[Halter]"};

} // namespace

QByteArray WriteQZExport(const ExportData& data)
{
    const bool trial = data.art == ExportArt::Pruefung;
    Output out;
    out.line(QStringLiteral("// Diese Datei wurde vom Programm VELTO als Exportdatei erstellt."));
    out.line(QStringLiteral("// Lieber VELTO Anwender, bitte senden Sie diese Datei unverändert an den QZ!"));
    out.line(QStringLiteral("//"));
    // The version follows the tag directly, with no separator.
    out.line(QStringLiteral("[Version]") + data.version);
    out.line(QStringLiteral("// DB-Version ") + data.dbVersion);
    out.line(QStringLiteral("[Trennzeichen]|"));
    out.line(QStringLiteral("//"));
    if (data.hasEvent) {
        const ExportEvent& e = data.event;
        out.line(trial ? QStringLiteral("[Prüfung]") : QStringLiteral("[Schau]"));
        Line ev(QLatin1Char('|'));
        ev << e.lgnr << e.ognr << e.ogname << e.antrnr << e.veranstalter << e.art << e.start << e.ende;
        if (trial)
            ev << e.richterA << e.richterB << e.richterC;
        out.line(ev);
        out.line(QStringLiteral("//"));

        // A trial writes every missing value as one blank; a show only the parents'.
        const QString missing = trial ? kBlank : QString();
        auto v = [&](const ExportValue& x) { return x.value_or(missing); };

        QString previous;
        bool first = true;
        int running = 0;
        for (const ExportRecord& r : data.records) {
            // A record without a level or class is left out of the head-office file.
            if (r.section.isEmpty())
                continue;
            // Records arrive sorted by section, so a header is written each time the section
            // changes and the running number restarts at 1.
            if (first || r.section != previous) {
                first = false;
                previous = r.section;
                const int count = data.sectionCounts.value(r.section);
                // A section counted as 0 gets no header, and its rows continue the previous
                // section's running number.
                if (count > 0) {
                    Line s(QLatin1Char('|'), trial ? QStringLiteral("[PrfSt]") : QStringLiteral("[Klasse]"));
                    s << (trial ? sectionLine(r.section) : r.section) << QString::number(count);
                    out.line(s);
                    out.line(QStringLiteral("//"));
                    running = 0;
                }
            }
            Line l(QLatin1Char('|'));
            // The third field is the presence for a trial and the dog's status for a show.
            l << runningNumber(++running) << v(r.katnr) << (trial ? v(r.anwes) : v(r.hstat));
            appendDogAndResults(l, r, trial, missing);
            out.line(l);
            for (int n = 0; n < r.persons.size(); ++n) {
                const ExportPerson& p = r.persons.at(n);
                Line pl(QLatin1Char('|'), QString::fromUtf8(kPersonTags[n]));
                pl << p.anrede << p.titel << p.vorname << p.nachname << p.inst << p.str << p.hnr << p.lkz << p.plz << p.ort
                   << p.mitgliedsNr << p.verband << p.stat;
                out.line(pl);
            }
            out.line(QStringLiteral("//"));
        }
    }
    out.line(QStringLiteral("[Ende]"));
    return out.bytes();
}

QByteArray WriteCsvExport(const ExportData& data)
{
    const bool trial = data.art == ExportArt::Pruefung;
    Output out(Output::Utf8);
    const QString dog = QStringLiteral("Katnr;Hstat;Lfnr;Zbnr;Hundname;Tato;Chip;WTag;Rass;Sex;Abkz;Koer;Haar;VZbnr;VName;VAbkz;MZbnr;MName;MAbkz;");
    const QString people = QStringLiteral("Zuchtermglnr;Zuchtername;Zuchteradr;Zuchterverb;Zuchterstatus;Eigtmglnr;Eigtname;Eigtadr;Eigtverb;"
                                          "Eigtstatus;MEigtmglnr;MEigtname;MEigtadr;MEigtverb;MEigtstatus;Hundefmglnr;Hundefname;"
                                          "Hundefadr;Hundefverb;Hundefstatus");
    if (trial)
        out.line(QStringLiteral("PrStufe;") + dog + QStringLiteral("Unbef;Tsb;Ausfall;Pkta;Notea;Pktb;Noteb;Pktc;Notec;Pkttot;Notetot;Bestand;") + people);
    else
        out.line(QStringLiteral("Klasse;") + dog + QStringLiteral("Note;Platz;") + people +
                 QStringLiteral(";Haltermglnr;Haltername;Halteradr;Halterverb;Halterstatus"));
    // Without an event, the file holds only the header row.
    if (!data.hasEvent)
        return out.bytes();

    const QString missing = trial ? kBlank : QString();
    auto v = [&](const ExportValue& x) { return x.value_or(missing); };
    auto s = [&](const QString& x) { return x.isEmpty() ? missing : x; };
    for (const ExportRecord& r : data.records) {
        // A show keeps records without a class and writes an empty class field for them.
        if (trial && r.section.isEmpty())
            continue;
        Line l(QLatin1Char(';'));
        l << s(r.section) << v(r.katnr) << v(r.hstat);
        appendDogAndResults(l, r, trial, missing);
        for (const ExportPerson& p : r.persons) {
            QString name;
            // Each present part is followed by a blank, so salutation, first and last name give "S
            // F L " with a trailing blank; the institution is appended after ", ".
            for (const QString* part : {&p.anrede, &p.titel, &p.vorname, &p.nachname})
                if (!part->isEmpty())
                    name += *part + kBlank;
            if (!p.inst.isEmpty())
                name += QStringLiteral(", ") + p.inst;
            // The separators stay even when parts are empty, so a person with no address still
            // gives "  ,   ".
            const QString adresse = p.str + kBlank + p.hnr + kBlank + QStringLiteral(", ") + p.lkz + kBlank + p.plz + kBlank + p.ort;
            l << s(p.mitgliedsNr) << s(name) << adresse << s(p.verband) << s(p.stat);
        }
        out.line(l);
    }
    return out.bytes();
}

QString WriteExportFile(const QString& fName, const QByteArray& bytes)
{
    // Written beside the target and renamed once complete: a file cut short never carries the
    // name the user sends, and an earlier file of that name survives a failure.
    QSaveFile file(fName);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Datei konnte nicht angelegt werden !");
    // A short write and a failed commit give the same message. An uncommitted QSaveFile drops its
    // temporary file, so nothing is left under the target name.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("Datei konnte nicht angelegt werden !");
    return {};
}

QString CreateQZExport(DbConnection& db, ExportArt art, int eventKey, const QString& fName, bool bQZExport)
{
    // Reading comes first and in full: a database error leaves no file behind at all.
    ExportData data;
    try {
        data = LoadExportData(db, art, eventKey);
    } catch (const DbError& e) {
        return e.message();
    }
    // bQZExport picks the head-office format; otherwise the list file is written.
    return WriteExportFile(fName, bQZExport ? WriteQZExport(data) : WriteCsvExport(data));
}
