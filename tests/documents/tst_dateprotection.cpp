/*
 * Checks, as a data table, which form variables TerminschutzPruefungVars and TerminschutzSchauVars
 * produce, and which template TerminschutzVorlage picks or refuses. Each row of trialRules_data
 * describes a TerminschutzPruefung by kind, art, organiser, application number and flags.
 * trialRules builds the variables once per row and compares every expected name=value against
 * them; a #n suffix selects the n-th variable of that name. The other slots set judges, the
 * leader's contact and show classes directly and compare single variables through valueOf. Its
 * "<unset>" result tells a name that was never produced apart from one produced empty.
 */
#include "documents/lists/DateProtection.h"

#include <QtTest>

// The check-box and text rules of the date-protection applications, as a table.
class TestDateProtection : public QObject {
    Q_OBJECT

    // The value of the n-th variable of that name (a name set twice fills two markers).
    static QString valueOf(const QList<FormVar>& vars, const QString& name, int occurrence = 1)
    {
        // Walks the list in order and counts down only on matching names, so occurrence 2 skips
        // the first match and returns the second. An occurrence of 0 or less never reaches zero
        // through the decrement, so it always ends at "<unset>".
        for (const FormVar& v : vars)
            if (v.name == name && --occurrence == 0)
                return v.value;
        // This result never equals an expected value in the tables. So an expected "s=" passes
        // only when s was written with an empty value, not when it is missing.
        return QStringLiteral("<unset>");
    }

private Q_SLOTS:
    void trialRules_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("veranstalter");
        QTest::addColumn<QString>("antrNr");
        // Each listed flag is set to true in e.flags; a flag not listed is never inserted at all,
        // rather than set to false.
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QStringList>("expected"); // name[#occurrence]=value

        const QString p = QStringLiteral("Prüfung");
        // trialRules parses each expected entry: "[8#2=true" means the second variable named [8
        // must be "true", and "s=" means s must exist with an empty value. Here the single herding
        // art is expected to tick [6 and leave s empty.
        QTest::newRow("herding single, only [6") << QStringLiteral("Einzel-HGH") << QStringLiteral("Einzehlabnahme") << QStringLiteral("OG") << QString()
                                                 << QStringList()
                                                 << QStringList{"[6=true", "[7=false", "[8=false", "s=", "[3=true", "[4=false"};
        // An art outside the named boxes leaves [6 and [7 false and is written as text into s. [8
        // is set twice in this form, and here only its second occurrence is expected true.
        QTest::newRow("herding other kind writes it") << QStringLiteral("Leistungshüten") << QStringLiteral("Sonstige") << QStringLiteral("LG")
                                                      << QString() << QStringList{"PRDP", "PRHWT"}
                                                      << QStringList{"[6=false", "[7=false", "s=Sonstige", "[11=true", "[10=false", "[8#2=true",
                                                                     "[3=false", "[4=true"};
        // The application number is expected back unchanged in yy, next to [y true and [z false.
        QTest::newRow("herding selection") << QStringLiteral("Ausscheidungshüten") << QStringLiteral("Ausscheidung") << QStringLiteral("HV")
                                           << QStringLiteral("A17") << QStringList()
                                           << QStringList{"[8=true", "[8#2=false", "[3=false", "[4=false", "[z=false", "[y=true", "yy=A17"};
        // For the trial kind, "Sonstige" is expected to tick [D and also write the art into s.
        QTest::newRow("trial Sonstige") << p << QStringLiteral("Sonstige") << QStringLiteral("OG") << QString() << QStringList()
                                        << QStringList{"[D=true", "s=Sonstige", "[6=false", "[7=false", "[z=true", "[y=false", "yy="};
        // An art the form has no box for still ticks [D and is written verbatim into s.
        QTest::newRow("trial kind unknown to the form") << p << QStringLiteral("Jugendveranstaltung") << QStringLiteral("OG") << QString()
                                                        << QStringList() << QStringList{"[D=true", "s=Jugendveranstaltung", "[C=false"};
        // The regular art ticks [7 instead of [D and leaves s empty.
        QTest::newRow("trial regular") << p << QStringLiteral("Reguläre Veranstaltung") << QStringLiteral("OG") << QString() << QStringList()
                                       << QStringList{"[7=true", "[D=false", "s="};
        QTest::newRow("trial FCI and youth") << p << QStringLiteral("FCI - Qualifikation") << QStringLiteral("OG") << QString() << QStringList()
                                             << QStringList{"[A=true", "[C=false", "[8=false"};
        QTest::newRow("IFH 2 ticks both IFH boxes") << p << QStringLiteral("Fährtenhundprüfung") << QStringLiteral("OG") << QString()
                                                    << QStringList{"PRBH"} << QStringList{"[8=true", "[J=true", "[e=true", "[E=false"};
        // One row sets twenty flags together with application number "99". Some boxes, such as [Q
        // and [e, are still expected false, and [z differs between its two occurrences: false at
        // the first, true at the second.
        QTest::newRow("levels of the 2012 layout")
            << p << QStringLiteral("Reguläre Veranstaltung") << QStringLiteral("OG") << QStringLiteral("99")
            << QStringList{"PRSCHHA", "PRAD", "PROBBEG", "PRJUS", "PRFH", "PRIBGH", "PRJUL", "PRWH", "PRAGS", "PRSGP123", "PRIGPZTP", "PRIAD",
                           "PRIGPV", "PRIFHV", "PRIP", "PRFPR", "PRRH23", "PRAGSEN", "PROB123", "PRZAP"}
            << QStringList{"[E=true", "[G=true", "[M=true", "[O=true", "[J=true", "[l=true", "[S=true", "[N=true", "[Q=false", "[X=true",
                           "[s=true", "[b=true", "[c=true", "[d=true", "[e=false", "[f=true", "[g=true", "[h=true", "[i=true", "[j=true",
                           "[k=true", "[z=false", "[y=true", "[z#2=true"};
    }
    void trialRules()
    {
        QFETCH(QString, typ);
        QFETCH(QString, art);
        QFETCH(QString, veranstalter);
        QFETCH(QString, antrNr);
        QFETCH(QStringList, flags);
        QFETCH(QStringList, expected);
        TerminschutzPruefung e;
        // All rows share this start date, so the date-dependent layout choice is the same for
        // every row.
        e.start = QDate(2024, 5, 4);
        e.typ = typ;
        e.art = art;
        e.veranstalter = veranstalter;
        e.antrNr = antrNr;
        for (const QString& f : flags)
            e.flags[f] = true;
        // The variables are built once, and every expectation of the row is read from this same
        // list.
        const QList<FormVar> vars = TerminschutzPruefungVars(e);
        for (const QString& x : expected) {
            // The split is at the first '=': "[8#2=true" gives the name "[8#2" and the expected
            // value "true".
            const int eq = x.indexOf(QLatin1Char('='));
            QString name = x.left(eq);
            int occurrence = 1;
            if (name.contains(QLatin1Char('#'))) {
                // section(…, 1) takes the text after the first '#', so "[8#2" becomes occurrence 2
                // and name "[8".
                occurrence = name.section(QLatin1Char('#'), 1).toInt();
                name = name.section(QLatin1Char('#'), 0, 0);
            }
            // On failure the message shows the table entry and what was found, for example
            // "[6=true got false".
            QVERIFY2(valueOf(vars, name, occurrence) == x.mid(eq + 1), qPrintable(x + QStringLiteral(" got ") + valueOf(vars, name, occurrence)));
        }
    }

    void templateAndRefusal()
    {
        TerminschutzPruefung e;
        e.typ = QStringLiteral("Prüfung");
        QString why;
        // A refusal here also fills in why, through the pointer, for the check below.
        QVERIFY(TerminschutzVorlage(e, &why).isEmpty()); // no start date, no layout
        e.start = QDate(2011, 12, 31);
        // The last day of 2011 is refused with the message below, while the next day, the first of
        // 2012, already gets a template. So the cut-off lies between these two dates.
        QVERIFY(TerminschutzVorlage(e, &why).isEmpty());
        QCOMPARE(why, QStringLiteral("Das gewünschte Formular wurde nach dem Veranstaltungszeitpunkt geändert und kann nichtmehr erstellt werden."));
        e.start = QDate(2012, 1, 1);
        // A start in 2012 still maps to the layout named 2014. Only the kind decides between the
        // Pruefung and the HGH template.
        QCOMPARE(TerminschutzVorlage(e, &why), QStringLiteral("Terminschutz_Pruefung_2014"));
        e.typ = QStringLiteral("Einzel-HGH");
        QCOMPARE(TerminschutzVorlage(e, &why), QStringLiteral("Terminschutz_HGH_2014"));
    }

    void judgesAndLeader()
    {
        TerminschutzPruefung e;
        e.typ = QStringLiteral("Prüfung");
        e.richterB = QStringLiteral("Bea Berg");
        e.richterC = QStringLiteral("Carl Cord");
        e.richterZus = QStringLiteral("Zora Zell");
        // The leader is filled by position; the checks below read the third field as name (49),
        // the sixth and seventh as postal code and place (50), and the eighth and last as phone
        // and e-mail (51).
        e.leiter = {QStringLiteral("4711"), QString(), QStringLiteral("Lang"), QString(), QString(), QStringLiteral("12345"), QStringLiteral("Ort"),
                    QStringLiteral("0123"), QString(), QString(), QString(90, QLatin1Char('e'))};
        const QList<FormVar> v = TerminschutzPruefungVars(e);
        QCOMPARE(valueOf(v, QStringLiteral("14")), QStringLiteral("Bea Berg"));
        // The second judge and the additional judge share variable 15, joined by " / ".
        QCOMPARE(valueOf(v, QStringLiteral("15")), QStringLiteral("Carl Cord / Zora Zell"));
        QCOMPARE(valueOf(v, QStringLiteral("49")), QStringLiteral("Lang"));
        QCOMPARE(valueOf(v, QStringLiteral("50")), QStringLiteral("12345 Ort"));
        const QString contact = valueOf(v, QStringLiteral("51"));
        // Empty mobile and fax numbers keep their labels. "T:0123 M: F: E:" is 15 characters, plus
        // 90 e's makes 105, and the expected 89 shows the contact line is cut to that length.
        QCOMPARE(contact.size(), 89);
        QVERIFY(contact.startsWith(QStringLiteral("T:0123 M: F: E:eee")));
    }

    void showClasses()
    {
        TerminschutzSchau s;
        s.veranstalter = QStringLiteral("LG");
        s.start = QDate(2025, 5, 3);
        s.ende = QDate(2025, 5, 4);
        for (int i = 1; i <= 8; ++i)
            s.klassen << qMakePair(QStringLiteral(" K%1 ").arg(i), i == 2 ? QStringLiteral("  ") : QStringLiteral("R%1").arg(i));
        const QList<FormVar> v = TerminschutzSchauVars(s);
        // Start and end dates are joined as dd.MM.yyyy - dd.MM.yyyy.
        QCOMPARE(valueOf(v, QStringLiteral("10")), QStringLiteral("03.05.2025 - 04.05.2025"));
        QCOMPARE(valueOf(v, QStringLiteral("[4")), QStringLiteral("true"));
        QCOMPARE(valueOf(v, QStringLiteral("k1")), QStringLiteral("K1"));
        QCOMPARE(valueOf(v, QStringLiteral("k2")), QStringLiteral("K3")); // the class without a judge is skipped
        // With class 2 skipped, each later class moves up one slot, so slot 6 holds class 7. Only
        // six slots exist: class 8 is dropped and k7 is never written.
        QCOMPARE(valueOf(v, QStringLiteral("r6")), QStringLiteral("R7"));
        QCOMPARE(valueOf(v, QStringLiteral("k7")), QStringLiteral("<unset>"));
        TerminschutzSchau few;
        few.klassen << qMakePair(QStringLiteral("K1"), QStringLiteral("R1"));
        const QList<FormVar> w = TerminschutzSchauVars(few);
        // With a single class, the slots up to 6 are still written as empty strings rather than
        // left out.
        QCOMPARE(valueOf(w, QStringLiteral("r2")), QString());
        QCOMPARE(valueOf(w, QStringLiteral("k6")), QString());
    }
};

// No GUI application is needed, as only variable lists and strings are compared.
QTEST_GUILESS_MAIN(TestDateProtection)
#include "tst_dateprotection.moc"
