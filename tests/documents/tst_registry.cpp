/*
 * Checks the document registry and the request it is given. Adding a second entry under a name
 * already present replaces the first. Lookup by name ignores letter case. missing() reports the
 * German label of each needed input that a request lacks, in a fixed order. Request options are
 * "key=value" strings read back by key.
 */
#include "documents/DocumentRegistry.h"

#include <QtTest>

class TestRegistry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void findsByNameAndReplaces()
    {
        // The registry is one shared instance for the whole process, so entries added here stay
        // for the rest of the run.
        DocumentRegistry& r = DocumentRegistry::instance();
        r.add({QStringLiteral("Probe_Liste"), QStringLiteral("Probe"), NeedTrial, {}});
        // Same name again with other title and needs: the test expects this definition to take the
        // place of the first, not to sit beside it.
        r.add({QStringLiteral("Probe_Liste"), QStringLiteral("Probe neu"), NeedShow, {}});
        // Looked up in lower case, so find() is expected to match names regardless of case.
        const DocumentDef* d = r.find(QStringLiteral("probe_liste"));
        QVERIFY(d);
        QCOMPARE(d->title, QStringLiteral("Probe neu"));
        QCOMPARE(d->needs, unsigned(NeedShow));
        int count = 0;
        // Counting entries named Probe_Liste across all() proves no duplicate survived the
        // replacement.
        for (const DocumentDef& each : r.all())
            count += each.name == QLatin1String("Probe_Liste");
        QCOMPARE(count, 1);
        QVERIFY(!r.find(QStringLiteral("Gibt_es_nicht")));
    }

    void missing_data()
    {
        QTest::addColumn<unsigned>("needs");
        QTest::addColumn<int>("trial");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nothing needed") << unsigned(NeedNothing) << 0 << QString() << QString() << QStringList();
        // Trial id 4 satisfies NeedTrial, and this row expects no label for NeedRegistrations
        // although no registrations are set.
        QTest::newRow("trial given") << unsigned(NeedTrial | NeedRegistrations) << 4 << QString() << QString() << QStringList();
        // A level of only blanks counts as missing; QCOMPARE on the lists also checks that the
        // trial label comes before the level label.
        QTest::newRow("trial and level missing") << unsigned(NeedTrial | NeedLevel) << 0 << QStringLiteral("  ") << QString()
                                                 << QStringList{QStringLiteral("Prüfung"), QStringLiteral("Prüfungsstufe")};
        QTest::newRow("class missing") << unsigned(NeedShow | NeedClass) << 0 << QString() << QString()
                                       << QStringList{QStringLiteral("Zuchtschau"), QStringLiteral("Klasse")};
    }
    void missing()
    {
        QFETCH(unsigned, needs);
        QFETCH(int, trial);
        QFETCH(QString, level);
        QFETCH(QString, klasse);
        QFETCH(QStringList, expected);
        // Name and title do not matter here; only the needs bits decide what missing() reports.
        DocumentDef def{QStringLiteral("X"), QStringLiteral("X"), needs, {}};
        DocumentRequest request;
        request.trialId = trial;
        request.level = level;
        request.klasse = klasse;
        QCOMPARE(DocumentRegistry::missing(def, request), expected);
    }

    void options()
    {
        DocumentRequest request;
        // Options are "key=value" strings; option() is expected to return the text after '=' for a
        // matching key and an empty QString for an absent key.
        request.options = {QStringLiteral("sort=los"), QStringLiteral("kurz=1")};
        QCOMPARE(request.option(QStringLiteral("sort")), QStringLiteral("los"));
        QCOMPARE(request.option(QStringLiteral("lang")), QString());
    }
};

QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
