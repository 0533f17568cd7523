#include "app/ExportHooks.h"

#include "data/DbConnection.h"
#include "documents/PrintPreview.h"
#include "exchange/ExportCheck.h"
#include "exchange/ResultsExport.h"
#include "platform/Prompter.h"

#include "app/WaitCursor.h"

namespace {

// Enough lines for a message box; the rest is counted.
constexpr int kShownFindings = 15;

} // namespace

bool RunResultsExport(DbConnection& db, int iArt, int eventKey, const QString& fName, bool bQZExport)
{
    Prompter& prompter = Prompter::current();
    const ExportArt art = iArt == 1 ? ExportArt::Pruefung : ExportArt::Schau;
    if (eventKey == 0)
        prompter.message(Prompter::Kind::Warning, QStringLiteral("Achtung"),
                         art == ExportArt::Pruefung ? QStringLiteral("Erst in der Prüfungsverwaltung eine Veranstaltung auswählen/anlegen")
                                                    : QStringLiteral("Erst in der Schauverwaltung eine Veranstaltung auswählen/anlegen"));
    ExportData data;
    QStringList findings;
    try {
        WaitCursor wait;
        data = LoadExportData(db, art, eventKey);
        if (bQZExport)
            findings = CheckExportData(db, data);
    } catch (const DbError& e) {
        prompter.message(Prompter::Kind::Error, QStringLiteral("Achtung"), e.message());
        return false;
    }
    if (!findings.isEmpty()) {
        QString text = QStringLiteral("Vor dem Senden an die QZ-HG bitte prüfen:\n\n");
        text += findings.mid(0, kShownFindings).join(QLatin1Char('\n'));
        if (findings.size() > kShownFindings)
            text += QStringLiteral("\n… und %1 weitere").arg(findings.size() - kShownFindings);
        if (!prompter.choice(Prompter::Kind::Warning, QStringLiteral("Achtung"), text, QStringLiteral("&Trotzdem exportieren"),
                             QStringLiteral("&Abbrechen")))
            return false;
    }
    QString failure;
    {
        WaitCursor wait;
        failure = WriteExportFile(fName, bQZExport ? WriteQZExport(data) : WriteCsvExport(data));
    }
    if (!failure.isEmpty()) {
        prompter.message(Prompter::Kind::Warning, QStringLiteral("Achtung"), failure);
        return false;
    }
    return true;
}

void WireExportHooks(TfrmPrintPreview& preview, DbConnection& db, std::function<int()> trialKey, std::function<int()> showKey)
{
    preview.exportHook = [&db, trialKey = std::move(trialKey), showKey = std::move(showKey)](int iArt, const QString& fName, bool bQZExport) {
        return RunResultsExport(db, iArt, iArt == 1 ? trialKey() : showKey(), fName, bQZExport);
    };
}
