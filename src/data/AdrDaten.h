#pragma once

#include <QString>

class DbConnection;

// The person look-up that windows and documents share (no widgets, so the document builders
// and velto-admin print the same names the screens show).
QString SearchOGbyOGNR(DbConnection& db, int number);

struct AdrDaten {
    QString name, ogName, mitgliedsNr, anschrift, verband;
};
AdrDaten GetADRDaten(DbConnection& db, int key);
