#include "documents/lists/ListText.h"

#include "documents/PrintForm.h"

#include <QFont>
#include <QFontMetrics>

QString DateSpan(const QDate& begin, const QDate& end, const QString& separator)
{
    const QString b = begin.toString(QStringLiteral("dd.MM.yyyy"));
    if (!end.isValid() || end == begin)
        return b;
    return b + separator + end.toString(QStringLiteral("dd.MM.yyyy"));
}

QString JoinBlank(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QLatin1Char(' ') + b;
}

int InputLine(TPrintForm& form)
{
    form.TX.setSelStart(form.TX.TextLength());
    return form.TX.CurrentInputPosition().value(1);
}

int TextWidth(const QString& text, int fontSize)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(fontSize);
    return QFontMetrics(font).horizontalAdvance(text);
}

QString WidthTabs(const QString& text, int fontSize, int mid, int wide)
{
    const int px = TextWidth(text, fontSize);
    if (px <= mid)
        return QStringLiteral("\t\t\t");
    if (px <= wide)
        return QStringLiteral("\t\t");
    return QStringLiteral("\t");
}

namespace {

QString missingTemplate(const QString& vorlage)
{
    return QStringLiteral("Die Vorlage \"") + vorlage + QStringLiteral("\" fehlt im Ordner Formulare.");
}

} // namespace

QString RunList(TPrintForm& form, const QString& vorlage, int listArt, std::function<bool(TPrintForm&)> builder,
                const std::function<bool(TPrintForm&)>& header)
{
    form.SetAddPages(0);
    form.SetAddFooter(QString());
    if (!form.SetFormular(vorlage))
        return missingTemplate(vorlage);
    if (header && !header(form))
        return QStringLiteral("Die Variablen der Vorlage \"") + vorlage + QStringLiteral("\" konnten nicht gesetzt werden.");
    TPrintForm::registerListBuilder(listArt, [builder](TPrintForm& f) {
        f.TX.setFontName(QStringLiteral("Arial"));
        return builder(f);
    });
    if (!form.FormularPreView(false, true, false, listArt, vorlage))
        return QStringLiteral("Die Liste wurde nicht erstellt.");
    return QString();
}

QString RunForm(TPrintForm& form, const QString& vorlage, bool bTerminSch, const std::function<bool(TPrintForm&)>& fill)
{
    form.SetAddPages(0);
    form.SetAddFooter(QString());
    if (!form.SetFormular(vorlage))
        return missingTemplate(vorlage);
    if (!fill(form))
        return QStringLiteral("Die Variablen der Vorlage \"") + vorlage + QStringLiteral("\" konnten nicht gesetzt werden.");
    if (!form.FormularPreView(bTerminSch, false, false, 0, vorlage))
        return QStringLiteral("Das Formular wurde nicht erstellt.");
    return QString();
}
