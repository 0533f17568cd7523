#include "masterdata/AddressStore.h"

#include "data/DbConnection.h"
#include "data/SqlHelpers.h"
#include "data/dbForm.h"
#include "masterdata/AddressServices.h"
#include "platform/Prompter.h"

#include <QSqlQuery>

namespace {


void refuse(Prompter& prompter, const QString& text, const QString& caption = QStringLiteral("Achtung !"))
{
    prompter.message(Prompter::Kind::Warning, caption, text);
}

int codeOf(DbConnection& db, const QString& functionName)
{
    const QVariant v = db.scalar(QStringLiteral("select amt,bez from AMT where upper(bez) = %1").arg(SqlText(functionName.trimmed().toUpper())));
    return v.isNull() ? -1 : v.toInt();
}

QString dateOrNull(const QVariant& v)
{
    return v.isNull() ? QStringLiteral("NULL") : SqlDate(v.toDate());
}

} // namespace

const QList<int>& CommTypesInSaveOrder()
{
    // Tel. privat, Fax privat, Mobil, Tel. gesch., Fax gesch., Pager, eMail, Homepage.
    static const QList<int> order = {1, 3, 5, 2, 4, 9, 6, 8};
    return order;
}

AddressRecord LoadAddress(DbConnection& db, int key)
{
    AddressRecord r;
    QSqlQuery a = db.exec(QStringLiteral("select a.adnr, a.annr, a.tinr, a.nnam, a.vnam, a.inst, a.str, a.hnr, a.lkz, a.plz, a.ort, a.memo, a.stat "
                                         "from ADR a where adnr = %1")
                              .arg(key));
    if (!a.next())
        return r;
    r.adnr = key;
    r.anrede = a.value(1).isNull() ? QString() : GetAnrede(db, a.value(1).toInt());
    r.titel = a.value(2).isNull() ? QString() : GetTitel(db, a.value(2).toInt());
    r.nachname = TrimmedText(a.value(3));
    r.vorname = TrimmedText(a.value(4));
    r.institut = TrimmedText(a.value(5));
    r.strasse = TrimmedText(a.value(6));
    r.hnr = TrimmedText(a.value(7));
    r.land = TrimmedText(a.value(8));
    r.plz = TrimmedText(a.value(9));
    r.ort = TrimmedText(a.value(10));
    r.memo = TrimmedText(a.value(11));
    r.stat = a.value(12).toInt();

    QSqlQuery m = db.exec(QStringLiteral("select adnr,verb,mtnr,gebdat,ognr,lgnr from MTG where adnr = %1").arg(key));
    if (m.next()) {
        r.mitgliedsNr = TrimmedText(m.value(2));
        r.geburtsdatum = m.value(3).toDate();
        if (!m.value(4).isNull() && m.value(4).toInt() != 0)
            r.ortsgruppe = SearchOGbyOGNR(db, m.value(4).toInt());
        if (!m.value(5).isNull() && m.value(5).toInt() != 0)
            r.landesgruppe = GetLGBez(db, m.value(5).toInt());
        r.verband = TrimmedText(m.value(1));
    }

    QSqlQuery f = db.exec(QStringLiteral("select amtstr.adnr,amtstr.ber,amtstr.amt,amt.amt,amt.bez from AMT amt left outer join AMTSTR amtstr "
                                         "on (amtstr.amt = amt.amt) where (amtstr.adnr = %1) ")
                              .arg(key));
    while (f.next()) {
        const QString name = TrimmedText(f.value(4));
        r.funktionen << (name.isEmpty() ? QStringLiteral("<unbekannt>") : name);
        if (!TrimmedText(f.value(1)).isEmpty())
            r.richterLG = TrimmedText(f.value(1));
    }

    QSqlQuery c = db.exec(QStringLiteral("select adnr,typ,txt from COM where (adnr = %1) order by typ").arg(key));
    while (c.next()) {
        const QString text = TrimmedText(c.value(2));
        const int typ = c.value(1).toInt();
        if (text.isEmpty())
            continue;
        // The second e-mail shows only while there is no first one.
        if (typ == 7) {
            if (r.kommunikation.value(6).isEmpty())
                r.kommunikation[6] = text;
        } else {
            r.kommunikation[typ] = text;
        }
    }
    return r;
}

QString StoredJudgeRegion(DbConnection& db, int key, const QString& functionName)
{
    return TrimmedText(db.scalar(QStringLiteral("select amtstr.ber from AMT amt left outer join AMTSTR amtstr on (amtstr.amt = amt.amt) "
                                            "where (amtstr.adnr = %1) and (amt.bez = %2) ")
                                 .arg(key)
                                 .arg(SqlText(functionName))));
}

SaveResult SaveAddress(DbConnection& db, Prompter& prompter, const AddressRecord& r, bool isNew)
{
    SaveResult result;
    if (r.nachname.trimmed().isEmpty()) {
        refuse(prompter, QStringLiteral("Der Nachname ist ein Pflichtfeld "));
        result.focus = QStringLiteral("Nachname");
        return result;
    }
    if (!r.landesgruppe.trimmed().isEmpty()
        && !db.exists(QStringLiteral("select lgnr from LG where upper(lgname) = %1").arg(SqlText(r.landesgruppe.trimmed().toUpper())))) {
        refuse(prompter, QStringLiteral("Die Landesgruppe muss aus der Liste gewählt werden. "));
        result.focus = QStringLiteral("Landesgruppe");
        return result;
    }
    if (!r.ortsgruppe.trimmed().isEmpty() && SearchOGbyOGName(db, r.ortsgruppe) == 0) {
        refuse(prompter, QStringLiteral("Die Ortsgruppe muss aus der Liste gewählt werden. "));
        result.focus = QStringLiteral("Ortsgruppe");
        return result;
    }
    if (!r.verband.trimmed().isEmpty() && !isVBKuerzelOK(db, r.verband)) {
        refuse(prompter, QStringLiteral("Der Verband muss aus der Liste gewählt werden. "));
        result.focus = QStringLiteral("Verband");
        return result;
    }
    if (isNew) {
        QSqlQuery dup = db.exec(QStringLiteral("select * from adr where lower(nnam) = %1 and lower(vnam) = %2")
                                    .arg(SqlText(r.nachname.trimmed().toLower()), SqlText(r.vorname.trimmed().toLower())));
        if (dup.next()) {
            QString description;
            auto add = [&description](const QString& part, const QString& separator) {
                if (!part.isEmpty())
                    description += description.isEmpty() ? part : separator + part;
            };
            add(TrimmedText(dup.value(QStringLiteral("INST"))), QString());
            add(TrimmedText(dup.value(QStringLiteral("STR"))), QStringLiteral(" "));
            add(TrimmedText(dup.value(QStringLiteral("HNR"))), QStringLiteral(" "));
            add(TrimmedText(dup.value(QStringLiteral("PLZ"))), QStringLiteral(", "));
            add(TrimmedText(dup.value(QStringLiteral("ORT"))), QStringLiteral(" "));
            if (!prompter.question(Prompter::Kind::Confirmation, QStringLiteral("Achtung!"),
                                   QStringLiteral("Adresse %1 %2 (%3) bereits vorhanden.\r\nWollen Sie sie trotzdem anlegen?")
                                       .arg(r.nachname.trimmed(), r.vorname.trimmed(), description))) {
                result.outcome = SaveResult::DuplicateDeclined;
                return result;
            }
        }
    }
    if (r.richterLG.trimmed().isEmpty()) {
        QSqlQuery judge = db.exec(QStringLiteral("select amt,bez from AMT where amt >= 300 and amt < 400"));
        while (judge.next()) {
            if (r.funktionen.contains(TrimmedText(judge.value(1)))) {
                refuse(prompter, QStringLiteral("Bitte Landesgruppe für Richterfunktion festlegen. "));
                result.focus = QStringLiteral("Richter LG");
                return result;
            }
        }
    }

    // No salutation or title chosen is "none" (row 0), which every join of addresses finds.
    auto keyOf = [&db](const char* sql, const QString& text) {
        const QVariant v = text.isEmpty() ? QVariant() : db.scalar(QString::fromLatin1(sql).arg(SqlText(text)));
        return v.isNull() ? 0 : v.toInt();
    };
    const int annr = keyOf("select annr from ANR where bez = %1", r.anrede.trimmed());
    const int tinr = keyOf("select tinr from TIT where abk = %1", r.titel.trimmed());
    const QString lkz = r.land.section(QLatin1Char(';'), 0, 0).trimmed();

    TransactionGuard tx(db);
    const int newKey = isNew ? AllocateId(db, TdbForm::IdAdresse) : r.adnr;

    // Membership, offices and communication first, the address row last.
    if (!isNew)
        db.exec(QStringLiteral("delete from MTG where adnr = %1").arg(newKey));
    Save_Mitglied(db, newKey, r.geburtsdatum, r.mitgliedsNr, r.verband, r.ortsgruppe, r.landesgruppe);

    struct OldOffice {
        QString ber;
        QVariant von, bis, stat;
    };
    QMap<int, OldOffice> old;
    QSqlQuery o = db.exec(QStringLiteral("select * from AMTSTR where adnr = %1").arg(newKey));
    while (o.next())
        old[o.value(QStringLiteral("AMT")).toInt()] = {TrimmedText(o.value(QStringLiteral("BER"))), o.value(QStringLiteral("VON")),
                                                        o.value(QStringLiteral("BIS")), o.value(QStringLiteral("STAT"))};
    db.exec(QStringLiteral("delete from AMTSTR where adnr = %1").arg(newKey));
    for (const QString& name : r.funktionen) {
        const int code = codeOf(db, name);
        if (code < 0)
            continue;
        if (old.contains(code)) {
            const OldOffice& was = old.value(code);
            db.exec(QStringLiteral("insert into AMTSTR (ADNR, AMT, BER, VON, BIS, STAT) values (%1,%2,%3,%4,%5,%6)")
                        .arg(newKey)
                        .arg(code)
                        .arg(SqlText(was.ber), dateOrNull(was.von), dateOrNull(was.bis))
                        .arg(was.stat.isNull() ? 2 : was.stat.toInt()));
        } else {
            QString ber;
            if (code >= 300 && code < 400) {
                ber = r.richterLG.trimmed();
                if (ber.size() == 1)
                    ber.prepend(QLatin1Char('0'));
            }
            db.exec(QStringLiteral("insert into AMTSTR (ADNR, AMT, BER, VON, BIS, STAT) values (%1,%2,%3,NULL,NULL,2)")
                        .arg(newKey)
                        .arg(code)
                        .arg(SqlText(ber)));
        }
    }

    if (!isNew)
        db.exec(QStringLiteral("delete from COM where adnr = %1").arg(newKey));
    for (int typ : CommTypesInSaveOrder()) {
        const QString text = r.kommunikation.value(typ).trimmed();
        if (!text.isEmpty())
            db.exec(QStringLiteral("insert into COM (ADNR, TYP, LFN, TXT, PUB, STAT) values (%1,%2,1,%3,1,2)").arg(newKey).arg(typ).arg(SqlText(text)));
    }

    const QString values = QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9")
                               .arg(SqlText(r.institut.trimmed()), SqlText(r.nachname.trimmed()), SqlText(r.vorname.trimmed()), SqlText(lkz),
                                    SqlText(r.plz.trimmed()), SqlText(r.ort.trimmed()), SqlText(r.strasse.trimmed()), SqlText(r.hnr.trimmed()),
                                    SqlText(r.memo.trimmed()));
    if (isNew) {
        db.exec(QStringLiteral("insert into ADR (ADNR, ANNR, TINR, INST, NNAM, VNAM, LKZ, PLZ, ORT, STR, HNR, MEMO, STAT) values (%1,%2,%3,%4,2)")
                    .arg(newKey)
                    .arg(annr)
                    .arg(tinr)
                    .arg(values));
    } else {
        QString stat;
        const int was = db.scalar(QStringLiteral("select stat from ADR where adnr = %1").arg(newKey)).toInt();
        if (was == 1 && newKey < TdbForm::FirstLocalKey)
            stat = QStringLiteral(" ,stat = 5");
        else if (was == 2)
            stat = QStringLiteral(" ,stat = 6");
        db.exec(QStringLiteral("update ADR set ANNR = %1 ,TINR = %2 ,INST = %3 ,NNAM = %4 ,VNAM = %5 ,LKZ = %6 ,PLZ = %7 ,ORT = %8 ,STR = %9 ,HNR = %10 ,MEMO = %11%12 where adnr = %13")
                    .arg(annr)
                    .arg(tinr)
                    .arg(SqlText(r.institut.trimmed()), SqlText(r.nachname.trimmed()), SqlText(r.vorname.trimmed()), SqlText(lkz),
                         SqlText(r.plz.trimmed()), SqlText(r.ort.trimmed()), SqlText(r.strasse.trimmed()), SqlText(r.hnr.trimmed()),
                         SqlText(r.memo.trimmed()))
                    .arg(stat)
                    .arg(newKey));
    }
    tx.commit();
    result.outcome = SaveResult::Saved;
    result.key = newKey;
    return result;
}

bool MayRemoveFunction(DbConnection& db, Prompter& prompter, int key, const QString& functionName, const QStringList& functionsInList)
{
    const int code = codeOf(db, functionName);
    if (key > 0 && code >= 0) {
        const bool trialJudge = db.exists(QStringLiteral("select richterA, richterB, richterC, richterZus  from VERANST where richterA = %1 or "
                                                         "richterB = %1 or richterC = %1 or richterZus = %1")
                                              .arg(key));
        const bool showJudge = db.exists(QStringLiteral("select richterid from SCHAUKLASSE where richterid = %1").arg(key));
        auto countInList = [&](const QString& range) {
            int n = 0;
            QSqlQuery q = db.exec(QStringLiteral("select amtstr.adnr,amtstr.ber,amtstr.amt,amt.amt,amt.bez from AMT amt, AMTSTR amtstr "
                                                 "where (amtstr.adnr = '%1') and (amtstr.amt = amt.amt) %2")
                                      .arg(key)
                                      .arg(range));
            while (q.next())
                if (functionsInList.contains(TrimmedText(q.value(4))))
                    ++n;
            return n;
        };
        if (trialJudge && code > 302 && countInList(QStringLiteral(" and amt.amt > 302 and amt.amt < 400")) == 1) {
            refuse(prompter, QStringLiteral("Richterfunktion wird in einer Veranstaltung verwendet - löschen nicht möglich. "));
            return false;
        }
        if (showJudge && !trialJudge && code <= 302 && countInList(QStringLiteral(" and amt.amt >= 300 and amt.amt <= 302")) == 1) {
            refuse(prompter, QStringLiteral("Richterfunktion wird in einer Schau verwendet - löschen nicht möglich. "));
            return false;
        }
        QSqlQuery s = db.exec(QStringLiteral("select adnr,amt,stat from AMTSTR where adnr = %1 and amt = %2").arg(key).arg(code));
        while (s.next()) {
            const int stat = s.value(2).toInt();
            if (stat == 1 || stat == 5) {
                refuse(prompter, QStringLiteral("Mitgelieferte Funktion kann nicht gelöscht werden "));
                return false;
            }
        }
    }
    return true;
}

bool DeleteAddress(DbConnection& db, Prompter& prompter, int key)
{
    QSqlQuery row = db.exec(QStringLiteral("select * from ADR where adnr = %1").arg(key));
    if (!row.next())
        return false;
    const int stat = row.value(QStringLiteral("STAT")).toInt();
    if (stat == 1 || stat == 5) {
        refuse(prompter, QStringLiteral("Löschen von mitgelieferten Adressen nicht möglich !"), QStringLiteral("Achtung"));
        return false;
    }
    bool used = false;
    auto check = [&](const QString& sql, const char* text) {
        if (db.exists(sql)) {
            refuse(prompter, QString::fromUtf8(text), QStringLiteral("Achtung"));
            used = true;
        }
    };
    const QString k = QString::number(key);
    check(QStringLiteral("select zadr, name from HUND where zadr = ") + k, "Adresse ist die Züchteradresse eines Hundes - löschen nicht möglich !");
    check(QStringLiteral("select verleiter from VERANST where verleiter = %1 or sidbeauf = %1 or richterA = %1 or richterB = %1 or richterC = %1 or richterZus = %1").arg(k),
          "Adresse wird in einer Prüfung verwendet - löschen nicht möglich !");
    if (!used)
        check(QStringLiteral("select meid from MELDERG where eigentID = %1 or hfuehrID = %1 or lprricht = %1 or miteigID = %1").arg(k),
              "Adresse wird in einer Prüfungsmeldung verwendet - löschen nicht möglich !");
    if (!used)
        check(QStringLiteral("select veranstid from SCHAU where verleiter = %1 or sidbeauf = %1").arg(k),
              "Adresse wird in einer Schauveranstaltung verwendet - löschen nicht möglich !");
    if (!used)
        check(QStringLiteral("select smid from SCHAUMELD where eigentID = %1 or hfuehrID = %1 or halterID = %1 or miteigID = %1").arg(k),
              "Adresse wird in einer Schaumeldung verwendet - löschen nicht möglich !");
    if (used)
        return false;
    if (!prompter.questionDefaultNo(Prompter::Kind::Warning, QStringLiteral("Achtung"), QStringLiteral("Achtung - Soll die Adresse wirklich gelöscht werden ?")))
        return false;
    TransactionGuard tx(db);
    db.exec(QStringLiteral("delete from ADR where adnr = ") + k);
    // Everything of the address goes with it, also rows that came with the register: an own
    // address's key is not a register key, so such rows would be orphans.
    for (const char* table : {"MTG", "AMTSTR", "COM"})
        db.exec(QStringLiteral("delete from %1 where adnr = %2").arg(QLatin1String(table), k));
    tx.commit();
    return true;
}
