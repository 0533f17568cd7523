/*
 * Times building the trial catalog and the evaluation list for one generated trial of 300 dogs.
 * ensureTrial writes that trial once per process. measure times a full build with its page count,
 * then saves the document as .docx and times loading and laying out that file, and, when soffice
 * is found, converting it to PDF. Results are cached per document name, so the two benches of each
 * document share one set of measurements.
 */
#include "TrialListBench.h"

#include "data/BoundSql.h"
#include "data/dbForm.h"
#include "documents/DocumentRegistry.h"
#include "documents/PrintForm.h"
#include "documents/lists/AllDocuments.h"

#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <map>

namespace {

// Key of the generated trial; its registrations take the keys 900000 + i.
constexpr int Trial = 900001;
constexpr int Dogs = 300;

QString programDir()
{
    // The path comes from the VELTO_PROGRAM_DIR macro, with a trailing slash added.
    return QStringLiteral(VELTO_PROGRAM_DIR "/");
}

// A judged trial of 300 present dogs of the register, over five levels.
void ensureTrial(TdbForm& db)
{
    // The static flag makes the trial be written only once per process, however many benches call
    // this.
    static bool done = false;
    if (done)
        return;
    done = true;
    DbConnection& c = db.db1();
    // Removes rows of this trial left by an earlier bench run, so the inserts below do not meet
    // existing keys.
    execBound(c, QStringLiteral("delete from MELDERG where VERANID = ?"), {Trial});
    execBound(c, QStringLiteral("delete from VERANST where VERANSTID = ?"), {Trial});
    execBound(c,
              QStringLiteral("insert into VERANST (VERANSTID, VTYP, VERANSTALTER, OGNAME, \"START\", ENDE, VERART, VERLEITER, RICHTERA, PRSCHHA, PRBH)"
                             " values (?, 'P', 'OG', 'Bankhausen', ?, ?, 5, 0, 0, 1, 1)"),
              {Trial, QDate(2026, 10, 17), QDate(2026, 10, 18)});
    // Only dogs with a sire (PAPA > 0) are taken, in key order.
    QSqlQuery dogs = execBound(c, QStringLiteral("select first 300 LFNR from HUND where LFNR > 0 and PAPA > 0 order by LFNR"), {});
    QSqlQuery people = execBound(c, QStringLiteral("select first 300 ADNR from ADR where ADNR > 10 order by ADNR"), {});
    const QStringList levels = {QStringLiteral("BH"), QStringLiteral("IGP1"), QStringLiteral("IGP2"), QStringLiteral("IGP3"), QStringLiteral("IFH1")};
    QSqlQuery ins = c.prepare(QStringLiteral(
        "insert into MELDERG (MEID, VERANID, HUNDID, PRSTUFE, KATNR, LOSNR, ANWES, EIGENTID, HFUEHRID, JUGENDL, LPRNOTE, PKTA, PKTB, PKTC, PKTTOT,"
        " NOTETOT, BESTAND, TSB, PLATZSORT) values (?, ?, ?, ?, ?, ?, 'J', ?, ?, 0, '', ?, ?, ?, ?, ?, 2, 'a', ?)"));
    for (int i = 0; i < Dogs && dogs.next(); ++i) {
        // When the addresses run out, owner and handler become 0.
        const int person = people.next() ? people.value(0).toInt() : 0;
        // Each score lies between 70 and 99, so totals run from 210 to 297. For i = 29: 99 + 93 +
        // 97 = 289, rated SG because it is at least 270, with place key 300 - 289 padded to
        // "000011". For i = 0 the total is 210, rated G, with key "000090", so higher totals sort
        // first.
        const double a = 70 + i % 30, b = 70 + (i * 7) % 30, cc = 70 + (i * 3) % 30;
        // Levels cycle every five dogs (i = 7 gives IGP2), the catalog number is i + 1, and the
        // draw number runs from 1 to 40.
        c.execPrepared(ins, {900000 + i, Trial, dogs.value(0), levels[i % levels.size()], i + 1, i % 40 + 1, person, person, a, b, cc, a + b + cc,
                             a + b + cc >= 270 ? QStringLiteral("SG") : QStringLiteral("G"), QStringLiteral("%1").arg(300 - int(a + b + cc), 6, 10, QLatin1Char('0'))});
    }
    c.commit();
}

bool buildDoc(TdbForm& db, const QString& name, TPrintForm& form)
{
    // Called before every lookup, so find() works whichever bench runs first.
    RegisterAllDocuments();
    const DocumentDef* def = DocumentRegistry::instance().find(name);
    DocumentRequest request;
    request.db = &db.db1();
    request.trialId = Trial;
    // The preview callback does nothing, so building shows no window.
    form.showPreview = [](TPrintForm&, bool) {};
    // True only when the document is registered and its build returns an empty result.
    return def && def->build(form, request).isEmpty();
}

struct Figures {
    double ours = 0, laidOutOnce = 0, libreOffice = 0;
};

Figures measure(TdbForm& db, const QString& name)
{
    // Both benches of one document read the same cached figures, so each document is measured once
    // per process.
    static std::map<QString, Figures> cache;
    auto it = cache.find(name);
    if (it != cache.end())
        return it->second;
    ensureTrial(db);
    Figures f;
    f.ours = medianMs(3, [&] {
        TPrintForm form(programDir());
        if (!buildDoc(db, name, form))
            qFatal("%s not built", qPrintable(name));
        // The page count is part of the timed work, so the build is measured through to laid-out
        // pages.
        form.TX.CurrentPages();
    });
    QTemporaryDir dir;
    const QString docx = dir.filePath(name + QStringLiteral(".docx"));
    {
        TPrintForm form(programDir());
        buildDoc(db, name, form);
        form.TX.Save(docx);
    }
    f.laidOutOnce = medianMs(3, [&] {
        DocumentControl tx;
        tx.Load(docx);
        tx.CurrentPages();
    });
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // Without soffice, libreOffice stays 0, and main then prints a ratio of 0 for the LibreOffice
    // benches.
    if (!soffice.isEmpty()) {
        f.libreOffice = medianMs(1, [&] {
            QProcess p;
            // A separate user profile in the temporary directory keeps the conversion off any
            // existing LibreOffice profile.
            p.start(soffice, {QStringLiteral("--headless"), QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("lo")),
                              QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), dir.path(), docx});
            // Waits at most 180 seconds for the conversion.
            p.waitForFinished(180000);
        });
    }
    cache[name] = f;
    return f;
}

} // namespace

BenchResult trialCatalog300(TdbForm& db, DbConnection&)
{
    const Figures f = measure(db, QStringLiteral("KatalogA4"));
    return {f.ours, f.laidOutOnce};
}

BenchResult trialCatalog300VsLibreOffice(TdbForm& db, DbConnection&)
{
    const Figures f = measure(db, QStringLiteral("KatalogA4"));
    return {f.ours, f.libreOffice};
}

BenchResult evaluationList300(TdbForm& db, DbConnection&)
{
    const Figures f = measure(db, QStringLiteral("BWListen"));
    return {f.ours, f.laidOutOnce};
}

BenchResult evaluationList300VsLibreOffice(TdbForm& db, DbConnection&)
{
    const Figures f = measure(db, QStringLiteral("BWListen"));
    return {f.ours, f.libreOffice};
}
