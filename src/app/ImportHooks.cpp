#include "app/ImportHooks.h"

#include "app/WaitCursor.h"
#include "data/DbConnection.h"
#include "exchange/TulxImport.h"
#include "platform/Prompter.h"
#include "platform/widgets/FileDialogs.h"
#include "shows/SchauForm.h"

#include <QTableWidget>

bool VeranstImportBtnClick(TSchauForm& form, DbConnection& db)
{
    const QString fileName = FileDialogs::getOpenFileName(&form, QStringLiteral("Öffnen"), QString(), QStringLiteral("Meldeportal (*.xml)"), {});
    if (fileName.isEmpty())
        return false;
    int schauId = 0;
    QString failure;
    {
        WaitCursor wait;
        try {
            schauId = ImportTulxFile(db, fileName).schauId;
        } catch (const TulxError& e) {
            failure = e.message();
        } catch (const DbError& e) {
            failure = e.message();
        }
    }
    if (!failure.isEmpty())
        Prompter::current().message(Prompter::Kind::Warning, QStringLiteral("Achtung"),
                                    QStringLiteral("Es ist ein Fehler beim Einlesen aufgetreten: ") + failure);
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
