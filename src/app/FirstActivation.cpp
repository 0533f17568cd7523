#include "app/FirstActivation.h"

#include "app/Startup.h"
#include "data/DbConnection.h"
#include "data/ProgramState.h"
#include "data/RowCheck.h"
#include "data/SchemaUpgrade.h"
#include "platform/Prompter.h"
#include "platform/Settings.h"

FirstActivationResult RunFirstActivation(DbConnection& db, Settings& settings, Prompter& prompter,
                                         const QString& programVersion)
{
    try {
        programState().bPruefStufenAktuell = ReadPruefStufenAktuell(db);
        const QString registered = settings.value(Settings::Version);
        {
            StartLock lock(db);
            DBerweitern(db, prompter);
        }

        const qint64 program = VersionNumber(programVersion);
        const qint64 known = VersionNumber(registered);
        if (known < program)
            settings.setValue(Settings::Version, programVersion);
        if (program < known) {
            prompter.message(Prompter::Kind::Warning, QStringLiteral("Achtung"),
                             QStringLiteral("Sie haben bereits eine neuere VELTO Version registriert - bitte neues Programm verwenden."));
            return FirstActivationResult::NewerRegistered;
        }
    } catch (const DbError& e) {
        prompter.message(Prompter::Kind::Error, QStringLiteral("Fehler"), e.message());
        return FirstActivationResult::Retry;
    }
    return FirstActivationResult::Done;
}
