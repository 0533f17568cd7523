#include "app/ImportHooks.h"

#include "app/WaitCursor.h"
#include "data/DbConnection.h"
#include "exchange/TulxImport.h"
#include "platform/Prompter.h"
#include "platform/widgets/FileDialogs.h"
#include "shows/SchauForm.h"

#include <QTableWidget>

namespace {

// Whether to bring a show imported before up to date, after the preview; for each registration
// the file puts in another class, whether to move it (the default keeps the club's class); for
// the registrations the file no longer has, whether to delete them (the default keeps them).
bool askUpdate(TulxPlan& plan, bool& deleteWithdrawn)
{
    Prompter& prompter = Prompter::current();
    if (!prompter.choice(Prompter::Kind::Confirmation, QStringLiteral("Achtung"), plan.vorschau() + QStringLiteral("\n\nDie Schau jetzt aktualisieren?"),
                         QStringLiteral("&Aktualisieren"), QStringLiteral("A&bbrechen")))
        return false;
    for (TulxPlan::Zeile& z : plan.geaendert)
        if (!z.klasseNeu.isEmpty())
            z.klasseUebernehmen = prompter.questionDefaultNo(
                Prompter::Kind::Confirmation, QStringLiteral("Achtung"),
                QStringLiteral("Kat.-Nr. ") + QString::number(z.katNr) + QStringLiteral(": Das Meldeportal meldet den Hund in der Klasse „") + z.klasseNeu
                    + QStringLiteral("“, hier steht er in der Klasse „") + z.klasseBisher + QStringLiteral("“.\n\nSoll er in die Klasse „") + z.klasseNeu
                    + QStringLiteral("“ verschoben werden? Seine Katalognummer bleibt."));
    if (!plan.abgemeldet.isEmpty()) {
        QStringList lines;
        for (const TulxPlan::Zeile& z : plan.abgemeldet)
            lines << z.text;
        deleteWithdrawn = prompter.questionDefaultNo(Prompter::Kind::Confirmation, QStringLiteral("Achtung"),
                                                     QStringLiteral("Diese Meldungen stehen nicht mehr in der Datei:\n\n") + lines.join(QLatin1Char('\n'))
                                                         + QStringLiteral("\n\nSollen sie gelöscht werden?"));
    }
    return true;
}

} // namespace

bool VeranstImportBtnClick(TSchauForm& form, DbConnection& db)
{
    const QString fileName = FileDialogs::getOpenFileName(&form, QStringLiteral("Öffnen"), QString(), QStringLiteral("Meldeportal (*.xml)"), {});
    if (fileName.isEmpty())
        return false;
    int schauId = 0;
    QString failure, bericht;
    try {
        TulxFile file;
        TulxPlan plan;
        {
            WaitCursor wait;
            file = LoadTulxFile(fileName);
            plan = PlanTulxImport(db, file);
        }
        bool deleteWithdrawn = false;
        if (plan.schauId != 0 && !askUpdate(plan, deleteWithdrawn))
            return false;
        WaitCursor wait;
        const TulxImportResult result = ImportTulx(db, file, &plan, deleteWithdrawn);
        schauId = result.schauId;
        bericht = result.bericht();
    } catch (const TulxError& e) {
        failure = e.message();
    } catch (const DbError& e) {
        failure = e.message();
    }
    if (!failure.isEmpty())
        Prompter::current().message(Prompter::Kind::Warning, QStringLiteral("Achtung"),
                                    QStringLiteral("Es ist ein Fehler beim Einlesen aufgetreten: ") + failure);
    else
        Prompter::current().message(Prompter::Kind::Information, QStringLiteral("Import"), bericht);
    form.ResetVeranst(false, false);
    // The show just read is the one the user wants to look at.
    if (schauId != 0)
        form.LocateSchau(schauId);
    form.meldeGrid()->setFocus();
    return schauId != 0;
}

void WireImportHook(TSchauForm& form, DbConnection& db)
{
    form.setImportHandler([&form, &db] { VeranstImportBtnClick(form, db); });
}
