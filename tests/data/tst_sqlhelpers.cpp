/*
 * Checks the text helpers that turn typed values into SQL literals, LIKE patterns and ORDER BY
 * clauses, along with the display-field formatters, the access-time log and the script splitter.
 * Each slot calls free functions with fixed inputs and compares the results with literal expected
 * strings. Data-driven slots pair a _data function, which fills a row table, with a test function
 * that fetches the typed and expected columns for each row.
 */
#include "data/AccessTimeLog.h"
#include "data/DisplayFields.h"
#include "data/SqlHelpers.h"
#include "data/SqlScript.h"

#include <QtTest>

// QtTest runs each private slot as one test case, and a slot named X_data supplies the rows for
// slot X.
class TestSqlHelpers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Quotes inside text are doubled and the whole value is wrapped in single quotes. An
    // apostrophe, or a closing quote followed by a statement separator, therefore stays inside one
    // literal. A null QString gives the empty literal, not NULL.
    void literals()
    {
        QCOMPARE(SqlText(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
        QCOMPARE(SqlText(QString()), QStringLiteral("''"));
        QCOMPARE(SqlText(QStringLiteral("a'); drop table ADR; --")), QStringLiteral("'a''); drop table ADR; --'"));
        // Dates come out quoted as day.month.year, with two-digit day and month. An invalid date
        // gives the unquoted word NULL instead.
        QCOMPARE(SqlDate(QDate(2021, 3, 5)), QStringLiteral("'05.03.2021'"));
        QCOMPARE(SqlDate(QDate()), QStringLiteral("NULL"));
        // Times keep only hours and minutes, zero-padded and joined by a dot. So 9:05 gives
        // '09.05', and 23:59:58 gives '23.59' because the seconds are dropped, not rounded.
        QCOMPARE(SqlTime(QTime(9, 5)), QStringLiteral("'09.05'"));
        QCOMPARE(SqlTime(QTime(23, 59, 58)), QStringLiteral("'23.59'"));
    }

    // These rows fix how typed amounts become a number. Characters other than digits, dots and
    // commas are dropped (currency, letters, minus sign, quote, semicolon). Only the first comma
    // becomes a dot, an existing dot is kept, and nothing left gives 0. So '1,2,3' gives '1.2,3'.
    void numbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fee with currency") << "12,50 EUR" << "12.50";
        QTest::newRow("empty") << "" << "0";
        QTest::newRow("only letters") << "kostenlos" << "0";
        QTest::newRow("only first comma") << "1.234,5" << "1.234.5";
        QTest::newRow("two commas") << "1,2,3" << "1.2,3";
        QTest::newRow("sign dropped") << "-7" << "7";
        QTest::newRow("quote dropped") << "5'; delete from ADR" << "5";
    }
    // Runs once per row of numbers_data; the QFETCH names match the columns added there.
    void numbers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QCOMPARE(SqlNumber(typed), expected);
    }

    // Blanks around the search text are trimmed and a % is appended for a prefix search. A leading
    // * becomes % on both sides, and a trailing * is replaced rather than doubled. Quotes are
    // doubled as in SqlText but no outer quotes are added, and blank input gives an empty pattern.
    void patterns_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("prefix") << "Mül" << "Mül%";
        QTest::newRow("contains") << "*burg" << "%burg%";
        QTest::newRow("trailing star kept") << "Sch*" << "Sch%";
        QTest::newRow("trimmed") << "  Weber  " << "Weber%";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blank") << "   " << "";
        QTest::newRow("quote doubled") << "O'Brien" << "O''Brien%";
    }
    void patterns()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QCOMPARE(SqlPattern(typed), expected);
    }

    // The condition is always parenthesised so it can be joined with others. The third argument
    // wraps both the column and the quoted pattern in upper(). No search text gives an empty
    // string, which lets a caller leave the condition out.
    void likeConditions()
    {
        QCOMPARE(SqlLikeCondition(QStringLiteral("a.nnam"), QStringLiteral("Mül"), false), QStringLiteral("(a.nnam like 'Mül%')"));
        QCOMPARE(SqlLikeCondition(QStringLiteral("og.bez"), QStringLiteral("*burg"), true), QStringLiteral("(upper(og.bez) like upper('%burg%'))"));
        QVERIFY(SqlLikeCondition(QStringLiteral("a.nnam"), QString(), false).isEmpty());
    }

    // ParseGridSort reads a column name in square brackets with an optional DESC, and
    // ApplyGridSort appends it as order by. Dotted and double-quoted names pass through unchanged.
    // Text without brackets, or a bracketed part that is not a plain name, leaves the statement as
    // it was.
    void gridSort_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ascending") << "[NNAM]" << "select x from ADR order by NNAM";
        QTest::newRow("descending") << "[NNAM] DESC" << "select x from ADR order by NNAM DESC";
        QTest::newRow("alias") << "[a.ort]" << "select x from ADR order by a.ort";
        QTest::newRow("quoted alias") << "[\"Zuechter\"] DESC" << "select x from ADR order by \"Zuechter\" DESC";
        QTest::newRow("no brackets") << "NNAM" << "select x from ADR";
        QTest::newRow("not a name") << "[nnam; delete from ADR]" << "select x from ADR";
    }
    void gridSort()
    {
        QFETCH(QString, grid);
        QFETCH(QString, expected);
        QCOMPARE(ApplyGridSort(QStringLiteral("select x from ADR"), ParseGridSort(grid)), expected);
    }

    // A default-constructed QVariant is a null value, and several formatters below treat it
    // differently from an empty string.
    void displayFields()
    {
        const QVariant null;
        // Breeder: institution first, then both names, else nothing.
        QCOMPARE(Zuechter(QStringLiteral("Zwinger vom Hof  "), QStringLiteral("Anna"), QStringLiteral("Berg")), QStringLiteral("Zwinger vom Hof"));
        QCOMPARE(Zuechter(QStringLiteral("  "), QStringLiteral("Anna"), QStringLiteral("Berg")), QStringLiteral("Anna Berg"));
        QCOMPARE(Zuechter(null, QStringLiteral("Anna"), QStringLiteral("")), QString());
        // The institution text is cut to 80 characters, so 100 x's give a result of size 80.
        QCOMPARE(Zuechter(QString(100, QLatin1Char('x')), null, null).size(), 80);
        // Leader: whichever parts are there.
        QCOMPARE(VornameName(QStringLiteral("Anna"), QStringLiteral("Berg")), QStringLiteral("Anna Berg"));
        QCOMPARE(VornameName(null, QStringLiteral("Berg")), QStringLiteral("Berg"));
        // A blank surname counts as missing, so no trailing space follows the first name.
        QCOMPARE(VornameName(QStringLiteral("Anna"), QStringLiteral(" ")), QStringLiteral("Anna"));
        QCOMPARE(VornameName(null, null), QString());
        // Handler: needs a surname and a non-null first name.
        QCOMPARE(PersonName(QStringLiteral("Anna"), QStringLiteral("Berg")), QStringLiteral("Anna Berg"));
        // An empty but non-null first name still yields the separating space, while a null one
        // yields nothing at all.
        QCOMPARE(PersonName(QStringLiteral(""), QStringLiteral("Berg")), QStringLiteral(" Berg"));
        QCOMPARE(PersonName(null, QStringLiteral("Berg")), QString());
        QCOMPARE(PersonName(QStringLiteral("Anna"), QStringLiteral("")), QString());
        QCOMPARE(PersonName(QStringLiteral("Anna"), null), QString());
        // Codes.
        QCOMPARE(BestandText(2), QStringLiteral("Ja"));
        // Status 2 reads Ja and 1 reads Nein; 0 and null give empty text. Presence codes other
        // than J and N, and yes/no values other than 1 and 0, are empty too.
        QCOMPARE(BestandText(1), QStringLiteral("Nein"));
        QCOMPARE(BestandText(0), QString());
        QCOMPARE(BestandText(null), QString());
        QCOMPARE(AnwesendText(QStringLiteral("J")), QStringLiteral("Ja"));
        QCOMPARE(AnwesendText(QStringLiteral("N")), QStringLiteral("Nein"));
        QCOMPARE(AnwesendText(QStringLiteral("X")), QString());
        QCOMPARE(JaNeinText(1), QStringLiteral("Ja"));
        QCOMPARE(JaNeinText(0), QStringLiteral("Nein"));
        QCOMPARE(JaNeinText(null), QString());
        QCOMPARE(JaNeinText(3), QString());
    }

    // The log keeps only the 100 newest entries, newest first. Adding q0 to q149 leaves q149 down
    // to q50. The seconds printed are one more than the value passed, so q149, added with 149,
    // shows 150.
    void accessTimeListKeepsNewestHundred()
    {
        AccessTimeLog& log = AccessTimeLog::instance();
        // The log is one shared instance, so earlier entries are removed before counting.
        log.clear();
        for (int i = 0; i < 150; ++i)
            log.add(QStringLiteral("q%1").arg(i), i);
        QCOMPARE(log.lines().size(), 100);
        QCOMPARE(log.lines().first(), QStringLiteral("Tabellenzugriff :150 sek. - TB/Query \"q149\""));
        QCOMPARE(log.lines().last(), QStringLiteral("Tabellenzugriff :51 sek. - TB/Query \"q50\""));
    }

    // The script is cut at semicolons outside quoted text. The comment line and empty pieces are
    // dropped, the semicolon itself is removed, and a last statement without one still counts.
    // That gives four statements; the quoted semicolon in the second insert does not split it.
    void scriptSplitting()
    {
        const QString script = QStringLiteral("-- comment\ncreate table A (\n  X integer\n);\n\ninsert into A values (1);\n"
                                              "insert into A values (';');\nselect 1 from rdb$database");
        const QStringList s = SplitSqlScript(script);
        QCOMPARE(s.size(), 4);
        QCOMPARE(s.at(0), QStringLiteral("create table A (\n  X integer\n)"));
        QCOMPARE(s.at(2), QStringLiteral("insert into A values (';')"));
        QCOMPARE(s.at(3), QStringLiteral("select 1 from rdb$database"));
    }
};

// Q_OBJECT in a .cpp needs the moc file included below. The GUI-less main creates only a core
// application and runs the slots in declaration order.
QTEST_GUILESS_MAIN(TestSqlHelpers)
#include "tst_sqlhelpers.moc"
