#include "rules/ShowEligibility.h"

#include "data/BoundSql.h"
#include "data/DbConnection.h"
#include "data/SqlHelpers.h"
#include "platform/Prompter.h"

#include <QLocale>
#include <algorithm>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

int AgeInMonths(const QDate& whelped, const QDate& lastDay)
{
    int months = 12 * (lastDay.year() - whelped.year()) + (lastDay.month() - whelped.month());
    if (whelped.day() > lastDay.day())
        --months;
    return months;
}

QDate ReadWhelpDate(const QString& typed)
{
    QString text = typed.trimmed();
    // Month names become numbers: the German names first, whatever the system locale (its
    // "Jun" would otherwise eat the front of "Juni"), and the longest name first within a
    // language so that "März" is not read as "Mär" + "z".
    const QLocale locales[] = {QLocale(QLocale::German), QLocale()};
    for (const QLocale& l : locales) {
        QList<QPair<QString, int>> names;
        for (int m = 1; m <= 12; ++m) {
            for (const QString& name : {l.monthName(m, QLocale::LongFormat), l.monthName(m, QLocale::ShortFormat)})
                if (!name.isEmpty())
                    names.append({name, m});
        }
        std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
        for (const auto& [name, m] : names)
            text.replace(name, QStringLiteral(".%1.").arg(m, 2, 10, QLatin1Char('0')), Qt::CaseInsensitive);
    }
    // "15. 03 2019" and the like: blanks and dots between the parts become one dot.
    text.replace(QRegularExpression(QStringLiteral("[\\s.]+")), QStringLiteral("."));
    const QStringList formats = {QLocale().dateFormat(QLocale::ShortFormat), QStringLiteral("dd.MM.yyyy"), QStringLiteral("d.M.yyyy"),
                                 QStringLiteral("dd.MM.yy"), QStringLiteral("d.M.yy"), QStringLiteral("yyyy-MM-dd")};
    for (const QString& f : formats) {
        QDate d = QDate::fromString(text, f);
        if (d.isValid()) {
            // Two-digit years belong to the dogs of this and the last century.
            if (!f.contains(QLatin1String("yyyy")) && d.year() < 1950)
                d = d.addYears(100);
            return d;
        }
    }
    return QDate(1899, 12, 30);
}

namespace {

int monthsOf(const QVariant& bound)
{
    // "m15": the number after the first character; missing or unreadable is no bound.
    const QString t = bound.toString().trimmed();
    return t.size() > 1 ? t.mid(1).toInt() : 0;
}

} // namespace

AgeBounds GetKlassenAlter(DbConnection& db, const QString& admittedTypes, const QString& className, const QDate& showStart)
{
    // The admitted types are the program's own constants, never typed.
    const QString types = admittedTypes == QLatin1String("'V','S'") ? admittedTypes : QStringLiteral("'S'");
    QSqlQuery q = execBound(db,
                            QStringLiteral("select v.typ,v.klasse,v.keys,v.text,v.von,v.bis from VPLAUS v, KLASSENBEZ k where (v.typ in (") + types
                                + QStringLiteral("))"
                                                 " and v.klasse = k.vplaustext and k.klasse = ? and ((v.keys = 'mina') or (v.keys = 'maxa'))"
                                                 " and ((v.von is NULL) or (v.von <= ?)) and ((v.bis is NULL) or (v.bis >= ?))"),
                            {className, DateValue(showStart), DateValue(showStart)});
    AgeBounds b;
    while (q.next()) {
        if (q.value(2).toString().trimmed() == QLatin1String("mina"))
            b.min = monthsOf(q.value(3));
        else
            b.max = monthsOf(q.value(3));
    }
    return b;
}

QString GetMoeglicheKlassen(DbConnection& db, int age, const QString& coatFamily, QChar sex, const QDate& showStart)
{
    const QVariant d = DateValue(showStart);
    const QString bounds = QStringLiteral("(select text from vplaus where klasse = a.KLASSE and keys = 'mina' and (von is null or von <= ?) and (bis is null or bis >= ?)) as mina, "
                                          "(select text from vplaus where klasse = a.KLASSE and keys = 'maxa' and (von is null or von <= ?) and (bis is null or bis >= ?)) as maxa");
    const QString sexCodes = sex == QLatin1Char('R') ? QStringLiteral("R;M") : QStringLiteral("H;F");
    const QList<BoundSql> statements = {
        {QStringLiteral("SELECT a.KLASSE, a.TEXT, a.KEYS, ") + bounds
             + QStringLiteral(" FROM VPLAUS a where (a.KEYS ='sex' and a.TEXT = ?) and ((a.von is NULL) or (a.von <= ?))"
                              " and ((a.bis is NULL) or (a.bis >= ?))   and a.typ = 'S' order by a.klasse, a.KEYS"),
         {d, d, d, d, sexCodes, d, d}},
        {QStringLiteral("SELECT a.KLASSE, a.TEXT, a.KEYS, ") + bounds
             + QStringLiteral(" FROM VPLAUS a where a.KEYS ='sort' and a.Klasse not in (select klasse from vplaus where typ = 'S' and keys = 'sex')"
                              " and ((a.von is NULL) or (a.von <= ?)) and ((a.bis is NULL) or (a.bis >= ?)) and a.typ = 'S' order by a.klasse, a.KEYS"),
         {d, d, d, d, d, d}},
    };
    QStringList kept;
    QSet<QString> seen;
    for (const BoundSql& sql : statements) {
        QSqlQuery q = execBound(db, sql);
        while (q.next()) {
            const QString klasse = q.value(0).toString().trimmed();
            if (seen.contains(klasse))
                continue;
            seen.insert(klasse);
            if (!coatFamily.isEmpty()) {
                const bool longCoat = klasse.startsWith(QLatin1String("L-"));
                if (longCoat != (coatFamily == QLatin1String("ls")))
                    continue;
            }
            const int min = monthsOf(q.value(3));
            const int max = monthsOf(q.value(4));
            if ((min == 0 || age >= min) && (max == 0 || age <= max))
                kept << klasse;
        }
    }
    return kept.join(QStringLiteral(", "));
}

ShowClassVerdict CheckShowClass(DbConnection& db, Prompter& prompter, const ShowClassCheck& in)
{
    ShowClassVerdict v;
    const QString cls = in.className.trimmed();
    const bool maleDog = in.sexField == QStringLiteral("Rüde");
    const bool maleClass = cls.contains(QStringLiteral("Rüde"));

    // 1. Sex.
    if (maleDog != maleClass) {
        // The class name with the sex word exchanged; a name without "Hündin" keeps nothing of it.
        const qsizetype female = cls.indexOf(QStringLiteral("Hündin"));
        const QString other = maleClass ? cls.left(cls.indexOf(QStringLiteral("Rüde"))) + QStringLiteral("Hündinen")
                                        : (female >= 0 ? cls.left(female) : QString()) + QStringLiteral("Rüden");
        prompter.message(Prompter::Kind::Warning, QStringLiteral("Achtung !"),
                         QStringLiteral("Klasse und Geschlecht passen nicht zueinander.\r\nMögliche Klassen: %1").arg(other));
        v.mayBeSaved = false;
        return v;
    }

    const QString coatFamily = in.coat.isEmpty() ? QString() : in.coat.startsWith(QLatin1String("st")) ? QStringLiteral("st") : QStringLiteral("ls");
    const QChar sex = maleDog ? QLatin1Char('R') : QLatin1Char('H');
    const bool hasWhelpDate = !in.whelpText.trimmed().isEmpty();
    const int age = AgeInMonths(ReadWhelpDate(in.whelpText), in.showEnd);

    // 2. Coat: the "L-" classes take the long coats, the others the stock coat.
    if (!cls.isEmpty() && !in.coat.isEmpty()) {
        const bool longCoatClass = cls.startsWith(QLatin1String("L-"));
        const bool fits = longCoatClass ? (in.coat.startsWith(QLatin1String("ls")) || in.coat.startsWith(QLatin1String("losth")))
                                        : in.coat.startsWith(QLatin1String("st"));
        if (!fits) {
            prompter.message(Prompter::Kind::Warning, QStringLiteral("Achtung !"),
                             QStringLiteral("Klasse und Haarart stimmen nicht überein.\r\nMögliche Klassen: %1")
                                 .arg(GetMoeglicheKlassen(db, age, coatFamily, sex, in.showStart)));
            v.mayBeSaved = false;
            v.focus = ShowClassVerdict::ClassField;
            return v;
        }
    }

    // 3. Age, for a new registration or a changed class.
    if (!in.newRegistration && !in.classChanged)
        return v;
    if (!hasWhelpDate) {
        prompter.message(Prompter::Kind::Warning, QStringLiteral("Achtung !"), QStringLiteral("Der Wurftag ist nicht angegeben "));
        return v;
    }
    const AgeBounds b = GetKlassenAlter(db, in.vdh ? QStringLiteral("'V','S'") : QStringLiteral("'S'"), cls, in.showStart);
    QString question;
    if (b.min != 0 && age < b.min)
        question = QStringLiteral("Der Hund ist zu jung für diese Klasse - Soll er trotzdem gespeichert werden ?\r\nMögliche Klassen: ");
    else if (b.max != 0 && age > b.max)
        question = QStringLiteral("Der Hund ist zu alt für diese Klasse - Soll er trotzdem gespeichert werden ?\r\nMögliche Klassen: ");
    if (question.isEmpty())
        return v;
    v.focus = ShowClassVerdict::WhelpDateField;
    if (!prompter.question(Prompter::Kind::Confirmation, QStringLiteral("Achtung !"),
                           question + GetMoeglicheKlassen(db, age, coatFamily, sex, in.showStart))) {
        v.mayBeSaved = false;
        v.clearDogFields = in.newRegistration;
    }
    return v;
}
