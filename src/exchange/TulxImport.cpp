#include "exchange/TulxImport.h"

#include "data/BoundSql.h"
#include "data/DbConnection.h"
#include "data/RowCheck.h"
#include "data/SqlHelpers.h"
#include "data/dbForm.h"
#include "masterdata/AddressServices.h"
#include "rules/ShowClasses.h"

#include <QFile>
#include <QHash>
#include <QSqlQuery>
#include <QXmlStreamReader>
#include <QMap>
#include <QSet>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <optional>

namespace {

// --- Reading ---------------------------------------------------------------------------------

// An element of the file: its name, its text (a value lives in an element without children;
// an element with children keeps none) and its child elements. Attributes are never read.
struct Node {
    QString name;
    QString text;
    bool hasOwnText = false;
    QList<Node> children;

    // Whitespace between tags is layout, not content: an element holding nothing else counts
    // as empty.
    bool hasChildNodes() const { return !children.isEmpty() || hasOwnText; }
    const Node* child(const QString& n) const
    {
        for (const Node& c : children)
            if (c.name == n)
                return &c;
        return nullptr;
    }
};

// The deepest element of the format: termin/teilnehmers/participant/hund/vater/zuechter/name.
constexpr int kMaxDepth = 7;

Node parseXml(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    Node document;
    QList<Node*> open{&document};
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // Deeper than any portal file: refused before the tree (and its memory) grows.
            if (open.size() > kMaxDepth)
                throw TulxError(QStringLiteral("Die Datei ist keine Datei des Meldeportals: ihre Elemente sind tiefer verschachtelt, als das Format es hat (Zeile ")
                                + QString::number(reader.lineNumber()) + QStringLiteral(")."));
            Node& parent = *open.last();
            parent.text.clear();
            parent.children.append(Node{reader.name().toString(), {}, false, {}});
            open.append(&parent.children.last());
            break;
        }
        case QXmlStreamReader::EndElement:
            open.removeLast();
            break;
        case QXmlStreamReader::Characters: {
            Node& n = *open.last();
            if (!reader.isWhitespace())
                n.hasOwnText = true;
            if (n.children.isEmpty())
                n.text += reader.text();
            break;
        }
        default:
            break;
        }
    }
    if (reader.hasError())
        throw TulxError(QStringLiteral("Die Datei ist kein gültiges XML (Zeile ") + QString::number(reader.lineNumber())
                        + QStringLiteral(", Spalte ") + QString::number(reader.columnNumber()) + QStringLiteral("): ") + reader.errorString());
    return document;
}

// How messages name a participant: its position in the file and its dog.
QString TeilnehmerText(int position, const QString& dogName)
{
    return QStringLiteral("Teilnehmer ") + QString::number(position) + QStringLiteral(" (")
        + (dogName.isEmpty() ? QStringLiteral("ohne Hundenamen") : dogName) + QLatin1Char(')');
}

QString quoted(const QString& s)
{
    return QStringLiteral("„") + s + QStringLiteral("“");
}

// Reads the elements of one part of the file (the show, or one participant); every complaint
// names that part and the element's path.
class Reader {
public:
    explicit Reader(QString who) : m_who(std::move(who)) {}

    [[noreturn]] void fail(const QString& path, const QString& what) const
    {
        throw TulxError(m_who + QStringLiteral(", Element ") + quoted(path) + QStringLiteral(": ") + what);
    }

    const Node& block(const Node& parent, const QString& parentPath, const QString& name) const
    {
        const Node* n = parent.child(name);
        if (!n)
            fail(join(parentPath, name), QStringLiteral("fehlt."));
        return *n;
    }

    // An optional block: present only with content.
    const Node* optionalBlock(const Node& parent, const QString& name) const
    {
        const Node* n = parent.child(name);
        return n && n->hasChildNodes() ? n : nullptr;
    }

    QString text(const Node& parent, const QString& parentPath, const QString& name) const
    {
        return block(parent, parentPath, name).text.trimmed();
    }

    // A value written as the file gives it: longer than its column is refused here rather
    // than by the engine, with the element named.
    QString limited(const Node& parent, const QString& parentPath, const QString& name, int width) const
    {
        const QString v = text(parent, parentPath, name);
        if (v.size() > width)
            fail(join(parentPath, name), QStringLiteral("länger als ") + QString::number(width) + QStringLiteral(" Zeichen: ") + quoted(v));
        return v;
    }

    // Cut to the column's width, as the portal's long names always were: the column counts
    // code points, and the cut falls between two characters as a reader sees them, never
    // between a letter and its accent or the halves of a character outside the basic plane.
    QString cut(const Node& parent, const QString& parentPath, const QString& name, int width) const
    {
        const QString v = text(parent, parentPath, name);
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, v);
        qsizetype end = 0, codePoints = 0;
        for (qsizetype at = graphemes.toNextBoundary(); at != -1; at = graphemes.toNextBoundary()) {
            codePoints += QStringView(v).mid(end, at - end).toUcs4().size();
            if (codePoints > width)
                break;
            end = at;
        }
        return v.left(end).trimmed();
    }

    int number(const Node& parent, const QString& parentPath, const QString& name) const
    {
        const QString v = text(parent, parentPath, name);
        bool ok = false;
        const int n = v.toInt(&ok);
        if (!ok)
            fail(join(parentPath, name), QStringLiteral("keine Zahl: ") + quoted(v));
        return n;
    }

    // Integer value, 0 when empty or no number.
    int numberOrZero(const Node& parent, const QString& parentPath, const QString& name) const
    {
        return text(parent, parentPath, name).toInt();
    }

    QDate date(const Node& parent, const QString& parentPath, const QString& name, bool required) const
    {
        const QString v = text(parent, parentPath, name);
        if (v.isEmpty() && !required)
            return {};
        for (const QString& format : {QStringLiteral("dd.MM.yyyy"), QStringLiteral("yyyy-MM-dd")}) {
            const QDate d = QDate::fromString(v, format);
            if (d.isValid())
                return d;
        }
        fail(join(parentPath, name), QStringLiteral("kein Datum (TT.MM.JJJJ oder JJJJ-MM-TT): ") + quoted(v));
    }

    static QString join(const QString& path, const QString& name) { return path.isEmpty() ? name : path + QLatin1Char('/') + name; }

private:
    QString m_who;
};

TulxHund readHund(const Reader& r, const Node& b, const QString& path)
{
    TulxHund h;
    h.sznr = r.text(b, path, QStringLiteral("sznr"));
    h.zbnummer = r.limited(b, path, QStringLiteral("zbnummer"), 20);
    h.name = r.limited(b, path, QStringLiteral("name"), 60);
    h.sex = r.limited(b, path, QStringLiteral("sex"), 1);
    h.tato = r.limited(b, path, QStringLiteral("tato"), 8);
    h.chip = r.limited(b, path, QStringLiteral("chip"), 15);
    h.rasse = r.limited(b, path, QStringLiteral("rasse"), 4);
    h.haarart = r.limited(b, path, QStringLiteral("haarart"), 10);
    h.koer = r.limited(b, path, QStringLiteral("koer"), 3);
    h.abkz = r.limited(b, path, QStringLiteral("abkz"), 30);
    h.wurftag = r.date(b, path, QStringLiteral("wurftag"), false);
    return h;
}

TulxAdresse readAdresse(const Reader& r, const Node& b, const QString& path, bool person)
{
    TulxAdresse a;
    a.present = true;
    a.vorname = r.cut(b, path, QStringLiteral("vorname"), 20);
    a.name = r.cut(b, path, QStringLiteral("name"), 20);
    a.land = r.limited(b, path, QStringLiteral("land"), 4);
    a.plz = r.cut(b, path, QStringLiteral("plz"), 10);
    a.ort = r.cut(b, path, QStringLiteral("ort"), 40);
    if (person) {
        a.strasse = r.cut(b, path, QStringLiteral("strasse"), 40);
        a.hausnummer = r.cut(b, path, QStringLiteral("hausnummer"), 7);
        a.adressenr = r.limited(b, path, QStringLiteral("adressenr"), 30);
    } else {
        a.adressenr = r.text(b, path, QStringLiteral("adressenr"));
        if (!a.adressenr.isEmpty())
            r.number(b, path, QStringLiteral("adressenr"));
    }
    return a;
}

TulxAdresse readOptionalAdresse(const Reader& r, const Node& parent, const QString& parentPath, const QString& name, bool person)
{
    const Node* b = r.optionalBlock(parent, name);
    return b ? readAdresse(r, *b, Reader::join(parentPath, name), person) : TulxAdresse{};
}

TulxTeilnehmer readTeilnehmer(const Node& t, int position)
{
    // The dog's name, when there is one, tells the user which entry of the file is meant.
    QString dogName;
    if (const Node* h = t.child(QStringLiteral("hund")))
        if (const Node* n = h->child(QStringLiteral("name")))
            dogName = n->text.trimmed();
    const Reader r(TeilnehmerText(position, dogName));

    TulxTeilnehmer p;
    p.position = position;
    const QString hundPath = QStringLiteral("hund");
    const Node& hund = r.block(t, {}, hundPath);
    for (auto [name, dog, breeder] : {std::tuple{QStringLiteral("vater"), &p.vater, &p.zuechterVater},
                                      std::tuple{QStringLiteral("mutter"), &p.mutter, &p.zuechterMutter}}) {
        const QString path = Reader::join(hundPath, name);
        const Node& parent = r.block(hund, hundPath, name);
        *dog = readHund(r, parent, path);
        *breeder = readAdresse(r, r.block(parent, path, QStringLiteral("zuechter")), Reader::join(path, QStringLiteral("zuechter")), false);
    }
    p.hund = readHund(r, hund, hundPath);
    p.zuechter = readOptionalAdresse(r, hund, hundPath, QStringLiteral("zuechter"), false);
    p.eigentuemer = readAdresse(r, r.block(t, {}, QStringLiteral("eigentuemer")), QStringLiteral("eigentuemer"), true);
    p.miteigentuemer = readOptionalAdresse(r, t, {}, QStringLiteral("miteigentuemer"), true);
    p.hundefuehrer = readOptionalAdresse(r, t, {}, QStringLiteral("hundefuehrer"), true);
    p.halter = readOptionalAdresse(r, t, {}, QStringLiteral("halter"), true);
    p.katalognummer = r.number(t, {}, QStringLiteral("katalognummer"));
    if (p.katalognummer < 0)
        r.fail(QStringLiteral("katalognummer"), QStringLiteral("keine gültige Katalognummer: ") + quoted(QString::number(p.katalognummer)));
    p.klasse = r.text(t, {}, QStringLiteral("klasse"));
    return p;
}

// --- Writing ---------------------------------------------------------------------------------

// Keys for the new rows of one kind, each from the kind's sequence: another import or another
// PC writing at the same time never gets the same. Keys the file brings along (a breeder's
// address, a dog's register number) in the local range move the sequence past them.
class KeyRun {
public:
    explicit KeyRun(TdbForm::IdKind kind) : m_kind(kind) {}
    int take(DbConnection& db) { return AllocateId(db, m_kind); }
    void used(DbConnection& db, int key)
    {
        if (key >= TdbForm::FirstLocalKey)
            ReserveKeysUpTo(db, m_kind, key);
    }

private:
    TdbForm::IdKind m_kind;
};

QVariant dateValue(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

// Addresses up to this key are the program's own special rows (the empty address, the own
// local group): a file never writes over them.
constexpr int kLastReservedAddress = 10;

// The class name of a class code, empty for a code the table lacks.
QString klassenName(DbConnection& db, QHash<QString, QString>& cache, const QString& code)
{
    auto it = cache.find(code);
    if (it == cache.end())
        it = cache.insert(code, TrimmedText(scalarBound(db, QStringLiteral("select KLASSE from KLASSENBEZ where VPLAUSTEXT = ?"), {code})));
    return it.value();
}

// Only rows made here (an earlier import made them as own rows) are written over by an update;
// a register row the user chose in the meantime stays as it is.
bool ownRow(DbConnection& db, const char* sql, int key)
{
    return key > kLastReservedAddress && existsBound(db, QString::fromLatin1(sql), {key});
}

// The rows a registration of an earlier import points at, where the file gives no key of its
// own: an update writes over them instead of making new ones. 0: none.
struct Bisher {
    int smid = 0;
    bool portal = false; // false: the club entered the registration itself
    int hund = 0, vater = 0, mutter = 0;
    int zuechter = 0, zuechterVater = 0, zuechterMutter = 0;
    int personen[4] = {};
};

Bisher loadBisher(DbConnection& db, int smid)
{
    QSqlQuery q = execBound(db, QStringLiteral("select m.HUNDID, m.EIGENTID, m.MITEIGID, m.HFUEHRID, m.HALTERID, h.PAPA, h.MAMA, h.ZADR, p.ZADR, mm.ZADR, m.PORTAL"
                                               " from SCHAUMELD m left join HUND h on h.LFNR = m.HUNDID left join HUND p on p.LFNR = h.PAPA"
                                               " left join HUND mm on mm.LFNR = h.MAMA where m.SMID = ?"),
                            {smid});
    Bisher b;
    b.smid = smid;
    if (!q.next())
        return b;
    b.portal = q.value(10).toInt() != 0;
    const char* hund = "select LFNR from HUND where LFNR = ? and STAT in (2, 6)";
    const char* adr = "select ADNR from ADR where ADNR = ? and STAT in (2, 6)";
    const auto own = [&](const char* sql, int column) { return ownRow(db, sql, q.value(column).toInt()) ? q.value(column).toInt() : 0; };
    b.hund = own(hund, 0);
    for (int i = 0; i < 4; ++i)
        b.personen[i] = own(adr, 1 + i);
    b.vater = own(hund, 5);
    b.mutter = own(hund, 6);
    b.zuechter = own(adr, 7);
    b.zuechterVater = own(adr, 8);
    b.zuechterMutter = own(adr, 9);
    return b;
}

// The catalog numbers of a show as an import hands them out: the file's number when no other
// registration of the show holds it, else the next one past the highest. The plan and the
// import go through the new entries in the same order, so the preview shows the number written.
class KatNrVergabe {
public:
    KatNrVergabe(DbConnection& db, int show)
    {
        if (show == 0)
            return;
        QSqlQuery q = execBound(db, QStringLiteral("select KATNR from SCHAUMELD where VERANID = ?"), {show});
        while (q.next())
            hold(q.value(0).toInt());
    }
    int take(int wanted)
    {
        const int n = wanted > 0 && !m_taken.contains(wanted) ? wanted : m_highest + 1;
        hold(n);
        return n;
    }

private:
    void hold(int n)
    {
        m_taken.insert(n);
        m_highest = std::max(m_highest, n);
    }
    QSet<int> m_taken;
    int m_highest = 0;
};

class Writer {
public:
    explicit Writer(DbConnection& db) : m_db(db) {}

    TulxImportResult run(const TulxFile& f, const TulxPlan* update, bool deleteWithdrawn)
    {
        m_where = QStringLiteral("Schau");
        m_result.schau = f.bezeichnung.left(80).trimmed();
        if (!update || update->schauId == 0) {
            importSchau(f);
            createImportKlassen(f.von);
            m_katNrs.emplace(m_db, 0);
            for (const TulxTeilnehmer& t : f.teilnehmer) {
                m_where = TeilnehmerText(t.position, t.hund.name);
                importTeilnehmer(t, {}, nullptr);
            }
            return m_result;
        }
        m_schauId = m_result.schauId = update->schauId;
        m_result.schauNeu = false;
        // The show is numbered by one PC at a time: a registration another PC saves meanwhile
        // waits, and its number is among those read here.
        LockRow(m_db, QStringLiteral("SCHAU"), QStringLiteral("VERANSTID"), m_schauId);
        m_katNrs.emplace(m_db, m_schauId);
        for (const TulxPlan::Zeile& z : update->neu) {
            const TulxTeilnehmer& t = f.teilnehmer.at(z.teilnehmer);
            m_where = TeilnehmerText(t.position, t.hund.name);
            importTeilnehmer(t, {}, nullptr);
        }
        for (const TulxPlan::Zeile& z : update->geaendert) {
            const TulxTeilnehmer& t = f.teilnehmer.at(z.teilnehmer);
            m_where = TeilnehmerText(t.position, t.hund.name);
            const Bisher b = loadBisher(m_db, z.smid);
            // The club's own registration keeps its dog and persons; the file may only move it
            // to another class, when the user takes that.
            if (b.portal)
                importTeilnehmer(t, b, &z);
            else
                importKlasse(t, z);
        }
        if (deleteWithdrawn) {
            m_element = QStringLiteral("teilnehmers");
            // A registration the club entered itself is never the portal's to withdraw.
            for (const TulxPlan::Zeile& z : update->abgemeldet) {
                QSqlQuery& q = exec(QStringLiteral("delete from SCHAUMELD where SMID = ? and VERANID = ? and PORTAL <> 0"), {z.smid, m_schauId});
                m_result.meldungenGeloescht += q.numRowsAffected();
            }
        }
        return m_result;
    }

    // Where the last statement was: the part of the file and the element.
    QString where() const { return m_where + QStringLiteral(", Element ") + quoted(m_element); }

private:
    QSqlQuery& query(const QString& sql)
    {
        auto it = m_queries.find(sql);
        if (it == m_queries.end())
            it = m_queries.insert(sql, m_db.prepare(sql));
        return it.value();
    }
    QSqlQuery& exec(const QString& sql, QVariantList values)
    {
        // An empty element is an empty text in the database, not a missing one; only dates
        // stay null.
        for (QVariant& v : values)
            if (v.metaType().id() == QMetaType::QString && v.toString().isNull())
                v = QStringLiteral("");
        QSqlQuery& q = query(sql);
        m_db.execPrepared(q, values);
        return q;
    }

    // Writes the columns the file gives a value for: an empty text, a missing date or a key of 0
    // keeps what is stored. The names are the code's own, never the file's.
    using Spalten = QList<std::pair<const char*, QVariant>>;
    void updateGiven(const char* table, const char* keyColumn, int key, const Spalten& columns)
    {
        QString set;
        QVariantList values;
        for (const auto& [column, value] : columns) {
            const int type = value.metaType().id();
            const bool empty = type == QMetaType::QDate ? !value.toDate().isValid()
                : type == QMetaType::QString        ? value.toString().isEmpty()
                                                    : value.toInt() <= 0;
            if (empty)
                continue;
            set += (set.isEmpty() ? QString() : QStringLiteral(", ")) + QString::fromLatin1(column) + QStringLiteral(" = ?");
            values << value;
        }
        if (set.isEmpty())
            return;
        values << key;
        exec(QStringLiteral("update ") + QString::fromLatin1(table) + QStringLiteral(" set ") + set + QStringLiteral(" where ")
                 + QString::fromLatin1(keyColumn) + QStringLiteral(" = ?"),
             values);
    }

    void importSchau(const TulxFile& f)
    {
        m_element = QStringLiteral("ognr");
        QString ogName;
        if (f.ognr != 0) {
            QSqlQuery& q = exec(QStringLiteral("select BEZ from OG where OG = ?"), {f.ognr});
            if (q.next())
                ogName = TrimmedText(q.value(0));
            q.finish();
        }
        m_element = QStringLiteral("termin");
        m_schauId = m_schauKeys.take(m_db);
        exec(QStringLiteral("insert into SCHAU (VERANSTID, VERANBEZ, VTYP, VERANSTALTER, LGNR, OGNR, OGNAME, \"START\", ENDE, VERORT,"
                            " VERGELAENDE, VERART, VERLEITER, SIDBEAUF, HFERFASSEN, VDH)"
                            " values (?, ?, 'S', ?, ?, ?, ?, ?, ?, ?, '', 1, 0, 0, ?, 0)"),
             {m_schauId, f.bezeichnung.left(80).trimmed(), f.veranstalter, f.lgnr, f.ognr, ogName, dateValue(f.von), dateValue(f.bis),
              QString::number(m_schauId), f.jugend == QLatin1String("j") ? 1 : 0});
        m_result.schauId = m_schauId;
    }

    void createImportKlassen(const QDate& von)
    {
        m_element = QStringLiteral("von");
        const QList<KlassenEintrag> klassen = SchauKlassenListe(m_db, von, false);
        for (int i = 1; i <= klassen.size(); ++i) {
            exec(QStringLiteral("insert into SCHAUKLASSE (SKID, KLASSENNR, VERANID, VPLAUSTEXT, RICHTERID, KATALOFFSET, GEBUEHR, TYP, AKTIVE)"
                                " values (?, ?, ?, ?, 0, ?, 0, 'S', '1')"),
                 {m_klassenKeys.take(m_db), i, m_schauId, klassen.at(i - 1).klasse, ErsteKatNr(i, 0)});
            ++m_result.klassen;
        }
    }

    // zeile: the plan's line of a registration an earlier import made.
    void importTeilnehmer(const TulxTeilnehmer& t, const Bisher& b, const TulxPlan::Zeile* zeile)
    {
        m_element = QStringLiteral("hund/vater/zuechter");
        const int zVater = importAdresse(t.zuechterVater, false, b.zuechterVater);
        const int vater = importHund(t.vater, zVater, 0, 0, QStringLiteral("hund/vater"), b.vater);
        m_element = QStringLiteral("hund/mutter/zuechter");
        const int zMutter = importAdresse(t.zuechterMutter, false, b.zuechterMutter);
        const int mutter = importHund(t.mutter, zMutter, 0, 0, QStringLiteral("hund/mutter"), b.mutter);
        m_element = QStringLiteral("hund/zuechter");
        const int zuechter = t.zuechter.present ? importAdresse(t.zuechter, false, b.zuechter) : 0;
        const int hund = importHund(t.hund, zuechter, vater, mutter, QStringLiteral("hund"), b.hund);
        int persons[4] = {};
        const std::pair<const TulxAdresse*, const char*> roles[] = {
            {&t.eigentuemer, "eigentuemer"}, {&t.miteigentuemer, "miteigentuemer"}, {&t.hundefuehrer, "hundefuehrer"}, {&t.halter, "halter"}};
        for (int i = 0; i < 4; ++i) {
            m_element = QString::fromLatin1(roles[i].second);
            persons[i] = roles[i].first->present ? importAdresse(*roles[i].first, true, b.personen[i]) : 0;
        }
        importMeldung(t, hund, persons[0], persons[1], persons[2], persons[3], zeile);
    }

    void updateHund(const TulxHund& h, int key, int zuechter, int vater, int mutter)
    {
        // The register's parents and breeder stay unless the file names some; a parent block of
        // the portal often carries little more than the name.
        updateGiven("HUND", "LFNR", key,
                    {{"NAME", h.name}, {"ZBNR", h.zbnummer}, {"SEX", h.sex}, {"TATO", h.tato}, {"CHIP", h.chip}, {"RASS", h.rasse}, {"HAAR", h.haarart},
                     {"KOER", h.koer}, {"ABKZ", h.abkz}, {"WUDT", dateValue(h.wurftag)}, {"PAPA", vater}, {"MAMA", mutter}, {"ZADR", zuechter}});
        ++m_result.hundeGeaendert;
    }

    // bisher: the own dog an earlier import made for this block, updated when the file gives no
    // register number.
    int importHund(const TulxHund& h, int zuechter, int vater, int mutter, const QString& element, int bisher)
    {
        m_element = element;
        int n = h.sznr.toInt();
        // A negative number is no register number either.
        if (n < 0)
            n = 0;
        if (n == 0 && bisher > 0) {
            updateHund(h, bisher, zuechter, vater, mutter);
            return bisher;
        }
        if (n > 0) {
            QSqlQuery& q = exec(QStringLiteral("select LFNR from HUND where LFNR = ?"), {n});
            const bool found = q.next();
            q.finish();
            if (found) {
                updateHund(h, n, zuechter, vater, mutter);
                return n;
            }
        }
        if (n == 0) {
            // A dog without register number the database knows (a foreign sire sent with every
            // puppy): by studbook number, else by name and whelping date.
            int known = 0;
            if (!h.zbnummer.isEmpty()) {
                QSqlQuery& q = exec(QStringLiteral("select first 1 LFNR from HUND where upper(ZBNR) = ? order by LFNR"), {h.zbnummer.toUpper()});
                known = q.next() ? q.value(0).toInt() : 0;
                q.finish();
            }
            if (known == 0 && h.wurftag.isValid() && !h.name.isEmpty()) {
                QSqlQuery& q = exec(QStringLiteral("select first 1 LFNR from HUND where WUDT = ? and NAME = ? order by LFNR"), {dateValue(h.wurftag), h.name});
                known = q.next() ? q.value(0).toInt() : 0;
                q.finish();
            }
            if (known > 0) {
                ++m_result.hundeWiedererkannt;
                return known;
            }
        }
        int stat = 1;
        if (n == 0) {
            n = m_hundKeys.take(m_db);
            stat = 2;
        } else {
            m_hundKeys.used(m_db, n);
        }
        exec(QStringLiteral("insert into HUND (LFNR, ZBNR, NAME, SEX, TATO, CHIP, RASS, KOER, ABKZ, WUDT, PAPA, MAMA, ZADR, HAAR, STAT)"
                            " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {n, h.zbnummer, h.name, h.sex, h.tato, h.chip, h.rasse, h.koer, h.abkz, dateValue(h.wurftag), vater, mutter, zuechter, h.haarart,
              stat});
        ++m_result.hundeNeu;
        return n;
    }

    // bisher: the own address an earlier import made for this block, updated unless the file
    // names a breeder by key.
    int importAdresse(const TulxAdresse& a, bool person, int bisher)
    {
        if (bisher > 0 && (person || a.adressenr.isEmpty())) {
            updateGiven("ADR", "ADNR", bisher,
                        {{"NNAM", a.name}, {"VNAM", a.vorname}, {"LKZ", a.land}, {"PLZ", a.plz}, {"ORT", a.ort},
                         {"STR", person ? a.strasse : QString()}, {"HNR", person ? a.hausnummer : QString()}});
            ++m_result.adressenGeaendert;
            if (person && !a.adressenr.isEmpty()) {
                QSqlQuery& q = exec(QStringLiteral("select ADNR from MTG where ADNR = ?"), {bisher});
                const bool member = q.next();
                q.finish();
                if (member)
                    exec(QStringLiteral("update MTG set MTNR = ? where ADNR = ?"), {a.adressenr, bisher});
                else
                    Save_Mitglied(m_db, bisher, QDate(), a.adressenr, QString(), QString(), QString());
            }
            return bisher;
        }
        if (const int known = bekannteAdresse(a, person)) {
            ++m_result.adressenWiedererkannt;
            return known;
        }
        int k = 0;
        if (!person && !a.adressenr.isEmpty()) {
            k = a.adressenr.toInt();
            if (k <= kLastReservedAddress)
                k = 0;
            if (k > 0) {
                QSqlQuery& q = exec(QStringLiteral("select PLZ, ORT from ADR where ADNR = ?"), {k});
                const bool found = q.next();
                const QString plz = found ? TrimmedText(q.value(0)) : QString(), ort = found ? TrimmedText(q.value(1)) : QString();
                q.finish();
                if (found) {
                    updateGiven("ADR", "ADNR", k, {{"NNAM", a.name}, {"VNAM", a.vorname}, {"LKZ", a.land}, {"PLZ", a.plz}, {"ORT", a.ort}});
                    // The file carries no street: the stored one stays while the breeder lives
                    // where he did, and goes only with a postcode or town of another place.
                    if ((!a.plz.isEmpty() && a.plz != plz) || (!a.ort.isEmpty() && a.ort != ort))
                        exec(QStringLiteral("update ADR set STR = '', HNR = '' where ADNR = ?"), {k});
                    ++m_result.adressenGeaendert;
                    return k;
                }
            }
        }
        if (k == 0)
            k = m_adrKeys.take(m_db);
        else
            m_adrKeys.used(m_db, k);
        exec(QStringLiteral("insert into ADR (ADNR, ANNR, TINR, INST, NNAM, VNAM, LKZ, PLZ, ORT, STR, HNR, MEMO, STAT)"
                            " values (?, 0, 0, '', ?, ?, ?, ?, ?, ?, ?, '', 2)"),
             {k, a.name, a.vorname, a.land, a.plz, a.ort, person ? a.strasse : QString(), person ? a.hausnummer : QString()});
        ++m_result.adressenNeu;
        if (person && !a.adressenr.isEmpty()) {
            Save_Mitglied(m_db, k, QDate(), a.adressenr, QString(), QString(), QString());
            m_mitglieder.insert(a.adressenr, k);
        }
        if (a.adressenr.isEmpty() || person)
            m_importiert.insert(adressSchluessel(a, person), k);
        return k;
    }

    static QString adressSchluessel(const QString& name, const QString& vorname, const QString& plz, const QString& strasse, bool person)
    {
        return (person ? QStringLiteral("P|") : QStringLiteral("Z|")) + name + QLatin1Char('|') + vorname + QLatin1Char('|') + plz
            + QLatin1Char('|') + strasse;
    }
    static QString adressSchluessel(const TulxAdresse& a, bool person)
    {
        return adressSchluessel(a.name, a.vorname, a.plz, person ? a.strasse : QString(), person);
    }

    // The address a block stands for when the database knows it: a person by membership number,
    // a person or a breeder without key by the name, postcode and street of an address an
    // import made. 0: none. The known ones are read once; a file of thousands asks no more.
    int bekannteAdresse(const TulxAdresse& a, bool person)
    {
        if (!person && !a.adressenr.isEmpty())
            return 0;
        if (!m_bekannteGeladen) {
            m_bekannteGeladen = true;
            QSqlQuery& mtg = exec(QStringLiteral("select m.MTNR, m.ADNR from MTG m join ADR a on a.ADNR = m.ADNR where m.ADNR > ? and m.MTNR > ''"
                                                 " order by m.ADNR desc"),
                                  {kLastReservedAddress});
            while (mtg.next())
                m_mitglieder.insert(TrimmedText(mtg.value(0)), mtg.value(1).toInt()); // the lowest key wins
            mtg.finish();
            // Persons of the portal's registrations, breeders of dogs; own rows only.
            const std::pair<bool, const char*> sources[] = {
                {true, "select a.ADNR, a.NNAM, a.VNAM, a.PLZ, a.STR from ADR a join (select distinct k from (select EIGENTID k from SCHAUMELD"
                       " where PORTAL <> 0 union select MITEIGID from SCHAUMELD where PORTAL <> 0 union select HFUEHRID from SCHAUMELD"
                       " where PORTAL <> 0 union select HALTERID from SCHAUMELD where PORTAL <> 0)) p on p.k = a.ADNR"
                       " where a.STAT = 2 and a.ADNR > ? order by a.ADNR desc"},
                {false, "select a.ADNR, a.NNAM, a.VNAM, a.PLZ, a.STR from ADR a join (select distinct ZADR from HUND) z on z.ZADR = a.ADNR"
                        " where a.STAT = 2 and a.ADNR > ? and a.STR = '' order by a.ADNR desc"}};
            for (const auto& [person, sql] : sources) {
                QSqlQuery& q = exec(QString::fromLatin1(sql), {kLastReservedAddress});
                while (q.next())
                    m_importiert.insert(adressSchluessel(TrimmedText(q.value(1)), TrimmedText(q.value(2)), TrimmedText(q.value(3)),
                                                         person ? TrimmedText(q.value(4)) : QString(), person),
                                        q.value(0).toInt());
                q.finish();
            }
        }
        if (person && !a.adressenr.isEmpty())
            if (const int k = m_mitglieder.value(a.adressenr))
                return k;
        return m_importiert.value(adressSchluessel(a, person));
    }

    void importKlasse(const TulxTeilnehmer& t, const TulxPlan::Zeile& zeile)
    {
        m_element = QStringLiteral("klasse");
        const QString klasse = klassenName(m_db, m_klassenNamen, t.klasse);
        if (!zeile.klasseUebernehmen || klasse.isEmpty())
            return;
        exec(QStringLiteral("update SCHAUMELD set KLASSE = ? where SMID = ?"), {klasse, zeile.smid});
        ++m_result.meldungenGeaendert;
    }

    // zeile: the plan's line of the registration of an earlier import to update; none for a new
    // one.
    void importMeldung(const TulxTeilnehmer& t, int hund, int eigentuemer, int miteigentuemer, int hundefuehrer, int halter,
                       const TulxPlan::Zeile* zeile)
    {
        m_element = QStringLiteral("klasse");
        // An unknown code registers the dog without a class.
        const QString klasse = klassenName(m_db, m_klassenNamen, t.klasse);
        if (zeile) {
            // Results, payment and presence already entered stay, and so do the club's catalog
            // number and class: the file's class only when the user took it.
            QString sql = QStringLiteral("update SCHAUMELD set HUNDID = ?, EIGENTID = ?, MITEIGID = ?, HFUEHRID = ?, HALTERID = ?");
            QVariantList values{hund, eigentuemer, miteigentuemer, hundefuehrer, halter};
            if (zeile->klasseUebernehmen && !klasse.isEmpty()) {
                sql += QStringLiteral(", KLASSE = ?");
                values << klasse;
            }
            sql += QStringLiteral(" where SMID = ?");
            values << zeile->smid;
            exec(sql, values);
            ++m_result.meldungenGeaendert;
            return;
        }
        m_element = QStringLiteral("katalognummer");
        exec(QStringLiteral("insert into SCHAUMELD (SMID, VERANID, HUNDID, KLASSE, KATNR, PLATZ, EINGDAT, MELDGEB, BEZ, ANWES, EIGENTID,"
                            " MITEIGID, HFUEHRID, JUGENDL, HALTERID, NOTE, MEMO, PORTAL)"
                            " values (?, ?, ?, ?, ?, 0, NULL, 0, 0, 'N', ?, ?, ?, 0, ?, '', '', 1)"),
             {m_meldKeys.take(m_db), m_schauId, hund, klasse, m_katNrs->take(t.katalognummer), eigentuemer, miteigentuemer, hundefuehrer,
              halter});
        ++m_result.meldungen;
    }

    DbConnection& m_db;
    TulxImportResult m_result;
    int m_schauId = 0;
    QString m_where, m_element;
    QHash<QString, QSqlQuery> m_queries;
    QHash<QString, QString> m_klassenNamen;
    std::optional<KatNrVergabe> m_katNrs;
    bool m_bekannteGeladen = false;
    QHash<QString, int> m_mitglieder, m_importiert;
    KeyRun m_schauKeys{TdbForm::IdSchau}, m_klassenKeys{TdbForm::IdSchauKlasse}, m_hundKeys{TdbForm::IdHund},
        m_adrKeys{TdbForm::IdAdresse}, m_meldKeys{TdbForm::IdSchauMeldung};
};

} // namespace

TulxFile ReadTulxFile(const QByteArray& xml)
{
    const Node document = parseXml(xml);
    const Node* termin = document.child(QStringLiteral("termin"));
    if (!termin)
        throw TulxError(QStringLiteral("Die Datei ist keine Datei des Meldeportals: das Element „termin“ fehlt."));
    const Reader r(QStringLiteral("Schau"));
    const QString path = QStringLiteral("termin");
    TulxFile f;
    f.ognr = r.number(*termin, path, QStringLiteral("ognr"));
    f.von = r.date(*termin, path, QStringLiteral("von"), true);
    f.bis = r.date(*termin, path, QStringLiteral("bis"), true);
    f.jugend = r.text(*termin, path, QStringLiteral("jugend"));
    f.lgnr = r.numberOrZero(*termin, path, QStringLiteral("lgnr"));
    f.veranstalter = r.limited(*termin, path, QStringLiteral("veranstalter"), 2);
    f.bezeichnung = r.text(*termin, path, QStringLiteral("bezeichnung"));
    if (const Node* list = r.optionalBlock(*termin, QStringLiteral("teilnehmers")))
        for (const Node& t : list->children)
            f.teilnehmer << readTeilnehmer(t, int(f.teilnehmer.size()) + 1);
    return f;
}

TulxImportResult ImportTulx(DbConnection& db, const TulxFile& file, const TulxPlan* update, bool deleteWithdrawn)
{
    QString where;
    try {
        TulxImportResult result;
        // Another PC that numbered the show after this transaction began: again, in a fresh one.
        RetryOnConflict(db, [&] {
            Writer writer(db);
            TransactionGuard tx(db);
            try {
                result = writer.run(file, update, deleteWithdrawn);
            } catch (const DbError&) {
                where = writer.where();
                throw;
            }
            where = writer.where();
            tx.commit();
        });
        return result;
    } catch (const DbError& e) {
        throw TulxError(where + QStringLiteral(": ") + e.message());
    }
}

QString TulxImportResult::bericht() const
{
    const auto n = [](int v) { return QString::number(v); };
    QString text = QStringLiteral("Die Schau ") + quoted(schau);
    if (schauNeu)
        text += QStringLiteral(" ist eingelesen: ") + n(meldungen) + QStringLiteral(" Meldungen");
    else
        text += QStringLiteral(" ist aktualisiert: Meldungen ") + n(meldungen) + QStringLiteral(" neu, ") + n(meldungenGeaendert)
            + QStringLiteral(" geändert, ") + n(meldungenGeloescht) + QStringLiteral(" gelöscht");
    return text + QStringLiteral("; Hunde ") + n(hundeNeu) + QStringLiteral(" neu, ") + n(hundeGeaendert) + QStringLiteral(" geändert, ")
        + n(hundeWiedererkannt) + QStringLiteral(" wiedererkannt; Adressen ") + n(adressenNeu) + QStringLiteral(" neu, ") + n(adressenGeaendert)
        + QStringLiteral(" geändert, ") + n(adressenWiedererkannt) + QStringLiteral(" wiedererkannt.");
}

TulxFile LoadTulxFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw TulxError(QStringLiteral("Die Datei ") + fileName + QStringLiteral(" kann nicht gelesen werden: ") + f.errorString());
    return ReadTulxFile(f.readAll());
}

TulxImportResult ImportTulxFile(DbConnection& db, const QString& fileName)
{
    return ImportTulx(db, LoadTulxFile(fileName));
}

// --- Comparing with a show imported before ----------------------------------------------------

namespace {

// What the user sees change, in this order; each a label and the values behind it as one text.
const char* const kFactLabels[] = {"Klasse", "Kat.-Nr.", "Hund", "Vater", "Mutter", "Züchter", "Eigentümer", "Miteigentümer", "Hundeführer", "Halter"};
enum Fact { FKlasse, FKatNr, FHund, FVater, FMutter, FZuechter, FPerson0 };
using Facts = QMap<int, QString>; // absent: the role has nobody

QString dateText(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString joined(const QStringList& values)
{
    return values.join(QLatin1Char('|'));
}

Facts fileFacts(DbConnection& db, QHash<QString, QString>& klassen, const TulxTeilnehmer& t)
{
    Facts f;
    f[FKlasse] = klassenName(db, klassen, t.klasse);
    f[FKatNr] = QString::number(t.katalognummer);
    const TulxHund& h = t.hund;
    f[FHund] = joined({h.name, h.zbnummer, h.sex, h.tato, h.chip, h.rasse, h.haarart, h.koer, h.abkz, dateText(h.wurftag)});
    f[FVater] = joined({t.vater.name, t.vater.zbnummer});
    f[FMutter] = joined({t.mutter.name, t.mutter.zbnummer});
    if (t.zuechter.present)
        f[FZuechter] = joined({t.zuechter.name, t.zuechter.vorname, t.zuechter.land, t.zuechter.plz, t.zuechter.ort});
    const TulxAdresse* persons[] = {&t.eigentuemer, &t.miteigentuemer, &t.hundefuehrer, &t.halter};
    for (int i = 0; i < 4; ++i)
        if (persons[i]->present) {
            const TulxAdresse& a = *persons[i];
            f[FPerson0 + i] = joined({a.name, a.vorname, a.strasse, a.hausnummer, a.land, a.plz, a.ort, a.adressenr});
        }
    return f;
}

Facts storedFacts(DbConnection& db, int smid)
{
    Facts f;
    QSqlQuery q = execBound(db, QStringLiteral("select m.KLASSE, m.KATNR, h.NAME, h.ZBNR, h.SEX, h.TATO, h.CHIP, h.RASS, h.HAAR, h.KOER, h.ABKZ,"
                                               " h.WUDT, h.PAPA, h.MAMA, h.ZADR, m.EIGENTID, m.MITEIGID, m.HFUEHRID, m.HALTERID"
                                               " from SCHAUMELD m left join HUND h on h.LFNR = m.HUNDID where m.SMID = ?"),
                            {smid});
    if (!q.next())
        return f;
    const auto text = [&q](int i) { return TrimmedText(q.value(i)); };
    f[FKlasse] = text(0);
    f[FKatNr] = QString::number(q.value(1).toInt());
    QStringList hund;
    for (int i = 2; i <= 10; ++i)
        hund << text(i);
    hund << dateText(q.value(11).toDate());
    f[FHund] = joined(hund);
    for (auto [fact, column] : {std::pair{FVater, 12}, std::pair{FMutter, 13}}) {
        QSqlQuery p = execBound(db, QStringLiteral("select NAME, ZBNR from HUND where LFNR = ?"), {q.value(column).toInt()});
        if (p.next())
            f[fact] = joined({TrimmedText(p.value(0)), TrimmedText(p.value(1))});
    }
    const auto address = [&db](int key, bool person) -> std::optional<QString> {
        if (key == 0)
            return std::nullopt;
        QSqlQuery a = execBound(db, QStringLiteral("select NNAM, VNAM, STR, HNR, LKZ, PLZ, ORT from ADR where ADNR = ?"), {key});
        if (!a.next())
            return std::nullopt;
        QStringList v;
        for (int i = 0; i < 7; ++i)
            if (person || (i != 2 && i != 3))
                v << TrimmedText(a.value(i));
        if (person)
            v << TrimmedText(scalarBound(db, QStringLiteral("select first 1 MTNR from MTG where ADNR = ?"), {key}));
        return joined(v);
    };
    if (const auto z = address(q.value(14).toInt(), false))
        f[FZuechter] = *z;
    for (int i = 0; i < 4; ++i)
        if (const auto p = address(q.value(15 + i).toInt(), true))
            f[FPerson0 + i] = *p;
    return f;
}

QString entryText(int katNr, const QString& dogName)
{
    return QStringLiteral("Kat.-Nr. ") + QString::number(katNr) + QLatin1Char(' ') + dogName;
}

} // namespace

TulxPlan PlanTulxImport(DbConnection& db, const TulxFile& file)
{
    TulxPlan plan;
    const QString bez = file.bezeichnung.left(80).trimmed();
    plan.schauId = scalarBound(db,
                               QStringLiteral("select first 1 VERANSTID from SCHAU where OGNR = ? and LGNR = ? and \"START\" = ? and ENDE = ?"
                                              " and VERANBEZ = ? order by VERANSTID desc"),
                               {file.ognr, file.lgnr, dateValue(file.von), dateValue(file.bis), bez})
                       .toInt();
    if (plan.schauId == 0)
        return plan;
    plan.schau = QStringLiteral("„") + bez + QStringLiteral("“ vom ") + dateText(file.von);

    struct Stored {
        int smid, hund, katNr;
        QString name, klasse;
        bool own, portal;
        bool matched = false;
    };
    QList<Stored> stored;
    QSqlQuery q = execBound(db, QStringLiteral("select m.SMID, m.HUNDID, m.KATNR, h.NAME, h.STAT, m.KLASSE, m.PORTAL from SCHAUMELD m"
                                               " left join HUND h on h.LFNR = m.HUNDID where m.VERANID = ? order by m.KATNR, m.SMID"),
                            {plan.schauId});
    while (q.next())
        stored << Stored{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), TrimmedText(q.value(3)), TrimmedText(q.value(5)),
                         q.value(4).toInt() == 2 || q.value(4).toInt() == 6, q.value(6).toInt() != 0};
    KatNrVergabe katNrs(db, plan.schauId);

    QHash<QString, QString> klassen;
    for (int i = 0; i < file.teilnehmer.size(); ++i) {
        const TulxTeilnehmer& t = file.teilnehmer.at(i);
        // A register dog is the same entry by its number; a dog without one by its name among
        // the dogs the earlier import made.
        const int n = std::max(0, t.hund.sznr.toInt());
        Stored* match = nullptr;
        for (Stored& s : stored)
            if (!s.matched && (n > 0 ? s.hund == n : s.own && s.name == t.hund.name)) {
                match = &s;
                break;
            }
        if (!match) {
            const int katNr = katNrs.take(t.katalognummer);
            plan.neu << TulxPlan::Zeile{i, 0, entryText(katNr, t.hund.name), katNr, {}, {}, false};
            continue;
        }
        match->matched = true;
        TulxPlan::Zeile zeile{i, match->smid, entryText(match->katNr, t.hund.name), match->katNr, {}, {}, false};
        const Facts now = fileFacts(db, klassen, t);
        const Facts before = storedFacts(db, match->smid);
        QStringList changed;
        // The club's number is no change the file brings; a class the file names otherwise is
        // offered, not taken (a code the table lacks offers nothing).
        if (!now.value(FKlasse).isEmpty() && now.value(FKlasse) != match->klasse) {
            zeile.klasseBisher = match->klasse;
            zeile.klasseNeu = now.value(FKlasse);
            changed << QStringLiteral("Klasse ") + quoted(zeile.klasseNeu) + QStringLiteral(" statt ") + quoted(zeile.klasseBisher);
        }
        for (int fact = FHund; match->portal && fact < int(std::size(kFactLabels)); ++fact)
            if (now.value(fact) != before.value(fact) || now.contains(fact) != before.contains(fact))
                changed << QString::fromUtf8(kFactLabels[fact]);
        if (changed.isEmpty()) {
            ++plan.unveraendert;
            continue;
        }
        zeile.text += QStringLiteral(": ") + changed.join(QStringLiteral(", "));
        plan.geaendert << zeile;
    }
    for (const Stored& s : stored)
        if (!s.matched && s.portal)
            plan.abgemeldet << TulxPlan::Zeile{-1, s.smid, entryText(s.katNr, s.name), s.katNr, {}, {}, false};
    return plan;
}

QString TulxPlan::vorschau() const
{
    // Enough lines for a message box; the rest is counted.
    static constexpr int kShown = 10;
    QString text = QStringLiteral("Die Schau ") + schau + QStringLiteral(" wurde schon eingelesen. Die Datei ändert an ihr:\n");
    const auto section = [&text](const QString& title, const QList<Zeile>& rows) {
        text += QLatin1Char('\n') + title + QStringLiteral(": ") + QString::number(rows.size()) + QLatin1Char('\n');
        for (int i = 0; i < std::min(int(rows.size()), kShown); ++i)
            text += QStringLiteral("  ") + rows.at(i).text + QLatin1Char('\n');
        if (rows.size() > kShown)
            text += QStringLiteral("  … und ") + QString::number(rows.size() - kShown) + QStringLiteral(" weitere\n");
    };
    section(QStringLiteral("Neue Meldungen"), neu);
    section(QStringLiteral("Geänderte Meldungen"), geaendert);
    section(QStringLiteral("Nicht mehr in der Datei"), abgemeldet);
    text += QStringLiteral("\nUnverändert: ") + QString::number(unveraendert);
    return text;
}
