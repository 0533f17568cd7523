#include "trials/MeldungStore.h"

#include "data/BoundSql.h"
#include "data/DbConnection.h"
#include "data/SqlHelpers.h"
#include "data/RowCheck.h"
#include "data/dbForm.h"
#include "platform/Prompter.h"
#include "rules/TrialEligibility.h"
#include "trials/KatNr.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString kAchtung = QStringLiteral("Achtung !");

// Texts are stored empty, never null: lists and documents compare them with ''.
QVariant text(const QString& s)
{
    return QVariant(s.trimmed());
}

QVariant flag(bool b)
{
    return b ? 1 : 0;
}

QVariant dateValue(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

void attention(Prompter& prompter, const QString& message)
{
    prompter.message(Prompter::Kind::Warning, kAchtung, message);
}

const QStringList& noseWorkChoices()
{
    static const QStringList c = {QStringLiteral("FL- Fläche"), QStringLiteral("F- Fährte"), QStringLiteral("T- Trümmer"),
                                  QStringLiteral("L- Lawine"), QStringLiteral("W- Wasser")};
    return c;
}

const QStringList& variantChoices()
{
    static const QStringList c = {QStringLiteral("keine Variante"), QStringLiteral("Variante 1"), QStringLiteral("Variante 2"),
                                  QStringLiteral("Variante 3"),     QStringLiteral("Variante 4"), QStringLiteral("Variante 5")};
    return c;
}

bool isNoseWork(const QString& level)
{
    return level == QLatin1String("RH1") || level == QLatin1String("RH-E");
}

bool isVariantLevel(const QString& level)
{
    return level.contains(QLatin1String("BgH3")) || level == QLatin1String("IBGH3");
}

// The columns a registration page writes, in the order of record values below.
const QStringList kPageColumns = {
    QStringLiteral("VERANID"),  QStringLiteral("HUNDID"),   QStringLiteral("PRSTUFE"),  QStringLiteral("KATNR"),
    QStringLiteral("LOSNR"),    QStringLiteral("EINGDAT"),  QStringLiteral("MELDGEB"),  QStringLiteral("BEZ"),
    QStringLiteral("ANWES"),    QStringLiteral("BEIHID"),   QStringLiteral("EIGENTID"), QStringLiteral("MITEIGID"),
    QStringLiteral("HFUEHRID"), QStringLiteral("JUGENDL"),  QStringLiteral("LPRDAT"),   QStringLiteral("LPRORT"),
    QStringLiteral("LPRRICHT"), QStringLiteral("LPRART"),   QStringLiteral("LPRPKTE"),  QStringLiteral("LPRNOTE"),
    QStringLiteral("LPRBEST"),  QStringLiteral("LPRBB"),    QStringLiteral("HPFLVERS"), QStringLiteral("VERSICH"),
    QStringLiteral("VERSNR"),   QStringLiteral("HFUEHROG"), QStringLiteral("RH1ART"),
};

// What a person calls these columns, for the question after another PC changed one.
const QStringList kPageLabels = {
    QStringLiteral("Prüfung"),        QStringLiteral("Hund"),           QStringLiteral("Prüfungsstufe"),
    QStringLiteral("Katalognummer"),  QStringLiteral("Losnummer"),      QStringLiteral("Eingangsdatum"),
    QStringLiteral("Meldegebühr"),    QStringLiteral("bezahlt"),        QStringLiteral("anwesend"),
    QStringLiteral("Beihund"),        QStringLiteral("Eigentümer"),     QStringLiteral("Miteigentümer"),
    QStringLiteral("Hundeführer"),    QStringLiteral("Jugendlicher"),   QStringLiteral("Letzte Prüfung: Datum"),
    QStringLiteral("Letzte Prüfung: Ort"), QStringLiteral("Letzte Prüfung: Richter"), QStringLiteral("Letzte Prüfung: Stufe"),
    QStringLiteral("Letzte Prüfung: Punkte"), QStringLiteral("Letzte Prüfung: Bewertung"), QStringLiteral("Letzte Prüfung: bestanden"),
    QStringLiteral("Letzte Prüfung: BB"), QStringLiteral("Haftpflichtversicherung"), QStringLiteral("Versicherung"),
    QStringLiteral("Versicherungsnummer"), QStringLiteral("OG des Hundeführers"), QStringLiteral("Art / Variante"),
};

QVariantList pageValues(const MeldungRecord& r)
{
    return {r.veranst,
            r.hund,
            text(r.prstufe),
            r.katNr,
            r.losNr,
            dateValue(r.eingdat),
            r.meldgeb,
            flag(r.bezahlt),
            r.anwesend ? QStringLiteral("J") : QStringLiteral("N"),
            r.beiHund,
            r.eigent,
            r.mitEigent,
            r.hfuehr,
            flag(r.jugendl),
            dateValue(r.lprDat),
            text(r.lprOrt),
            r.lprRicht,
            text(r.lprArt),
            r.lprPkte,
            text(r.lprNote),
            flag(r.lprBest),
            flag(r.lprBB),
            flag(r.hpflVers),
            text(r.versich),
            text(r.versNr),
            r.hfuehrOG,
            text(r.rh1Art)};
}

// The result columns as a new registration starts them, and as a level change leaves them.
const char* const kEmptyResults = "AUSFALL = 0, UNBEF = '', TSB = '', PKTA = 0, NOTEA = '', TAGA = '', ZEITA = NULL,"
                                  " PKTB = 0, NOTEB = '', TAGB = '', ZEITB = NULL, PKTC = 0, NOTEC = '', TAGC = '', ZEITC = NULL,"
                                  " PKTTOT = 0, NOTETOT = '', BESTAND = 0, PLATZSORT = ''";

} // namespace

MeldungRecord LoadMeldung(DbConnection& db, int key)
{
    MeldungRecord r;
    QSqlQuery q = execBound(db, QStringLiteral("select m.*, h.NAME \"HUNDNAME\" from MELDERG m left join HUND h on h.LFNR = m.HUNDID"
                                               " where m.MEID = ?"),
                            {key});
    if (!q.next())
        return r;
    const QSqlRecord rec = q.record();
    auto v = [&](const char* c) { return q.value(rec.indexOf(QLatin1String(c))); };
    auto t = [&](const char* c) { return TrimmedText(v(c)); };
    r.key = key;
    r.veranst = v("VERANID").toInt();
    r.hund = v("HUNDID").toInt();
    r.hundName = t("HUNDNAME");
    r.prstufe = t("PRSTUFE");
    r.katNr = v("KATNR").toInt();
    r.losNr = v("LOSNR").toInt();
    r.eingdat = v("EINGDAT").toDate();
    r.meldgeb = v("MELDGEB").toDouble();
    r.bezahlt = v("BEZ").toInt() == 1;
    r.anwesend = t("ANWES") == QLatin1String("J");
    r.beiHund = v("BEIHID").toInt();
    r.eigent = v("EIGENTID").toInt();
    r.mitEigent = v("MITEIGID").toInt();
    r.hfuehr = v("HFUEHRID").toInt();
    r.jugendl = v("JUGENDL").toInt() == 1;
    r.hfuehrOG = v("HFUEHROG").toInt();
    r.lprDat = v("LPRDAT").toDate();
    r.lprOrt = t("LPRORT");
    r.lprRicht = v("LPRRICHT").toInt();
    r.lprArt = t("LPRART");
    r.lprPkte = v("LPRPKTE").toInt();
    r.lprNote = t("LPRNOTE");
    r.lprBest = v("LPRBEST").toInt() == 1;
    r.lprBB = v("LPRBB").toInt() == 1;
    r.hpflVers = v("HPFLVERS").toInt() == 1;
    r.versich = t("VERSICH");
    r.versNr = t("VERSNR");
    r.rh1Art = rec.indexOf(QLatin1String("RH1ART")) >= 0 ? t("RH1ART") : QString();
    return r;
}

namespace {

// First name and surname, as the judge lists show them.
QString personName(DbConnection& db, int adnr)
{
    QSqlQuery q = execBound(db, QStringLiteral("select VNAM, NNAM from ADR where ADNR = ?"), {adnr});
    if (!q.next())
        return {};
    return (TrimmedText(q.value(0)) + QLatin1Char(' ') + TrimmedText(q.value(1))).trimmed();
}

EligibilityFacts meldungFacts(DbConnection& db, const MeldungRecord& r)
{
    EligibilityFacts f;
    f.level = r.prstufe.trimmed();
    QSqlQuery e = execBound(db, QStringLiteral("select \"START\", RICHTERA, RICHTERB, RICHTERC, RICHTERZUS from VERANST where VERANSTID = ?"),
                            {r.veranst});
    QList<int> judges;
    if (e.next()) {
        f.eventStart = e.value(0).toDate();
        for (int i = 1; i <= 4; ++i)
            if (e.value(i).toInt() != 0)
                judges << e.value(i).toInt();
    }
    f.birth = scalarBound(db, QStringLiteral("select WUDT from HUND where LFNR = ?"), {r.hund}).toDate();
    f.minMonths = MinAgeMonths(db, f.level, f.eventStart.isValid() ? f.eventStart : QDate::currentDate());
    // The preceding level is no warning (see MeldungNote).
    f.handlerIsJudge = r.hfuehr != 0 && judges.contains(r.hfuehr);
    f.ownerIsJudge = r.eigent != 0 && r.eigent != r.hfuehr && judges.contains(r.eigent);
    if (f.handlerIsJudge)
        f.handlerName = personName(db, r.hfuehr);
    if (f.ownerIsJudge)
        f.ownerName = personName(db, r.eigent);
    QSqlQuery o = execBound(db,
                            QStringLiteral("select distinct PRSTUFE from MELDERG where VERANID = ? and HUNDID = ? and MEID <> ?"
                                           " and PRSTUFE <> ? order by PRSTUFE"),
                            {r.veranst, r.hund, r.key, f.level});
    while (o.next())
        f.otherLevels << TrimmedText(o.value(0));
    return f;
}

} // namespace

QStringList MeldungWarnings(DbConnection& db, const MeldungRecord& r)
{
    return EligibilityWarnings(meldungFacts(db, r));
}

QString MeldungNote(DbConnection& db, const MeldungRecord& r)
{
    EligibilityFacts f;
    f.precedingLevel = PrecedingLevel(r.prstufe.trimmed());
    if (r.hund == 0 || f.precedingLevel.isEmpty())
        return {};
    f.passedPreceding = existsBound(db, QStringLiteral("select MEID from MELDERG where HUNDID = ? and PRSTUFE = ? and BESTAND = 2 and MEID <> ?"),
                                    {r.hund, f.precedingLevel, r.key});
    return PrecedingLevelNote(f);
}

MeldungSaveResult SaveMeldung(DbConnection& db, Prompter& prompter, const MeldungRecord& r, bool insert, int merkKatNr,
                              int merkLosNr, const MeldungRecord* loaded)
{
    MeldungSaveResult result;
    if (insert)
        merkKatNr = merkLosNr = 0;
    if (r.katNr != 0 && !IsKatNrFree(db, 1, r.veranst, r.katNr, merkKatNr)) {
        attention(prompter, QStringLiteral("Die gewählte Katalognummer ist bereits vergeben "));
        result.focus = QStringLiteral("KatNr");
        return result;
    }
    if (r.losNr != 0 && !IsLosNrFree(db, r.veranst, merkLosNr, r.losNr)) {
        attention(prompter, QStringLiteral("Die gewählte Losnummer ist bereits vergeben "));
        result.focus = QStringLiteral("LosNr");
        return result;
    }
    if (r.hundName.trimmed().isEmpty()) {
        attention(prompter, QStringLiteral("Der Hundename ist ein Pflichtfeld "));
        result.focus = QStringLiteral("Hund");
        return result;
    }
    if (r.hund == 0) {
        attention(prompter, QStringLiteral("Bitte Hundename aus Liste auswählen "));
        result.focus = QStringLiteral("Hund");
        return result;
    }
    if (r.prstufe.trimmed().isEmpty()) {
        attention(prompter, QStringLiteral("Bitte Prüfungsstufe aus Liste auswählen "));
        result.focus = QStringLiteral("PrStufe");
        return result;
    }
    const int twice = scalarBound(db,
                                  QStringLiteral("select count(*) from MELDERG where VERANID = ? and HUNDID = ? and PRSTUFE = ?"
                                                 " and MEID <> ?"),
                                  {r.veranst, r.hund, r.prstufe.trimmed(), insert ? 0 : r.key})
                          .toInt();
    if (twice > 0) {
        attention(prompter, QStringLiteral("Ein Hund darf innerhalb einer Prüfungsstufe nur 1 mal vorkommen!"));
        result.focus = QStringLiteral("Hund");
        return result;
    }
    const EligibilityFacts facts = meldungFacts(db, r);
    const QStringList warnings = EligibilityWarnings(facts);
    if (!warnings.isEmpty()) {
        const QString text = QStringLiteral("Bitte prüfen:\n\n- ") + warnings.join(QStringLiteral("\n- "))
                             + QStringLiteral("\n\nTrotzdem speichern ?");
        // A dog below the minimum age may not start: saving it anyway must be chosen, not
        // slipped through with Enter.
        const bool yes = TooYoung(facts) ? prompter.questionDefaultNo(Prompter::Kind::Warning, kAchtung, text)
                                         : prompter.question(Prompter::Kind::Warning, kAchtung, text);
        if (!yes)
            return result;
    }

    // Written in the transaction that holds the locks; the number is settled there, so that two
    // PCs registering for one trial at the same moment never store the same number.
    const auto write = [&] {
        QVariantList values = pageValues(r);
        int katNr = r.katNr;
        if (katNr > 0) {
            LockKatNrVergabe(db, 1, r.veranst);
            const int own = insert ? 0 : scalarBound(db, QStringLiteral("select KATNR from MELDERG where MEID = ?"), {r.key}).toInt();
            katNr = FreeKatNrFrom(db, 1, r.veranst, katNr, own);
            values[kPageColumns.indexOf(QStringLiteral("KATNR"))] = katNr;
        }
        if (insert) {
            const int key = AllocateId(db, TdbForm::IdMeldung);
            QStringList marks;
            for (int i = 0; i <= kPageColumns.size(); ++i)
                marks << QStringLiteral("?");
            values.prepend(key);
            // Named columns: the same row on every layout, whatever an older file appended.
            execBound(db,
                      QStringLiteral("insert into MELDERG (MEID, ") + kPageColumns.join(QStringLiteral(", "))
                          + QStringLiteral(", UNBEF, AUSFALL, PKTA, NOTEA, TAGA, ZEITA, PKTB, NOTEB, TAGB, ZEITB, PKTC, NOTEC, TAGC, ZEITC,"
                                           " PKTTOT, NOTETOT, BESTAND, TSB, PLATZSORT) values (")
                          + marks.join(QStringLiteral(", "))
                          + QStringLiteral(", '', 0, 0, '', '', NULL, 0, '', '', NULL, 0, '', '', NULL, 0, '', 0, '', '')"),
                      values);
            result.key = key;
        } else {
            values << r.key;
            execBound(db,
                      QStringLiteral("update MELDERG set ") + kPageColumns.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ? where MEID = ?"),
                      values);
            result.key = r.key;
        }
        result.katNr = katNr;
    };
    if (insert || !loaded) {
        RetryOnConflict(db, [&] {
            TransactionGuard tx(db);
            write();
            tx.commit();
        });
        result.saved = true;
        return result;
    }
    const RowCheck check{QStringLiteral("MELDERG"), QStringLiteral("MEID"), r.key, QStringLiteral("Diese Meldung"), kPageLabels,
                         pageValues(*loaded), [&] { return pageValues(LoadMeldung(db, r.key)); }};
    result.saved = SaveCheckedRow(db, prompter, check, write) == CheckedSave::Saved;
    if (!result.saved)
        result.key = 0;
    return result;
}

bool HasResultsForOtherLevel(DbConnection& db, int veranst, int key, const QString& newLevel)
{
    return scalarBound(db,
                       QStringLiteral("select count(*) from MELDERG where VERANID = ? and MEID = ? and PRSTUFE <> ?"
                                      " and ((PKTTOT <> 0) or (NOTETOT <> '') or (BESTAND <> 0))"),
                       {veranst, key, newLevel})
               .toInt()
        > 0;
}

void ClearResults(DbConnection& db, int veranst, int key)
{
    TransactionGuard tx(db);
    execBound(db, QStringLiteral("update MELDERG set ") + QLatin1String(kEmptyResults) + QStringLiteral(" where MEID = ? and VERANID = ?"),
              {key, veranst});
    tx.commit();
}

bool SaveErgebnis(DbConnection& db, const ErgebnisRecord& r, Prompter* prompter, const QVariantList* loaded)
{
    QString sql = QStringLiteral("update MELDERG set AUSFALL = ?");
    QVariantList values{r.ausfall};
    if (r.unbef) {
        sql += QStringLiteral(", UNBEF = ?");
        values << QString(*r.unbef ? QStringLiteral("J") : QStringLiteral("N"));
    }
    sql += QStringLiteral(", TSB = ?, ANWES = 'J'");
    values << r.tsb;
    const char* const cols[3][4] = {{"PKTA", "NOTEA", "TAGA", "ZEITA"}, {"PKTB", "NOTEB", "TAGB", "ZEITB"}, {"PKTC", "NOTEC", "TAGC", "ZEITC"}};
    for (int i = 0; i < 3; ++i) {
        for (const char* c : cols[i])
            sql += QStringLiteral(", %1 = ?").arg(QLatin1String(c)); // column names only, never values
        values << r.pkt[i] << r.note[i] << r.tag[i] << (r.zeit[i].isValid() ? QVariant(r.zeit[i]) : QVariant(QMetaType(QMetaType::QTime)));
    }
    sql += QStringLiteral(", PKTTOT = ?, NOTETOT = ?, BESTAND = ?, PLATZSORT = ? where MEID = ? and VERANID = ?");
    values << r.pktTot << r.noteTot << r.bestand << r.platzSort << r.key << r.veranst;
    const auto write = [&] { execBound(db, sql, values); };
    if (!prompter || !loaded) {
        TransactionGuard tx(db);
        write();
        tx.commit();
        return true;
    }
    static const QStringList labels = {
        QStringLiteral("Ausfall"),    QStringLiteral("unbefangen"), QStringLiteral("TSB"),        QStringLiteral("Punkte A"),
        QStringLiteral("Bewertung A"), QStringLiteral("Tag A"),     QStringLiteral("Zeit A"),     QStringLiteral("Punkte B"),
        QStringLiteral("Bewertung B"), QStringLiteral("Tag B"),     QStringLiteral("Zeit B"),     QStringLiteral("Punkte C"),
        QStringLiteral("Bewertung C"), QStringLiteral("Tag C"),     QStringLiteral("Zeit C"),     QStringLiteral("Punkte gesamt"),
        QStringLiteral("Bewertung gesamt"), QStringLiteral("bestanden")};
    const RowCheck check{QStringLiteral("MELDERG"), QStringLiteral("MEID"), r.key, QStringLiteral("Diese Meldung"), labels, *loaded,
                         [&] { return LoadErgebnisValues(db, r.key); }};
    return SaveCheckedRow(db, *prompter, check, write) == CheckedSave::Saved;
}

QVariantList LoadErgebnisValues(DbConnection& db, int key)
{
    QSqlQuery q = execBound(db, QStringLiteral("select ") + ErgebnisColumns().join(QStringLiteral(", ")) + QStringLiteral(" from MELDERG where MEID = ?"),
                            {key});
    QVariantList values;
    if (q.next())
        for (int i = 0; i < ErgebnisColumns().size(); ++i)
            values << q.value(i);
    return values;
}

const QStringList& ErgebnisColumns()
{
    static const QStringList columns = {QStringLiteral("AUSFALL"), QStringLiteral("UNBEF"),   QStringLiteral("TSB"),     QStringLiteral("PKTA"),
                                        QStringLiteral("NOTEA"),   QStringLiteral("TAGA"),    QStringLiteral("ZEITA"),   QStringLiteral("PKTB"),
                                        QStringLiteral("NOTEB"),   QStringLiteral("TAGB"),    QStringLiteral("ZEITB"),   QStringLiteral("PKTC"),
                                        QStringLiteral("NOTEC"),   QStringLiteral("TAGC"),    QStringLiteral("ZEITC"),   QStringLiteral("PKTTOT"),
                                        QStringLiteral("NOTETOT"), QStringLiteral("BESTAND")};
    return columns;
}

bool DeleteMeldung(DbConnection& db, Prompter& prompter, int key)
{
    if (key == 0
        || !prompter.questionDefaultNo(Prompter::Kind::Warning, QStringLiteral("Achtung"),
                                       QStringLiteral("Achtung - Soll der Teilnehmer wirklich gelöscht werden ?")))
        return false;
    TransactionGuard tx(db);
    execBound(db, QStringLiteral("delete from MELDERG where MEID = ?"), {key});
    tx.commit();
    return true;
}

int SetAllAnwesend(DbConnection& db, int veranst, bool present)
{
    QList<int> keys;
    QSqlQuery q = execBound(db, QStringLiteral("select MEID from MELDERG where VERANID = ? order by KATNR"), {veranst});
    while (q.next())
        keys << q.value(0).toInt();
    if (keys.isEmpty())
        return 0;
    TransactionGuard tx(db);
    QSqlQuery u = db.prepare(QStringLiteral("update MELDERG set ANWES = ? where MEID = ?"));
    for (int key : keys)
        db.execPrepared(u, {present ? QStringLiteral("J") : QStringLiteral("N"), key});
    tx.commit();
    return keys.size();
}

std::optional<LastAddresses> LastMeldungAddresses(DbConnection& db, int hund)
{
    QSqlQuery q = execBound(db,
                            QStringLiteral("select m.EIGENTID, m.MITEIGID, m.HFUEHRID, m.JUGENDL, m.HPFLVERS, m.VERSICH, m.VERSNR"
                                           " from MELDERG m, VERANST v where m.VERANID = v.VERANSTID and m.HUNDID = ?"
                                           " order by v.\"START\" desc"),
                            {hund});
    if (!q.next())
        return std::nullopt;
    LastAddresses a;
    a.eigent = q.value(0).toInt();
    a.mitEigent = q.value(1).toInt();
    a.hfuehr = q.value(2).toInt();
    a.jugendl = q.value(3).toInt() == 1;
    a.hpflVers = q.value(4).toInt() == 1;
    a.versich = TrimmedText(q.value(5));
    a.versNr = TrimmedText(q.value(6));
    if (a.eigent == 0 && a.mitEigent == 0 && a.hfuehr == 0)
        return std::nullopt;
    return a;
}

// --- RH1ART --------------------------------------------------------------------------------

QStringList Rh1ArtChoices(const QString& level)
{
    if (isNoseWork(level))
        return noseWorkChoices();
    if (isVariantLevel(level))
        return variantChoices();
    return {};
}

QString Rh1ArtLabel(const QString& level)
{
    return isNoseWork(level) ? QStringLiteral("RH1") : level;
}

QString Rh1ArtStored(const QString& level, const QString& choice)
{
    if (isNoseWork(level)) {
        const int dash = choice.indexOf(QLatin1Char('-'));
        return dash > 0 ? choice.left(dash).trimmed() : QString();
    }
    if (isVariantLevel(level)) {
        const int i = variantChoices().indexOf(choice);
        return i > 0 ? QStringLiteral("V") + QString::number(i) : QString();
    }
    return {};
}

int Rh1ArtIndex(const QString& level, const QString& stored)
{
    const QString s = stored.trimmed();
    if (isNoseWork(level)) {
        if (s.isEmpty())
            return -1;
        const QStringList& c = noseWorkChoices();
        for (int i = 0; i < c.size(); ++i)
            if (c[i].startsWith(s + QLatin1Char('-')))
                return i;
        return -1;
    }
    if (isVariantLevel(level)) {
        if (s.isEmpty())
            return 0;
        const int i = variantChoices().indexOf(Rh1ArtText(s));
        return i < 0 ? 0 : i;
    }
    return -1;
}

QString Rh1ArtText(const QString& stored)
{
    const QString s = stored.trimmed();
    if (s.size() == 2 && s[0] == QLatin1Char('V') && s[1] >= QLatin1Char('1') && s[1] <= QLatin1Char('5'))
        return QStringLiteral("Variante ") + s[1];
    return s;
}

// --- Expert-knowledge test -----------------------------------------------------------------

QString SachkundeListStatement(int veranst)
{
    // The key is a number of our own, never typed text.
    return QStringLiteral("select CAST(SUBSTRING(trim(coalesce(a.vnam, '')) || ' ' || trim(coalesce(a.nnam, '')) FROM 1 FOR 40) AS VARCHAR(40))"
                          " \"Hundefuehrer\", m.EINGDAT, m.MELDGEB, case when m.BEZ = 1 then 'Ja' else 'Nein' end \"Bezahlt\","
                          " case when m.ANWES = 'J' then 'Ja' else 'Nein' end \"Anwesend\","
                          " case when m.JUGENDL = 1 then 'Ja' else 'Nein' end \"Jugend\","
                          " trim(case when m.BESTAND = 2 then 'Ja' when m.BESTAND = 1 then 'Nein' else '' end) \"JaNein\","
                          " m.SKID, m.HFUEHRID, m.BESTAND"
                          " from SACHKUNDE m, VERANST v, ADR a"
                          " where (m.VERANID = ")
        + QString::number(veranst) + QStringLiteral(") and (m.VERANID = v.VERANSTID) and (m.HFUEHRID = a.ADNR)");
}

SachkundeRecord LoadSachkunde(DbConnection& db, int key)
{
    SachkundeRecord r;
    QSqlQuery q = execBound(db,
                            QStringLiteral("select SKID, VERANID, HFUEHRID, HFUEHROG, EINGDAT, MELDGEB, BEZ, ANWES, JUGENDL, BESTAND"
                                           " from SACHKUNDE where SKID = ?"),
                            {key});
    if (!q.next())
        return r;
    r.key = key;
    r.veranst = q.value(1).toInt();
    r.hfuehr = q.value(2).toInt();
    r.hfuehrOG = q.value(3).toInt();
    r.eingdat = q.value(4).toDate();
    r.meldgeb = q.value(5).toDouble();
    r.bezahlt = q.value(6).toInt() == 1;
    r.anwesend = TrimmedText(q.value(7)) == QLatin1String("J") || TrimmedText(q.value(7)) == QLatin1String("Ja");
    r.jugendl = q.value(8).toInt() == 1;
    r.bestand = q.value(9).toInt();
    return r;
}

int SaveSachkunde(DbConnection& db, Prompter& prompter, const SachkundeRecord& r)
{
    QSqlQuery dup = execBound(db,
                              QStringLiteral("select SKID from SACHKUNDE where VERANID = ? and HFUEHRID = ? and PRSTUFE = 'SK-Theorie'"),
                              {r.veranst, r.hfuehr});
    while (dup.next()) {
        if (r.key == -1 || dup.value(0).toInt() != r.key) {
            attention(prompter, QStringLiteral("Ein Hundeführer darf innerhalb einer Prüfungsstufe nur 1 mal vorkommen!"));
            return 0;
        }
    }
    if (r.key == 0)
        return 0;
    const QVariantList values = {r.veranst,  r.hfuehr, r.hfuehrOG, dateValue(r.eingdat), r.meldgeb, flag(r.bezahlt),
                                 r.anwesend ? QStringLiteral("J") : QStringLiteral("N"), flag(r.jugendl)};
    TransactionGuard tx(db);
    int key = r.key;
    if (key == -1) {
        key = AllocateId(db, TdbForm::IdSachkunde);
        execBound(db,
                  QStringLiteral("insert into SACHKUNDE (SKID, VERANID, HFUEHRID, HFUEHROG, EINGDAT, MELDGEB, BEZ, ANWES, JUGENDL)"
                                 " values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  QVariantList{key} + values);
    } else {
        execBound(db,
                  QStringLiteral("update SACHKUNDE set VERANID = ?, HFUEHRID = ?, HFUEHROG = ?, EINGDAT = ?, MELDGEB = ?, BEZ = ?,"
                                 " ANWES = ?, JUGENDL = ?, PRSTUFE = 'SK-Theorie' where SKID = ?"),
                  values + QVariantList{key});
    }
    tx.commit();
    return key;
}

void SaveSachkundeErgebnis(DbConnection& db, int key, int hfuehr, int veranst, int bestanden)
{
    TransactionGuard tx(db);
    if (bestanden == 1 || bestanden == 2)
        execBound(db, QStringLiteral("update SACHKUNDE set ANWES = 'J', BESTAND = ? where SKID = ? and HFUEHRID = ? and VERANID = ?"),
                  {bestanden, key, hfuehr, veranst});
    else
        execBound(db, QStringLiteral("update SACHKUNDE set BESTAND = 0 where SKID = ? and HFUEHRID = ? and VERANID = ?"),
                  {key, hfuehr, veranst});
    tx.commit();
}

void DeleteSachkunde(DbConnection& db, int key)
{
    TransactionGuard tx(db);
    execBound(db, QStringLiteral("delete from SACHKUNDE where SKID = ?"), {key});
    tx.commit();
}
