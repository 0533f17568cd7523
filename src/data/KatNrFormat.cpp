#include "data/KatNrFormat.h"

#include "platform/Settings.h"

namespace {
int g_format = 0;
}

namespace KatNr {

int activeFormat()
{
    return g_format;
}

void setActiveFormat(int format)
{
    g_format = format;
}

void Initiate(const Settings& settings)
{
    bool ok = false;
    const int v = settings.value(Settings::KATFormIndx).trimmed().toInt(&ok);
    g_format = ok ? v : 0;
}

QString inputMask(int format)
{
    // Two digits of the regional group, a dash, the running number with room for a third
    // digit (10-000); blanks shown as "_".
    return format == LgLfdNr ? QStringLiteral("99-990;_") : QString();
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

int ParseKatNr(const QString& text)
{
    QString t = text.trimmed();
    const int dash = t.indexOf(QLatin1Char('-'));
    if (dash >= 0)
        t.remove(dash, 1);
    t = t.trimmed();
    // A mask that is only partly filled leaves its blank character behind.
    t.remove(QLatin1Char('_'));
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? n : 0;
}

