/*
 * Table-driven checks of ParseNumberInput for typed amounts, and of CheckNumberInput, which
 * reports a refusal through the current Prompter. Together they pin down which separator layouts
 * count as an amount and what the user is told otherwise.
 */
#include "platform/NumberInput.h"
#include "platform/Prompter.h"

#include <QtTest>

class TestNumberInput : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Comma or a single point may mark one or two decimals; dots group thousands in threes before
    // a comma or when repeated. A lone "1.250" is refused, though "1.250.000" and "1.250,00" pass.
    // Empty or blank gives 0 and ok. Negatives, three decimals, mixed order, missing digits and
    // trailing text fail, and every failure gives value 0.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("empty") << "" << true << 0.0;
        QTest::newRow("blanks") << "  " << true << 0.0;
        QTest::newRow("whole") << "12" << true << 12.0;
        QTest::newRow("comma") << "12,50" << true << 12.5;
        QTest::newRow("point") << "12.50" << true << 12.5;
        QTest::newRow("one decimal") << "12,5" << true << 12.5;
        QTest::newRow("point one decimal") << "7.5" << true << 7.5;
        QTest::newRow("thousands") << "1.250,00" << true << 1250.0;
        QTest::newRow("thousands twice") << "1.250.000" << true << 1250000.0;
        QTest::newRow("large plain") << "1250,00" << true << 1250.0;
        QTest::newRow("blanks around") << " 12,50 " << true << 12.5;
        QTest::newRow("zero") << "0,00" << true << 0.0;
        QTest::newRow("one dot before three digits") << "1.250" << false << 0.0;
        QTest::newRow("letter") << "12a" << false << 0.0;
        QTest::newRow("letters") << "abc" << false << 0.0;
        QTest::newRow("three decimals") << "12,505" << false << 0.0;
        QTest::newRow("two commas") << "1,250,00" << false << 0.0;
        QTest::newRow("comma before dot") << "1,250.00" << false << 0.0;
        QTest::newRow("group of two") << "1.25,00" << false << 0.0;
        QTest::newRow("negative") << "-12,50" << false << 0.0;
        QTest::newRow("no digits before") << ",50" << false << 0.0;
        QTest::newRow("trailing separator") << "12," << false << 0.0;
        QTest::newRow("currency") << "12,50 EUR" << false << 0.0;
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        const NumberInput r = ParseNumberInput(text);
        QCOMPARE(r.ok, ok);
        QCOMPARE(r.value, value);
    }
    void refusalIsShownAndNamesTheText()
    {
        RecordingPrompter prompter;
        // Makes the recorder the current prompter while scope lives, so CheckNumberInput's warning
        // lands in its log instead of a dialog.
        ScopedPrompter scope(&prompter);
        // An accepted amount must not prompt at all.
        QVERIFY(CheckNumberInput(QStringLiteral("12,50")));
        QVERIFY(prompter.log().isEmpty());
        // A refusal gives exactly one message, captioned "Achtung !", quoting the trimmed text.
        QVERIFY(!CheckNumberInput(QStringLiteral(" 12a ")));
        QCOMPARE(prompter.log().size(), 1);
        QCOMPARE(prompter.log().first().caption, QStringLiteral("Achtung !"));
        QVERIFY(prompter.log().first().text.startsWith(QStringLiteral("\"12a\" ist kein gültiger Betrag.")));
    }
};

QTEST_GUILESS_MAIN(TestNumberInput)
#include "tst_numberinput.moc"
