/*
 * Table-driven checks of ParseDateInput, which reads day.month.year text against a given reference
 * day, and of the message DateInputError builds. Blank input counts as valid and yields an invalid
 * QDate, so callers can tell "no date" from "bad date".
 */
#include "platform/DateInput.h"

#include <QtTest>

class TestDateInput : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Two-digit years depend on the reference day 12.12.2026. "12.12.26" lands in 2026, while
    // "13.12.26", one day past it, goes to 1926, and "24.12.83" goes to 1983. Calendar checks
    // reject 31.02 and 29.02.2023, but "29.2.00" is 2000, a leap year. Only dots and a two- or
    // four-digit year are accepted.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QDate>("date");
        const QDate none;
        QTest::newRow("empty") << "" << true << none;
        QTest::newRow("blanks") << "   " << true << none;
        QTest::newRow("dd.mm.yyyy") << "05.03.2021" << true << QDate(2021, 3, 5);
        QTest::newRow("d.m.yyyy") << "5.3.2021" << true << QDate(2021, 3, 5);
        QTest::newRow("with blanks around") << " 05.03.2021 " << true << QDate(2021, 3, 5);
        QTest::newRow("d.m.yy") << "15.3.22" << true << QDate(2022, 3, 15);
        QTest::newRow("d.m.yy short") << "1.1.21" << true << QDate(2021, 1, 1);
        QTest::newRow("yy of this century") << "05.06.07" << true << QDate(2007, 6, 5);
        QTest::newRow("yy today") << "12.12.26" << true << QDate(2026, 12, 12);
        QTest::newRow("yy tomorrow is last century") << "13.12.26" << true << QDate(1926, 12, 13);
        QTest::newRow("yy last century") << "24.12.83" << true << QDate(1983, 12, 24);
        QTest::newRow("leap day") << "29.02.2024" << true << QDate(2024, 2, 29);
        QTest::newRow("leap day 00") << "29.2.00" << true << QDate(2000, 2, 29);
        QTest::newRow("no such day") << "31.02.1983" << false << none;
        QTest::newRow("no leap day") << "29.02.2023" << false << none;
        QTest::newRow("month 13") << "01.13.2020" << false << none;
        QTest::newRow("day 0") << "0.1.2020" << false << none;
        QTest::newRow("iso") << "2021-01-01" << false << none;
        QTest::newRow("three-digit year") << "1.1.021" << false << none;
        QTest::newRow("no year") << "1.1." << false << none;
        QTest::newRow("slashes") << "01/02/2020" << false << none;
        QTest::newRow("letters") << "morgen" << false << none;
        QTest::newRow("trailing text") << "01.02.2020x" << false << none;
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QDate, date);
        // A fixed reference day keeps the two-digit-year rows stable whatever the clock says.
        const DateInput r = ParseDateInput(text, QDate(2026, 12, 12));
        QCOMPARE(r.ok, ok);
        QCOMPARE(r.date, date);
    }
    void messageNamesTheText()
    {
        // The message quotes the input with its surrounding blanks trimmed.
        QVERIFY(DateInputError(QStringLiteral(" 31.02.1983 ")).startsWith(QStringLiteral("\"31.02.1983\" ist kein gültiges Datum.")));
    }
};

QTEST_MAIN(TestDateInput)
#include "tst_dateinput.moc"
