#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class DbConnection;
class DocumentRegistry;
class TPrintForm;

// The time plan (kind 17 without dogs, 11 with dogs by catalog number, 98 by lot number).
bool ZeitplanListe(TPrintForm& f, DbConnection& db, int trialId, bool bMitHund, bool bSortKatalognr);
// One part (A, B or C) of a time-plan row with dogs: a missing day keeps the column.
QString ZeitplanPart(const QVariant& day, const QVariant& time);
// The judges of the trial leader's declaration: the non-empty ones joined by ", ".
QString ErklaerungRichter(const QStringList& judges);
// The endurance-test sheet for n participants (8 and more: the sheet for eight plus extra pages).
QString AusdauerVorlage(int participants);

// Time plans, endurance-test sheet and the trial leader's declaration.
void RegisterTrialForms(DocumentRegistry& registry);
