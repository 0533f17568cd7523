/*
 * Builds the printed lists of a show: the participant and attendance lists, the A4 and A5 catalog,
 * and the long and short winners lists. Each builder creates a ShowData for the show and loads its
 * head row. It then asks ShowData for classes, judges, grade codes and registration rows, which
 * come back as TRecInh records with people and parents already resolved. Output goes line by line
 * into a TPrintForm through a ListPager, which holds the current heading lambda and takes one
 * lambda per entry. RegisterShowLists wraps each builder in RunList with its template name and
 * list number.
 */
#include "documents/lists/ShowLists.h"

#include "data/BoundSql.h"
#include "data/DbConnection.h"
#include "data/SqlHelpers.h"
#include "documents/DocumentRegistry.h"
#include "documents/PrintForm.h"
#include "documents/lists/ListText.h"

#include <QHash>
#include <QSqlQuery>

namespace {

// One registration as the show lists print it.
struct TRecInh {
    // All fields are display text; catalog numbers and places that are zero or less stay empty.
    QString sHundName, sKoer, sWurfTag, sZBNr, sKatNr, sPlatz, sTato, sChip, sAKZ, sSchauKlasse, sNote, sZus;
    QString sEigent, sEigLand, sEigOrt, sMitEig, sMEigLand, sMEigOrt, sZuechter, sHalter, sHundeFuehrer;
    QString sEigentMtgl, sMitEigentMtgl, sHFMtgl;
    QString sVaterName, sVaterAKZ, sVaterSZ, sMutterName, sMutterAKZ, sMutterSZ;
    bool bJugend = false;
};

// Address text plus country code, town and member number; all fields are empty when there is no
// address key.
struct Person {
    QString text, land, ort, mtnr;
};

// hf and vdh come from integer flags in the show row, and start supplies the day used to pick
// valid grade rules.
struct ShowHead {
    QString verBez, ogName, dates;
    bool hf = false;
    bool vdh = false;
    QDate start;
};

// Reads one show's data. Person lookups are cached by address number for the object's lifetime, so
// owners shared by many registrations are queried once per list.
class ShowData {
public:
    ShowData(DbConnection& db, int showId) : m_db(db), m_id(showId) {}

    // Returns false when no show row has the id; the builders then return true with nothing
    // printed.
    bool loadHead(ShowHead& head)
    {
        QSqlQuery q = execBound(m_db, QStringLiteral("select VERANBEZ, OGNAME, \"START\", ENDE, HFERFASSEN, VDH from SCHAU where VERANSTID = ?"), {m_id});
        if (!q.next())
            return false;
        head.verBez = TrimmedText(q.value(0));
        head.ogName = TrimmedText(q.value(1));
        head.start = q.value(2).toDate();
        head.dates = DateSpan(head.start, q.value(3).toDate(), QStringLiteral("-"));
        head.hf = q.value(4).toInt() != 0;
        head.vdh = q.value(5).toInt() != 0;
        return true;
    }

    // The classes that have registrations, in the order of their sort rule.
    QStringList classes(bool vdh)
    {
        // VDH shows also accept rule rows of type V. A class can come back in several rows, one
        // per rule type and sort text, and only its first position in sort order is kept.
        QSqlQuery q = execBound(m_db,
                                QStringLiteral("select distinct v.typ, m.klasse, v.text \"sort\" from vplaus v, Schaumeld m, klassenbez b")
                                    + (vdh ? QStringLiteral(" where v.typ in ('V','S')") : QStringLiteral(" where v.typ = 'S'"))
                                    + QStringLiteral(" and v.keys = 'sort' and v.KLASSE = b.VPLAUSTEXT and b.KLASSE = m.KLASSE"
                                                     " and m.VERANID = ? order by 3, 2"),
                                {m_id});
        QStringList list;
        while (q.next()) {
            const QString k = TrimmedText(q.value(1));
            if (!list.contains(k))
                list << k;
        }
        return list;
    }

    // The judge of a class, by name; the rows of a class carry the class's display name.
    QString classJudge(const QString& klasse, bool vdh) { return person(ShowClassJudge(m_db, m_id, klasse, vdh)).text; }

    // Counts the registrations that already have a catalog number above zero.
    int numberedCount()
    {
        return scalarBound(m_db, QStringLiteral("select count(*) from SCHAUMELD where KATNR > 0 and VERANID = ?"), {m_id}).toInt();
    }

    enum class Order { Catalog, Platz };
    // A null klasse means every class. A given note filters on one grade, and an empty note
    // matches a null or blank grade.
    QList<TRecInh> entries(const QString& klasse, bool onlyPresent, Order order, const QString* note = nullptr)
    {
        BoundSql s;
        s.add(QStringLiteral("select m.KATNR, m.PLATZ, m.KLASSE, m.NOTE, m.EIGENTID, m.MITEIGID, m.HFUEHRID, m.HALTERID, m.JUGENDL,"
                             " h.NAME, h.KOER, h.WUDT, h.ZBNR, h.TATO, h.CHIP, h.ABKZ, h.ZADR, h.PAPA, h.MAMA"
                             " from SCHAUMELD m join HUND h on h.LFNR = m.HUNDID where m.VERANID = ?"),
              {m_id});
        if (!klasse.isNull())
            s.add(QStringLiteral(" and m.KLASSE = ?"), {klasse});
        if (onlyPresent)
            s.add(QStringLiteral(" and m.ANWES = 'J'"));
        if (note)
            s.add(note->isEmpty() ? QStringLiteral(" and (m.NOTE is null or trim(m.NOTE) = '')") : QStringLiteral(" and m.NOTE = ?"),
                  note->isEmpty() ? QVariantList{} : QVariantList{*note});
        // While fewer than two catalog numbers exist, catalog order falls back to class order.
        // With two or more, it sorts by catalog number first, and classes may then interleave.
        if (order == Order::Platz)
            s.add(QStringLiteral(" order by m.PLATZ, m.KATNR, m.HUNDID"));
        else if (numberedCount() < 2)
            s.add(QStringLiteral(" order by m.KLASSE, m.HUNDID"));
        else
            s.add(QStringLiteral(" order by m.KATNR, m.KLASSE, m.HUNDID"));
        QSqlQuery q = execBound(m_db, s);
        QList<TRecInh> list;
        while (q.next()) {
            TRecInh r;
            // Zero or negative catalog numbers and places print as empty text.
            r.sKatNr = q.value(0).toInt() > 0 ? QString::number(q.value(0).toInt()) : QString();
            r.sPlatz = q.value(1).toInt() > 0 ? QString::number(q.value(1).toInt()) : QString();
            r.sSchauKlasse = TrimmedText(q.value(2));
            r.sNote = TrimmedText(q.value(3));
            const Person e = person(q.value(4).toInt());
            r.sEigent = e.text;
            r.sEigLand = e.land;
            r.sEigOrt = e.ort;
            r.sEigentMtgl = e.mtnr;
            const Person me = person(q.value(5).toInt());
            r.sMitEig = me.text;
            r.sMEigLand = me.land;
            r.sMEigOrt = me.ort;
            r.sMitEigentMtgl = me.mtnr;
            const Person hf = person(q.value(6).toInt());
            r.sHundeFuehrer = hf.text;
            r.sHFMtgl = hf.mtnr;
            r.sHalter = person(q.value(7).toInt()).text;
            r.bJugend = q.value(8).toInt() != 0;
            r.sHundName = TrimmedText(q.value(9));
            r.sKoer = TrimmedText(q.value(10));
            r.sWurfTag = q.value(11).toDate().toString(QStringLiteral("dd.MM.yyyy"));
            r.sZBNr = TrimmedText(q.value(12));
            r.sTato = TrimmedText(q.value(13));
            r.sChip = TrimmedText(q.value(14));
            r.sAKZ = TrimmedText(q.value(15));
            r.sZuechter = person(q.value(16).toInt()).text;
            // Parent fields stay empty when the father or mother row is missing, because parent
            // only writes on a hit.
            parent(q.value(17).toInt(), r.sVaterName, r.sVaterAKZ, r.sVaterSZ);
            parent(q.value(18).toInt(), r.sMutterName, r.sMutterAKZ, r.sMutterSZ);
            list << r;
        }
        return list;
    }

    // The grade codes of a class, best first, from its rule rows valid on the show's day.
    QStringList gradeCodes(const QString& klasse, bool vdh, const QDate& day)
    {
        // Only rule rows whose VON/BIS range contains the day count, and a missing bound is open.
        // The descending text order decides the order of the codes.
        QSqlQuery q = execBound(m_db,
                                QStringLiteral("select v.TEXT from VPLAUS v, KLASSENBEZ b")
                                    + (vdh ? QStringLiteral(" where v.typ in ('V','S')") : QStringLiteral(" where v.typ = 'S'"))
                                    + QStringLiteral(" and (v.keys = 'g') and v.KLASSE = b.VPLAUSTEXT and b.KLASSE = ?"
                                                     " and (v.VON is null or v.VON <= ?) and (v.BIS is null or v.BIS >= ?) order by v.text desc"),
                                {klasse, DateValue(day), DateValue(day)});
        QStringList codes;
        while (q.next()) {
            // The first three characters of the rule text are dropped to get the code, and a
            // repeated code is kept only once.
            const QString code = TrimmedText(q.value(0)).mid(3);
            if (!codes.contains(code))
                codes << code;
        }
        return codes;
    }

private:
    // A person as the lists print them: title, first name and surname (or the institution).
    Person person(int adnr)
    {
        // A non-positive number means no person; it is not queried and not cached.
        if (adnr <= 0)
            return {};
        if (m_people.contains(adnr))
            return m_people.value(adnr);
        Person p;
        QSqlQuery q = execBound(m_db,
                                QStringLiteral("select t.ABK, a.VNAM, a.NNAM, a.INST, a.LKZ, a.ORT from ADR a left join TIT t on t.TINR = a.TINR"
                                               " where a.ADNR = ?"),
                                {adnr});
        if (q.next()) {
            // Title, first name and surname are joined with blanks. When all three are empty, the
            // institution is used instead.
            p.text = JoinBlank(JoinBlank(TrimmedText(q.value(0)), TrimmedText(q.value(1))), TrimmedText(q.value(2)));
            if (p.text.isEmpty())
                p.text = TrimmedText(q.value(3));
            p.land = TrimmedText(q.value(4));
            p.ort = TrimmedText(q.value(5));
        }
        // The member number is looked up even when no address row exists, and the result is cached
        // in either case.
        p.mtnr = TrimmedText(scalarBound(m_db, QStringLiteral("select first 1 mtnr from MTG where adnr = ?"), {adnr}));
        m_people.insert(adnr, p);
        return p;
    }

    // Writes only when the dog row exists; otherwise the outputs keep their previous values.
    void parent(int lfnr, QString& name, QString& akz, QString& sz)
    {
        QSqlQuery q = execBound(m_db, QStringLiteral("select NAME, ABKZ, ZBNR from HUND where LFNR = ?"), {lfnr});
        if (q.next()) {
            name = TrimmedText(q.value(0));
            akz = TrimmedText(q.value(1));
            sz = TrimmedText(q.value(2));
        }
    }

    DbConnection& m_db;
    int m_id;
    QHash<int, Person> m_people;
};

// The mark of the breed survey before a dog's name in the catalog.
QString koerMark(const QString& koer)
{
    // "1", "2" and "*" print as "*", and "(*)" is kept as it is. Anything else prints nothing.
    if (koer == QLatin1String("1") || koer == QLatin1String("2") || koer == QLatin1String("*"))
        return QStringLiteral("*");
    if (koer == QLatin1String("(*)"))
        return koer;
    return QString();
}

QString chipOrTato(const TRecInh& r)
{
    // The chip number is preferred; the tattoo number is used only when no chip is stored.
    return r.sChip.isEmpty() ? r.sTato : r.sChip;
}

// Participant list (all registrations) and attendance list (present ones), class by class.
bool teilnehmerListe(TPrintForm& f, DbConnection& db, int showId, bool onlyPresent)
{
    ShowData data(db, showId);
    ShowHead head;
    if (!data.loadHead(head))
        return true;
    // One query covers all classes, and a page break follows each change of class between
    // consecutive rows.
    const QList<TRecInh> rows = data.entries(QString(), onlyPresent, ShowData::Order::Catalog);
    QString klasse;
    bool first = true;
    ListPager pager(f);
    auto heading = [&](const QString& k) {
        f.WriteLn(head.verBez + QStringLiteral("\t\t") + head.dates, 1, int(head.verBez.size()), 12, true);
        f.WriteLn(head.ogName, 1, int(head.ogName.size()), 10, true);
        const QString cls = k + QStringLiteral(": ") + data.classJudge(k, head.vdh);
        f.WriteLn(cls, 1, int(cls.size()), 10, true);
        f.WriteLn(QString(), -1, -1, 4, false);
        const QString h1 = QStringLiteral("Kat-\tName Hund\tVater\tEigentümer/in");
        const QString h2 = QStringLiteral("Nr.\tSZ-Nr, Wurftag, Täto-/Chip-Nr.\tMutter\tHF (bei Jugend)");
        f.WriteLn(h1, 1, int(h1.size()), 8, true);
        f.WriteLn(h2, 1, int(h2.size()), 8, true);
        f.WriteSepLn(f.TX.TextLength(), 2, 8, false);
    };
    for (const TRecInh& r : rows) {
        // Every class begins on a page of its own.
        if (first || r.sSchauKlasse != klasse) {
            if (!first)
                pager.newPage();
            first = false;
            klasse = r.sSchauKlasse;
            // The class is captured by copy, so the heading keeps this class after klasse moves on
            // to the next one.
            pager.setHeading([&heading, k = klasse] { heading(k); });
        }
        pager.entry([&] {
            const QString l1 = r.sKatNr + QStringLiteral("\t") + r.sHundName + QStringLiteral("\t") + r.sVaterName
                + QStringLiteral("\t") + r.sEigent;
            f.WriteLn(l1, int(r.sKatNr.size()) + 2, int(r.sHundName.size()), 8, true);
            // The handler appears on the second line only for youth registrations. The third line
            // lists the handler for every dog when the show records handlers.
            f.WriteLn(QStringLiteral("\t") + JoinComma({ r.sZBNr, r.sWurfTag, chipOrTato(r) }) + QStringLiteral("\t")
                    + r.sMutterName + QStringLiteral("\t") + (r.bJugend ? r.sHundeFuehrer : QString()),
                -1, -1, 8, false);
            f.WriteLn(QStringLiteral("\t") + r.sAKZ + (head.hf ? QStringLiteral("\t\t") + r.sHundeFuehrer : QString()),
                -1, -1, 8, false);
            f.WriteSepLn(f.TX.TextLength(), 4, 8, false);
        });
    }
    return true;
}

// Catalog, A4 or A5: the classes in catalog order, each with its judge and every registration.
bool katalog(TPrintForm& f, DbConnection& db, int showId, bool a5)
{
    ShowData data(db, showId);
    ShowHead head;
    if (!data.loadHead(head))
        return true;
    // A5 uses a smaller font size and narrower pixel columns than A4.
    const int size = a5 ? 8 : 9;
    const int mid = a5 ? 279 : 399;
    const int wide = a5 ? 324 : 464;
    auto tabs = [&](const QString& text) { return WidthTabs(text, size, mid, wide); };
    QString classLine;
    auto classHead = [&]() {
        f.WriteLn(QString(), -1, -1, 4, false);
        f.WriteLn(classLine, 1, int(classLine.size()), size, true);
        f.WriteLn(QString(), -1, -1, 4, false);
        f.WriteSepLn(f.TX.TextLength(), 2, 8, false);
    };
    ListPager pager(f);
    // Classes come in sort order, and classes without rows are skipped so no empty heading is
    // printed.
    for (const QString& klasse : data.classes(head.vdh)) {
        const QList<TRecInh> rows = data.entries(klasse, false, ShowData::Order::Catalog);
        if (rows.isEmpty())
            continue;
        classLine = klasse + QStringLiteral("\t\t\t") + data.classJudge(klasse, head.vdh);
        // classHead reads classLine by reference, so it prints whichever class line is current
        // when the pager writes the heading.
        pager.setHeading(classHead);
        for (const TRecInh& r : rows) {
            pager.entry([&] {
                const QString nr = r.sKatNr.rightJustified(7, QLatin1Char(' ')) + QStringLiteral("\t");
                const QString name = koerMark(r.sKoer) + r.sHundName;
                QString l1 = nr + name;
                const int px = TextWidth(name, size);
                // The gap before SZ shrinks with the name's pixel width. For example, on A5 a name
                // 300 pixels wide lies between 279 and 324 and gets one tab; a name over 324
                // pixels gets only a space.
                if (px <= mid)
                    l1 += QStringLiteral("\tSZ: \t") + r.sZBNr;
                else if (px <= wide)
                    l1 += QStringLiteral("\tSZ: ") + r.sZBNr;
                else
                    l1 += QStringLiteral(" SZ: ") + r.sZBNr;
                l1 += QStringLiteral("\tID-Nr. \t") + (r.sChip.isEmpty() ? r.sTato : r.sChip);
                f.WriteLn(l1, int(nr.size()) + 1, int(name.size()), size, true);
                f.WriteLn(
                    QStringLiteral("\tWT: \t") + r.sWurfTag + QStringLiteral("\tAKZ:\t") + r.sAKZ, -1, -1, size, false);
                const QString v = QStringLiteral("\tV: \t") + r.sVaterName + QStringLiteral("\t\t") + r.sVaterAKZ
                    + QStringLiteral("\t\t");
                f.WriteLn(v + r.sVaterSZ, int(v.size()) + 1, int(r.sVaterSZ.size()), size, true);
                f.WriteLn(QStringLiteral("\tM: \t") + r.sMutterName + QStringLiteral("\t\t") + r.sMutterAKZ
                        + QStringLiteral("\t\t") + r.sMutterSZ,
                    -1, -1, size, false);
                f.WriteLn(QString(), -1, -1, 5, false);
                f.WriteLn(QStringLiteral("\tZ: \t") + r.sZuechter, -1, -1, size, false);
                // "Muster" with land "D" and town "Berlin" gives "Muster, D-Berlin". With neither
                // land nor town, only the name is printed.
                auto withPlace = [](const QString& who, const QString& land, const QString& ort) {
                    if (land.isEmpty() && ort.isEmpty())
                        return who;
                    return who + QStringLiteral(", ") + land + QStringLiteral("-") + ort;
                };
                const QString owner = withPlace(r.sEigent, r.sEigLand, r.sEigOrt);
                f.WriteLn(QStringLiteral("\tE: \t") + owner + tabs(owner) + QStringLiteral("M-Nr.\t") + r.sEigentMtgl,
                    -1, -1, size, false);
                // Co-owner and keeper lines appear only when set; the handler line appears only
                // when the show records handlers.
                if (!r.sMitEig.isEmpty()) {
                    const QString co = withPlace(r.sMitEig, r.sMEigLand, r.sMEigOrt);
                    f.WriteLn(QStringLiteral("\t\t") + co + tabs(co) + QStringLiteral("M-Nr.\t") + r.sMitEigentMtgl, -1,
                        -1, size, false);
                }
                if (!r.sHalter.isEmpty())
                    f.WriteLn(QStringLiteral("\tH: \t") + r.sHalter, -1, -1, size, false);
                if (head.hf)
                    f.WriteLn(QStringLiteral("\tHF: \t") + r.sHundeFuehrer + tabs(r.sHundeFuehrer)
                            + QStringLiteral("M-Nr.\t") + r.sHFMtgl,
                        -1, -1, size, false);
                f.WriteLn(QString(), -1, -1, 3, false);
                f.WriteLn(QString(), -1, -1, 3, false);
            });
        }
    }
    return true;
}

bool isVkKlasse(const QString& klasse)
{
    // Only an exact match on one of these four names counts as a VK class.
    static const QStringList vk = {QStringLiteral("VK-Rüden"), QStringLiteral("VK-Hündinnen"), QStringLiteral("L-VK-Rüden"),
                                   QStringLiteral("L-VK-Hündinnen")};
    return vk.contains(klasse);
}

// Winners list, long or short: per class its rating groups in the rule table's order, then the
// disqualified dogs.
bool siegerListe(TPrintForm& f, DbConnection& db, int showId, bool kurz)
{
    ShowData data(db, showId);
    ShowHead head;
    if (!data.loadHead(head))
        return true;
    bool first = true;
    QString klasse;
    QString judge;
    ListPager pager(f);
    auto heading = [&]() {
        const QString t = head.verBez + QStringLiteral("\t\t\t") + head.dates;
        f.WriteLn(t, 1, int(t.size()), 12, true);
        f.WriteLn(QString(), -1, -1, 2, false);
        f.WriteLn(head.ogName, 1, int(head.ogName.size()), 10, true);
        f.WriteLn(QString(), -1, -1, 2, false);
        const QString c = klasse + QStringLiteral(": ") + judge;
        f.WriteLn(c, 1, int(c.size()), 10, true);
        f.WriteLn(QString(), -1, -1, 2, false);
        f.WriteSepLn(f.TX.TextLength(), 2, 8, false);
        f.WriteLn(QString(), -1, -1, 4, false);
        const QStringList cols =
            kurz ? QStringList{QStringLiteral("Note\tName Hund\tK-Nr.\tEigentümer/in\t\tLand")}
                 : QStringList{QStringLiteral("Note\tName Hund\tK-Nr.\tVater\tEigentümer/in"),
                               QStringLiteral("\t\tSZ-Nr, Wurftag, Täto-/Chip-Nr., Abkz\t\tMutter\tHF(bei Jugendlichen)")};
        for (const QString& c2 : cols)
            f.WriteLn(c2, 1, int(c2.size()), 8, true);
        f.WriteSepLn(f.TX.TextLength(), 2, 8, false);
        f.WriteLn(QString(), -1, -1, 2, false);
    };
    // These are the grade codes a normal class may list; a VK class has its own set, which
    // includes the empty code.
    static const QStringList usual = {QStringLiteral("V"),  QStringLiteral("SG"), QStringLiteral("G"),  QStringLiteral("A"),
                                      QStringLiteral("U"),  QStringLiteral("VV"), QStringLiteral("VE"), QStringLiteral("WV")};
    static const QStringList vkCodes = {QStringLiteral("U"), QStringLiteral("UZ"), QStringLiteral("P"), QString()};
    for (const QString& k : data.classes(head.vdh)) {
        const QStringList allowed = isVkKlasse(k) ? vkCodes : usual;
        QStringList groups;
        // Groups follow the rule table's descending order, filtered to the codes the class may
        // use.
        for (const QString& code : data.gradeCodes(k, head.vdh, head.start))
            if (allowed.contains(code))
                groups << code;
        // A VK class always gets a group for dogs without a grade, even when no rule row yields
        // the empty code.
        if (isVkKlasse(k) && !groups.contains(QString()))
            groups << QString();
        // DI is always appended as the last group.
        groups << QStringLiteral("DI");
        QList<TRecInh> rows;
        // There is one query per group, each ordered by place, so dogs of one grade stay together
        // in group order.
        for (const QString& code : groups)
            rows += data.entries(k, false, ShowData::Order::Platz, &code);
        if (rows.isEmpty())
            continue;
        // heading reads klasse and judge by reference; they are set here before this class's page
        // and rows are written.
        klasse = k;
        judge = data.classJudge(k, head.vdh);
        // Every class begins on a page of its own.
        if (!first)
            pager.newPage();
        first = false;
        pager.setHeading(heading);
        for (const TRecInh& r : rows) {
            pager.entry([&] {
                f.WriteLn(QString(), -1, -1, 2, false);
                const QString lead = r.sNote + QStringLiteral("\t") + r.sPlatz + QStringLiteral("\t") + r.sHundName;
                if (kurz) {
                    f.WriteLn(lead + QStringLiteral("\t") + r.sKatNr + QStringLiteral("\t") + r.sEigent
                            + QStringLiteral("\t\t") + r.sEigLand,
                        1, int(lead.size()), 8, true);
                } else {
                    // The long list cuts father and mother names to 32 characters.
                    f.WriteLn(lead + QStringLiteral("\t") + r.sKatNr + QStringLiteral("\t") + r.sVaterName.left(32)
                            + QStringLiteral("\t") + r.sEigent,
                        1, int(lead.size()), 8, true);
                    f.WriteLn(QString(), -1, -1, 2, false);
                    f.WriteLn(QStringLiteral("\t\t") + JoinComma({ r.sZBNr, r.sWurfTag, chipOrTato(r) })
                            + QStringLiteral("\t\t") + r.sMutterName.left(32) + QStringLiteral("\t") + r.sMitEig,
                        -1, -1, 8, false);
                    f.WriteLn(QString(), -1, -1, 2, false);
                    f.WriteLn(QStringLiteral("\t\t") + r.sAKZ
                            + (head.hf ? QStringLiteral("\t\t\t") + r.sHundeFuehrer : QString()),
                        -1, -1, 8, false);
                }
                f.WriteSepLn(f.TX.TextLength(), 2, 8, false);
            });
        }
    }
    return true;
}

struct ShowListDef {
    const char* name;
    const char* title;
    const char* vorlage;
    int listArt;
    std::function<bool(TPrintForm&, DbConnection&, int)> build;
};

} // namespace

void RegisterShowLists(DocumentRegistry& registry)
{
    // The attendance list shares the participant list's template and differs only in its list
    // number and the present-only filter. Both winners lists also share one template.
    const ShowListDef defs[] = {
        {"Teilnehmerliste_Schau", "Teilnehmerliste Zuchtschau", "Teilnehmerliste_Schau", 12,
         [](TPrintForm& f, DbConnection& db, int id) { return teilnehmerListe(f, db, id, false); }},
        {"Anwesenheitsliste_Schau", "Anwesenheitsliste Zuchtschau", "Teilnehmerliste_Schau", 21,
         [](TPrintForm& f, DbConnection& db, int id) { return teilnehmerListe(f, db, id, true); }},
        {"Katalog_Schau", "Katalog Zuchtschau (A4)", "Katalog_Schau", 13,
         [](TPrintForm& f, DbConnection& db, int id) { return katalog(f, db, id, false); }},
        {"Katalog_Schau_DinA5", "Katalog Zuchtschau (A5)", "Katalog_Schau_DinA5", 14,
         [](TPrintForm& f, DbConnection& db, int id) { return katalog(f, db, id, true); }},
        {"Siegerliste_Schau", "Siegerliste Zuchtschau (lang)", "Siegerliste_Schau", 15,
         [](TPrintForm& f, DbConnection& db, int id) { return siegerListe(f, db, id, false); }},
        {"Siegerliste_Schau_kurz", "Siegerliste Zuchtschau (kurz)", "Siegerliste_Schau", 16,
         [](TPrintForm& f, DbConnection& db, int id) { return siegerListe(f, db, id, true); }},
    };
    for (const ShowListDef& d : defs) {
        // Copies are taken because defs is a local array and the registered lambda outlives this
        // function.
        const QString vorlage = QString::fromUtf8(d.vorlage);
        const int art = d.listArt;
        const auto build = d.build;
        registry.add({QString::fromUtf8(d.name), QString::fromUtf8(d.title), NeedShow,
                      [vorlage, art, build](TPrintForm& form, const DocumentRequest& request) -> QString {
                          // RunList receives the template and list number, while the builder reads
                          // the database and show id from the request.
                          return RunList(form, vorlage, art, [&](TPrintForm& f) { return build(f, *request.db, request.showId); });
                      }});
    }
}
