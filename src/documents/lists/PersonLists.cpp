/*
 * Builds two address lists in the form text: judges chosen by their office codes, and the members
 * of the user's own local group. Each row comes from ADR joined with an office or membership
 * table. readAddress reads the fixed leading columns named in kAdrColumns, GetCommAll supplies the
 * contact values by kind, and ListPager keeps each person on one page and repeats headingBlock
 * after breaks. RegisterPersonLists adds four documents that each run RunList with a template name
 * and a list kind.
 */
#include "documents/lists/PersonLists.h"

#include "data/BoundSql.h"
#include "data/DbConnection.h"
#include "data/SqlHelpers.h"
#include "documents/DocumentRegistry.h"
#include "documents/PrintForm.h"
#include "documents/lists/ListText.h"
#include "masterdata/AddressServices.h"
#include "platform/Prompter.h"

#include <QSqlQuery>

namespace {

// One person as printed: the address key and the name, street, town and memo lines, each already
// trimmed and joined.
struct ListAddress {
    int adnr = 0;
    QString name, street, town, memo;
};

ListAddress readAddress(const QSqlQuery& q)
{
    ListAddress a;
    // Indexes follow kAdrColumns: 3 last name, 4 first name, 6 street, 7 house number, 9 postcode,
    // 10 town, 11 memo; the name is printed first name first.
    a.adnr = q.value(0).toInt();
    a.name = JoinBlank(TrimmedText(q.value(4)), TrimmedText(q.value(3)));
    a.street = JoinBlank(TrimmedText(q.value(6)), TrimmedText(q.value(7)));
    a.town = JoinBlank(TrimmedText(q.value(9)), TrimmedText(q.value(10)));
    a.memo = TrimmedText(q.value(11));
    return a;
}

// Callers read by index, so this order matters: the thirteen columns here fill indexes 0 to 12,
// and each query's own columns start at index 13.
const QString kAdrColumns = QStringLiteral("select a.adnr, a.annr, a.tinr, a.nnam, a.vnam, a.inst, a.str, a.hnr, a.lkz, a.plz, a.ort, a.memo, a.stat, ");

// The title, the rule under it and the column headings; again after every page break.
void headingBlock(TPrintForm& f, const QString& title, const QString& h1, const QString& h2, bool member)
{
    f.WriteLn(title, 1, int(title.size()), 14, true);
    // The member list draws the rule right under the title; the judge list puts a small empty line
    // between them first.
    if (member) {
        f.WriteSepLn(f.TX.TextLength() - 1, 14, 8, false);
    } else {
        f.WriteLn(QString(), -1, -1, 4, false);
        f.WriteSepLn(f.TX.TextLength() - 1, 4, 8, false);
    }
    f.WriteLn(QString(), -1, -1, 9, false);
    f.WriteLn(h1, 1, int(h1.size()), 9, true);
    f.WriteLn(h2, 1, int(h2.size()), 9, true);
    f.WriteSepLn(f.TX.TextLength() - 1, 9, 8, false);
    // The space below the column headings is slightly larger in the member list.
    f.WriteLn(QString(), -1, -1, member ? 5 : 4, false);
}

// The first three lines of a person: telephone, fax, mobile and e-mail beside name and address.
void contactLines(TPrintForm& f, const ListAddress& a, const QMap<int, QString>& comm, const QString& afterName)
{
    // The labels written beside them give the comm keys: 1 and 2 private and business phone, 3 and
    // 4 the faxes, 5 mobile, 6 e-mail; a missing key prints empty.
    f.WriteLn(a.name + QStringLiteral("\tTel.priv.: ") + comm.value(1) + QStringLiteral("\tTel.gesch.: ") + comm.value(2), 1, int(a.name.size()), 9,
              true);
    // Only a null string skips this line; the judge list passes one, while the member list passes
    // the member number, and an empty but non-null number still writes an empty line.
    if (!afterName.isNull())
        f.WriteLn(afterName, -1, -1, 9, false);
    f.WriteLn(a.street + QStringLiteral("\tFax.priv.: ") + comm.value(3) + QStringLiteral("\tFax.gesch.: ") + comm.value(4), -1, -1, 9, false);
    f.WriteLn(a.town + QStringLiteral("\tMobil: ") + comm.value(5) + QStringLiteral("\teMail.: ") + comm.value(6), -1, -1, 9, false);
}

} // namespace

bool RichterListe(TPrintForm& f, DbConnection& db, int kind, int rhAmt)
{
    // Kind 9 and 7 have their own titles; any other kind is treated as the rescue-dog list.
    const QString title = kind == 9 ? QStringLiteral("Zuchtrichter") : kind == 7 ? QStringLiteral("Leistungsrichter") : QStringLiteral("RH-Leistungsrichter");
    const QString h1 = QStringLiteral("Vorname Name\tTelefon / Fax");
    const QString h2 = QStringLiteral("Anschrift, LG\teMail, Homepage");
    ListPager pager(f);
    pager.setHeading([&] { headingBlock(f, title, h1, h2, false); });
    BoundSql s;
    // Joining offices gives one row per matching office, so a person holding several offices in
    // the range appears once per office, sorted by office code within the person.
    s.add(kAdrColumns + QStringLiteral("am.amt, am.bez, ams.ber \"BEREICH\", ams.adnr, ams.amt from ADR a, AMT am, AMTSTR ams"
                                       " where (a.adnr > 10) and (a.adnr = ams.adnr) and (ams.amt = am.amt) and"));
    if (kind == 9)
        s.add(QStringLiteral(" ((am.amt >= 300) and (am.amt <= 302) and (a.nnam <> ''))"));
    else if (kind == 7)
        s.add(QStringLiteral(" ((am.amt >= 320) and (am.amt <= 340) and (a.nnam <> ''))"));
    else
        s.add(QStringLiteral(" ((am.amt = ?) and (a.nnam <> ''))"), {rhAmt});
    s.add(QStringLiteral(" order by a.nnam, a.vnam, a.adnr, am.amt"));
    QSqlQuery q = execBound(db, s);
    while (q.next()) {
        const ListAddress a = readAddress(q);
        // Contact values are fetched with one extra query per row.
        const QMap<int, QString> comm = GetCommAll(db, a.adnr);
        const QString bereich = TrimmedText(q.value(15));
        // The pager may call this lambda twice, so it must write the same text each time; it only
        // reads values captured by reference that live through the call.
        pager.entry([&] {
            contactLines(f, a, comm, QString());
            f.WriteLn(
                QStringLiteral("LG ") + bereich + QStringLiteral("\tHomepage: ") + comm.value(8), -1, -1, 9, false);
            f.WriteSepLn(f.TX.TextLength() - 1, 9, 8, false);
            f.WriteLn(QString(), -1, -1, 4, false);
        });
    }
    // With no rows the list still shows its heading.
    pager.endBlock();
    return true;
}

QStringList MemoPieces(const QString& memo)
{
    QStringList pieces;
    // The memo is trimmed and CRLF turned into LF; an empty memo or an empty line still yields one
    // empty piece because the loop runs once per line. Example: a 170-character line gives pieces
    // of 80, 80 and 10.
    QString text = memo.trimmed();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        QString rest = line;
        do {
            pieces << rest.left(80);
            rest = rest.mid(80);
        } while (!rest.isEmpty());
    }
    return pieces;
}

bool OGMembersList(TPrintForm& f, DbConnection& db)
{
    int og = 0;
    int lg = 0;
    // GetOwnOG fills og and lg; og stays 0 when there is no own group, which leads to the empty
    // list below.
    const QString name = GetOwnOG(db, Prompter::current(), og, lg, true);
    const QString title = og == 0 ? QStringLiteral("OG ") : QStringLiteral("OG ") + name + QStringLiteral(" (") + QString::number(og) + QStringLiteral(")");
    const QString h1 = QStringLiteral("Vorname Name, Mitgl.Nr.\tTelefon / Fax");
    const QString h2 = QStringLiteral("Anschrift, Geb.-Dat., Amt, Info\teMail, Homepage");
    // Without a group only the heading with the bare title is printed and the list still counts as
    // built.
    if (og == 0) {
        headingBlock(f, title, h1, h2, true);
        return true;
    }
    ListPager pager(f);
    pager.setHeading([&] { headingBlock(f, title, h1, h2, true); });
    QSqlQuery q = execBound(db,
                            kAdrColumns
                                + QStringLiteral("mt.adnr, mt.verb, mt.mtnr, mt.gebdat, mt.ognr from ADR a, MTG mt"
                                                 " where (a.adnr > 10) and (a.adnr = mt.adnr) and (mt.ognr = ?) order by a.nnam, a.vnam, a.adnr"),
                            {og});
    while (q.next()) {
        const ListAddress a = readAddress(q);
        const QMap<int, QString> comm = GetCommAll(db, a.adnr);
        // More than twenty offices do not fit the four lines: the lowest office codes are shown.
        QStringList offices;
        QSqlQuery o = execBound(db,
                                QStringLiteral("select am.amt, am.bez, ams.ber \"BEREICH\", ams.adnr, ams.amt from AMT am, AMTSTR ams"
                                               " where ams.adnr = ? and ams.amt = am.amt order by am.amt"),
                                {a.adnr});
        // Offices are taken in office-code order; rows without a name are skipped and do not count
        // toward the limit of twenty.
        while (o.next() && offices.size() < 20)
            if (!o.value(1).isNull())
                offices << TrimmedText(o.value(1));
        const QString mtnr = TrimmedText(q.value(15));
        // A null or invalid birth date prints an empty date before the homepage.
        const QDate geb = q.value(16).toDate();
        pager.entry([&] {
            contactLines(f, a, comm, mtnr);
            f.WriteLn((geb.isValid() ? geb.toString(QStringLiteral("dd.MM.yyyy")) : QString())
                    + QStringLiteral("\tHomepage: ") + comm.value(8),
                -1, -1, 9, false);
            f.WriteLn(QString(), -1, -1, 4, false);
            if (!offices.isEmpty()) {
                // Five offices per line: twelve offices give lines of five, five and two.
                for (int i = 0; i < offices.size(); i += 5) {
                    const QString line = offices.mid(i, 5).join(QStringLiteral(", "));
                    f.WriteLn(line, 1, int(line.size()), 9, true);
                }
                f.WriteLn(QString(), -1, -1, 4, false);
            }
            if (!a.memo.isEmpty()) {
                for (const QString& piece : MemoPieces(a.memo))
                    f.WriteLn(piece, -1, -1, 9, false);
                f.WriteLn(QString(), -1, -1, 4, false);
            }
            f.WriteSepLn(f.TX.TextLength() - 1, 4, 8, false);
            f.WriteLn(QString(), -1, -1, 5, false);
        });
    }
    pager.endBlock();
    return true;
}

void RegisterPersonLists(DocumentRegistry& registry)
{
    const struct {
        const char* name;
        const char* title;
        int kind;
    } judges[] = {{"Zuchtrichterliste", "Zuchtrichter", 9},
                  {"Leistungsrichterliste", "Leistungsrichter", 7},
                  {"RH_Leistungsrichterliste", "RH-Leistungsrichter (--option rh=RH1|RH2|RH3)", 8}};
    for (const auto& j : judges) {
        const int kind = j.kind;
        registry.add({QString::fromUtf8(j.name), QString::fromUtf8(j.title), NeedNothing,
                      [kind](TPrintForm& form, const DocumentRequest& request) -> QString {
                          // The window asks the judge kind in its dialog; here it is an option.
                          const QString rh = request.option(QStringLiteral("rh")).trimmed().toUpper();
                          // 390 is the default office; for kind 8 the option RH1, RH2 or RH3 picks
                          // 390, 391 or 392, while kinds 9 and 7 ignore both the option and amt.
                          int amt = 390;
                          if (kind == 8 && !rh.isEmpty()) {
                              static const QStringList kinds = {QStringLiteral("RH1"), QStringLiteral("RH2"), QStringLiteral("RH3")};
                              // An unknown value stops here with a German message and no list is
                              // run.
                              if (!kinds.contains(rh))
                                  return QStringLiteral("Unbekannte RH-Richterart: ") + rh + QStringLiteral(" (RH1, RH2 oder RH3)");
                              amt = 390 + int(kinds.indexOf(rh));
                          }
                          // The connection pointer is copied into the builder because the builder
                          // runs after this lambda returns.
                          DbConnection* db = request.db;
                          return RunList(form, QStringLiteral("Richterliste"), kind,
                                         [db, kind, amt](TPrintForm& f) { return RichterListe(f, *db, kind, amt); });
                      }});
    }
    registry.add({QStringLiteral("OG_Mitgliederliste"), QStringLiteral("OG Mitgliederliste"), NeedNothing,
                  [](TPrintForm& form, const DocumentRequest& request) -> QString {
                      DbConnection* db = request.db;
                      // The member list runs as list kind 10 with its own template.
                      return RunList(form, QStringLiteral("OGMitglListe"), 10, [db](TPrintForm& f) { return OGMembersList(f, *db); });
                  }});
}
