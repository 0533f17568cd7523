#pragma once

#include <QDate>
#include <QList>
#include <QString>

class DbConnection;

// A class the rule table offers for a show: the name shown and stored (KLASSENBEZ.KLASSE) and
// the code that joins its rules (KLASSENBEZ.VPLAUSTEXT).
struct KlassenEintrag {
    QString klasse;
    QString code;
};

// The classes offered for a show that starts on that day, in the rule table's order: a class
// is offered when its code has a sex and a sort rule of an admitted type valid that day. A show
// under breed-club rules admits the rules of type "V" besides "S". The position in this list
// (from 1) is the class number.
QList<KlassenEintrag> SchauKlassenListe(DbConnection& db, const QDate& start, bool vdh);

// The first catalog number of a class when none was typed: 1 for the first class, a hundred per
// class before it for the others.
int ErsteKatNr(int klassenNr, int typed);
