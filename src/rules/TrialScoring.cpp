#include "rules/TrialScoring.h"

#include "data/DbConnection.h"
#include "platform/Prompter.h"
#include "rules/RuleTable.h"

#include <QSqlQuery>
#include <cmath>

namespace {

const QStringList kSpecial = {QStringLiteral("UZ"), QStringLiteral("EZ"), QStringLiteral("DI"), QStringLiteral("--")};

QString keyOf(TrialScoring::Section s)
{
    return QString(QLatin1Char("abcg"[int(s)]));
}

// Three digits at least, zeros in front.
QString threeDigits(int n)
{
    QString s = QString::number(n);
    while (s.size() < 3)
        s.prepend(QLatin1Char('0'));
    return s;
}

} // namespace

void RatingBox::removeFirst()
{
    if (entries.isEmpty())
        return;
    entries.removeFirst();
    selected = selected == 0 ? -1 : selected > 0 ? selected - 1 : -1;
}

void RatingBox::insertFirst(const QString& entry)
{
    entries.prepend(entry);
    if (selected >= 0)
        ++selected;
}

bool RatingBox::select(const QString& text)
{
    const int i = int(entries.indexOf(text));
    if (i < 0)
        return false;
    selected = i;
    return true;
}

bool RatingBox::selectStartingWith(const QString& text)
{
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).startsWith(text)) {
            selected = i;
            return true;
        }
    }
    return false;
}

TrialScoring::TrialScoring(DbConnection& db, Prompter& prompter) : m_db(db), m_prompter(prompter)
{
    bestanden.entries = {QString(), QStringLiteral("nicht bestanden"), QStringLiteral("bestanden")};
    tsb.entries = tsbEntries();
}

QStringList TrialScoring::tsbEntries()
{
    return {QString(), QStringLiteral("a     ausgeprägt"), QStringLiteral("vh    vorhanden"), QStringLiteral("ng   nicht genügend"),
            QStringLiteral("--")};
}

QStringList TrialScoring::ausfallEntries(DbConnection& db)
{
    QStringList out;
    QSqlQuery q = db.exec(QStringLiteral("select BEZ from AUSF"));
    while (q.next())
        out << q.value(0).toString().trimmed();
    return out;
}

int TrialScoring::WholePoints(double points)
{
    return int(std::nearbyint(points)); // the default rounding mode sends halves to even
}

QStringList TrialScoring::rules(const QString& key) const
{
    if (!cacheRules)
        return RuleTexts(m_db, level, key, date);
    const QString cacheKey = level + QLatin1Char('\n') + key + QLatin1Char('\n') + date.toString(Qt::ISODate);
    auto it = m_ruleCache.constFind(cacheKey);
    if (it == m_ruleCache.constEnd())
        it = m_ruleCache.insert(cacheKey, RuleTexts(m_db, level, key, date));
    return *it;
}

void TrialScoring::attention(const QString& text) const
{
    m_prompter.message(Prompter::Kind::Warning, QStringLiteral("Achtung"), text);
}

bool TrialScoring::keepsDecimals() const
{
    return level == QLatin1String("FH1") || level == QLatin1String("FH2");
}

QString TrialScoring::GetNote(const QString& key, double points)
{
    if (level == QLatin1String("Pokal"))
        return {};
    const int whole = WholePoints(points);
    QString remembered;
    for (const QString& row : rules(key)) {
        if (row.size() < 4)
            continue;
        bool ok = false;
        const int bound = row.left(3).toInt(&ok);
        if (!ok) {
            attention(QStringLiteral("VPLAUS Fehler 001"));
            return {};
        }
        if (whole < bound)
            return remembered;
        remembered = row.mid(3);
    }
    return remembered;
}

bool TrialScoring::PunkteZuHoch(Section section, double points)
{
    const QChar letter = keyOf(section).at(0);
    for (const QString& row : rules(QStringLiteral("max"))) {
        if (row.size() < 2 || row.at(0) != letter)
            continue;
        bool ok = false;
        const int max = row.mid(1).toInt(&ok);
        if (!ok) {
            attention(QStringLiteral("VPLAUS Fehler 005"));
            return true;
        }
        return points > max;
    }
    // A section without a maximum accepts no points.
    return true;
}

void TrialScoring::LoadNotenListe(Section section)
{
    RatingBox& box = note[section];
    box.clear();
    const QStringList rows = rules(QStringLiteral("hand") + keyOf(section));
    if (!rows.isEmpty())
        box.entries << SplitCommaList(rows.at(0));
    if (level == QLatin1String("Pokal") && rows.size() > 1)
        box.entries << SplitCommaList(rows.at(1));
    box.choices = int(box.entries.size());
}

void TrialScoring::CalcErgebnis(Section section)
{
    pointsRefused = false;
    if (level.isEmpty() || section == Total)
        return;
    if (level == QLatin1String("Pokal")) {
        pktTot = WholePoints(pkt[A] + pkt[B] + pkt[C]);
        return;
    }
    RatingBox& r = note[section];
    const double p = pkt[section];
    if (!kSpecial.contains(r.shown())) {
        // Only a derived rating is replaced; a box without choices (a closed one) must not grow.
        if (r.hasDerived())
            r.removeFirst();
        if (PunkteZuHoch(section, p)) {
            attention(QStringLiteral("Maximale Punktzahl überschritten"));
            pointsRefused = true;
            return;
        }
        r.insertFirst(GetNote(keyOf(section), p));
        r.selected = 0;
    }

    RatingBox& total = note[Total];
    total.removeFirst();
    const QString shown = r.shown();
    QString t;
    const bool sectionOnly = level == QLatin1String("HGH") || level == QLatin1String("HWT") || level.contains(QLatin1String("IHT"));
    if (shown == QLatin1String("UZ") || shown == QLatin1String("EZ") || shown == QLatin1String("DI"))
        t = shown;
    else if (shown == QLatin1String("--"))
        t = QStringLiteral("M");
    if (sectionOnly) {
        pktTot = WholePoints(pkt[A]);
        if (t.isEmpty())
            t = GetNote(QStringLiteral("a"), pkt[A]);
    } else {
        const double sum = pkt[A] + pkt[B] + pkt[C];
        pktTot = keepsDecimals() ? sum : WholePoints(sum);
        if (t.isEmpty())
            t = GetNote(QStringLiteral("g"), sum);
        auto anyShows = [this](const QString& code) {
            return note[A].shown() == code || note[B].shown() == code || note[C].shown() == code;
        };
        if (t != QLatin1String("U") && anyShows(QStringLiteral("U")))
            t = QStringLiteral("M");
        for (const char* code : {"M", "UZ", "EZ", "DI"})
            if (anyShows(QString::fromLatin1(code)))
                t = QString::fromLatin1(code);
    }
    // While a drop-out reason is set it decides the total rating; points typed afterwards
    // must not turn an "EZ" into an "M".
    if (const QString dropOut = AusfallNote(ausfall.selected); !dropOut.isEmpty())
        t = dropOut;
    total.insertFirst(t);
    total.selected = 0;
    CheckBestanden();
}

TrialScoring::PassRules TrialScoring::evaluatePass()
{
    PassRules r;
    const char* const sectionName[] = {"Abt. A", "Abt. B", "Abt. C"};
    for (const QString& row : rules(QStringLiteral("best"))) {
        if (row.size() < 2)
            continue;
        const QChar letter = row.at(0);
        if (letter == QLatin1Char('k')) {
            if (row == QLatin1String("kJ"))
                r.needsJudge = true;
            continue;
        }
        double value = 0;
        QString what;
        if (letter == QLatin1Char('a') || letter == QLatin1Char('b') || letter == QLatin1Char('c')) {
            const int s = letter.unicode() - 'a';
            value = pkt[s];
            what = QLatin1String(sectionName[s]);
        } else if (letter == QLatin1Char('g')) {
            value = pkt[A] + pkt[B] + pkt[C];
            what = QStringLiteral("Die Gesamtpunktzahl");
        } else {
            continue;
        }
        bool ok = false;
        const int n = row.mid(1).toInt(&ok);
        if (!ok) {
            attention(QStringLiteral("VPLAUS Fehler 004"));
            r.broken = true;
            r.ok = false;
            return r;
        }
        if (r.ok && value < n) {
            r.ok = false;
            r.reason = what + QStringLiteral(" hat weniger als ") + QString::number(n) + QStringLiteral(" Punkte.");
        }
    }
    const QString tsbValue = tsb.shown().left(2).trimmed();
    if (r.ok && (tsbValue == QLatin1String("ng") || tsbValue.startsWith(QLatin1Char('-')))) {
        r.ok = false;
        r.reason = QStringLiteral("Der TSB ist mit \"") + tsbValue + QStringLiteral("\" bewertet.");
    }
    if (r.ok && !ausfall.shown().isEmpty()) {
        r.ok = false;
        r.reason = QStringLiteral("Ein Ausfallgrund ist gewählt.");
    }
    return r;
}

bool TrialScoring::CheckBestanden()
{
    const PassRules r = evaluatePass();
    if (r.broken)
        return false;
    const bool passed = r.ok && (!r.needsJudge || (bestandenVisible && bestanden.shown() == QLatin1String("bestanden")));
    bestanden.select(passed ? QStringLiteral("bestanden") : QStringLiteral("nicht bestanden"));
    return passed;
}

QString TrialScoring::PassRefusal()
{
    const PassRules r = evaluatePass();
    return r.broken ? QString() : r.reason;
}

void TrialScoring::AusfallChanged()
{
    RatingBox& total = note[Total];
    if (!total.entries.contains(QStringLiteral("EZ")))
        total.insertFirst(QStringLiteral("EZ"));
    if (!total.entries.contains(QStringLiteral("M")))
        total.entries.append(QStringLiteral("M"));
    if (!total.entries.contains(QStringLiteral("DI")))
        total.entries.append(QStringLiteral("DI"));
    if (ausfall.selected == 0)
        total.selected = -1;
    else if (const QString n = AusfallNote(ausfall.selected); !n.isEmpty())
        total.select(n);
    if (ausfall.selected == AusfallDisqualifiziert) {
        for (Section s : {A, B, C}) {
            pkt[s] = 0;
            note[s].selected = -1;
        }
    }
}

QString TrialScoring::AusfallNote(int position)
{
    if (position == 1 || position == 2)
        return QStringLiteral("EZ");
    if (position >= 3 && position <= 6)
        return QStringLiteral("M");
    if (position == AusfallDisqualifiziert)
        return QStringLiteral("DI");
    return {};
}

QString TrialScoring::MakePlatzSort() const
{
    // The two-decimal levels keep hundredths in each group (five digits), so that 96.5 ranks
    // above 96 and 97 above 96.5; the other levels keep the three-digit groups.
    const bool decimals = keepsDecimals();
    auto n = [decimals](double x) {
        if (!decimals)
            return threeDigits(WholePoints(x));
        return QString::number(qRound(x * 100)).rightJustified(5, QLatin1Char('0'));
    };
    QString key = n(999 - pktTot);
    if (level.contains(QLatin1String("RH")))
        key += n(999 - pkt[A]) + n(999 - pkt[B]);
    else
        key += n(999 - pkt[C]) + n(999 - pkt[B]);
    return key;
}

QString TrialScoring::StoredPoints(Section section) const
{
    const double v = section == Total ? pkt[A] + pkt[B] + pkt[C] : pkt[section];
    if (keepsDecimals())
        return QLatin1Char('\'') + QString::asprintf("%6.2f", v).replace(QLatin1Char(','), QLatin1Char('.')) + QLatin1Char('\'');
    return QString::number(WholePoints(v));
}

QString TrialScoring::StoredTotal() const
{
    return StoredPoints(Total);
}

int TrialScoring::StoredBestand() const
{
    const QString s = bestanden.shown();
    return s == QLatin1String("bestanden") ? 2 : s == QLatin1String("nicht bestanden") ? 1 : 0;
}

QString TrialScoring::StoredTsb() const
{
    return tsb.shown().left(2);
}
