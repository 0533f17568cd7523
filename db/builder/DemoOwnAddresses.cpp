#include "builder/DemoOwnAddresses.h"

#include "data/BoundSql.h"
#include "data/DbConnection.h"
#include "data/dbForm.h"

#include <QDate>

namespace {

int insertOwnAddress(DbConnection& db, int annr, const QString& vorname, const QString& nachname, const QString& strasse,
                     const QString& hnr, const QString& plz, const QString& ort, const QString& memo)
{
    const int key = AllocateId(db, TdbForm::IdAdresse);
    execBound(db,
              QStringLiteral("insert into ADR (ADNR, ANNR, TINR, INST, NNAM, VNAM, LKZ, PLZ, ORT, STR, HNR, MEMO, STAT) "
                             "values (?, ?, 0, '', ?, ?, 'D', ?, ?, ?, ?, ?, 2)"),
              {key, annr, nachname, vorname, plz, ort, strasse, hnr, memo});
    return key;
}

void insertMembership(DbConnection& db, int key, const QString& number, const QDate& from, const QDate& until, const QDate& born, int og,
                      int lg)
{
    execBound(db,
              QStringLiteral("insert into MTG (ADNR, VERB, MTNR, VON, BIS, GEBDAT, OGNR, LGNR, STAT) values (?, 'QZ', ?, ?, ?, ?, ?, ?, 2)"),
              {key, number, DateValue(from), DateValue(until), DateValue(born), og, lg});
}

void insertComm(DbConnection& db, int key, int typ, const QString& text)
{
    execBound(db, QStringLiteral("insert into COM (ADNR, TYP, LFN, TXT, PUB, STAT) values (?, ?, 1, ?, 1, 2)"), {key, typ, text});
}

} // namespace

void GenerateDemoOwnAddresses(DbConnection& db)
{
    QSqlQuery group = db.exec(QStringLiteral("select first 1 OGNR, LGNR from VERANST where VERANSTID = 2"));
    const int og = group.next() ? group.value(0).toInt() : 0;
    const int lg = og ? group.value(1).toInt() : 0;

    // A member who joined this year: owner and handler at the judged autumn trial and handler
    // at the tracking trial still open.
    const int lena = insertOwnAddress(db, 2, QStringLiteral("Lena"), QStringLiteral("Hartwig"), QStringLiteral("Lindenweg"), QStringLiteral("4a"),
                                      QStringLiteral("37284"), QStringLiteral("Waldkappel"), QStringLiteral("Neumitglied, Schnupperkurs im Frühjahr"));
    insertMembership(db, lena, QStringLiteral("2026-0117"), QDate(2026, 3, 1), QDate(), QDate(1994, 6, 12), og, lg);
    insertComm(db, lena, 1, QStringLiteral("05656 91823"));
    insertComm(db, lena, 5, QStringLiteral("0171 5520931"));
    insertComm(db, lena, 6, QStringLiteral("lena.hartwig@beispiel.de"));
    const QVariant autumn = db.scalar(QStringLiteral("select min(MEID) from MELDERG where VERANID = 2"));
    const QVariant tracking = db.scalar(QStringLiteral("select min(MEID) from MELDERG where VERANID = 3"));
    execBound(db, QStringLiteral("update MELDERG set EIGENTID = ?, HFUEHRID = ? where MEID = ?"), {lena, lena, autumn});
    execBound(db, QStringLiteral("update MELDERG set HFUEHRID = ? where MEID = ?"), {lena, tracking});

    // The officer of the endurance trial of 2011, not seen since.
    const int bernd = insertOwnAddress(db, 1, QStringLiteral("Bernd"), QStringLiteral("Oswald"), QStringLiteral("Am Steinbruch"), QStringLiteral("12"),
                                       QStringLiteral("37235"), QStringLiteral("Hessisch Lichtenau"), QString());
    insertComm(db, bernd, 1, QStringLiteral("05602 7731"));
    execBound(db, QStringLiteral("update VERANST set SIDBEAUF = ? where VERANSTID = 1"), {bernd});

    // A former member whose membership ended in 2019.
    const int karin = insertOwnAddress(db, 2, QStringLiteral("Karin"), QStringLiteral("Voss"), QStringLiteral("Bahnhofstraße"), QStringLiteral("31"),
                                       QStringLiteral("37213"), QStringLiteral("Witzenhausen"), QStringLiteral("ausgetreten zum Jahresende 2019"));
    insertMembership(db, karin, QStringLiteral("2012-0044"), QDate(2012, 1, 1), QDate(2019, 12, 31), QDate(1961, 2, 3), og, lg);
    insertComm(db, karin, 6, QStringLiteral("k.voss@beispiel.de"));
}
