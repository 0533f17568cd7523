#include "rules/KatNrFormat.h"

#include "platform/Settings.h"

namespace {
int g_format = 0;
}

namespace KatNr {

void Initiate(const Settings& settings)
{
    bool ok = false;
    const int v = settings.value(Settings::KATFormIndx).trimmed().toInt(&ok);
    setActiveFormat(ok ? v : 0);
}


int activeFormat()
{
    return g_format;
}

void setActiveFormat(int format)
{
    g_format = format;
}

} // namespace KatNr

QString FormatKatNr(int number)
{
    return FormatKatNr(number, KatNr::activeFormat());
}

QString FormatKatNr(int number, int format)
{
    QString digits = QString::number(number);
    if (format != KatNr::LgLfdNr)
        return digits;
    while (digits.size() <= 3)
        digits.prepend(QLatin1Char('0'));
    return digits.insert(2, QLatin1Char('-'));
}

namespace {

// What ParseKatNr reads: trimmed, the first "-" and a mask's blanks taken out.
QString katNrDigits(const QString& text)
{
    QString t = text.trimmed();
    const int dash = t.indexOf(QLatin1Char('-'));
    if (dash >= 0)
        t.remove(dash, 1);
    t = t.trimmed();
    // A mask that is only partly filled leaves its blank character behind.
    t.remove(QLatin1Char('_'));
    return t;
}

} // namespace

bool IsKatNrText(const QString& text)
{
    const QString t = katNrDigits(text);
    bool ok = t.isEmpty();
    if (!ok)
        t.toInt(&ok);
    return ok;
}

QString KatNrTextError(const QString& text)
{
    return QStringLiteral("\"") + text.trimmed() + QStringLiteral("\" ist keine gültige Katalognummer.\nBitte nur Ziffern eingeben.");
}

int ParseKatNr(const QString& text)
{
    const QString t = katNrDigits(text);
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? n : 0;
}
