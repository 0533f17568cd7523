#include "platform/NumberInput.h"

#include "platform/Prompter.h"

#include <QRegularExpression>

NumberInput ParseNumberInput(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {true, 0};
    // Decimal comma, with or without thousands dots in groups of three.
    static const QRegularExpression german(QStringLiteral("^(\\d+|\\d{1,3}(\\.\\d{3})+)(,\\d{1,2})?$"));
    // Decimal point, no grouping: "12.50".
    static const QRegularExpression point(QStringLiteral("^\\d+\\.\\d{1,2}$"));
    // "1.250" alone could mean either; it is refused, never guessed.
    const bool ambiguous = t.count(QLatin1Char('.')) == 1 && !t.contains(QLatin1Char(','));
    QString plain;
    if (german.match(t).hasMatch() && !ambiguous)
        plain = QString(t).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    else if (point.match(t).hasMatch())
        plain = t;
    else
        return {};
    bool ok = false;
    const double v = plain.toDouble(&ok);
    if (!ok)
        return {};
    return {true, v};
}

QString NumberInputError(const QString& text)
{
    return QStringLiteral("\"") + text.trimmed()
        + QStringLiteral("\" ist kein gültiger Betrag.\nBitte den Betrag mit höchstens zwei Nachkommastellen eingeben,\n"
                         "z.B. 12,50 oder 1.250,00.");
}

bool CheckNumberInput(const QString& text)
{
    if (ParseNumberInput(text).ok)
        return true;
    Prompter::current().message(Prompter::Kind::Warning, QStringLiteral("Achtung !"), NumberInputError(text));
    return false;
}
