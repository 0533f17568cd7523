#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

class DbConnection;
class Prompter;

// A choice box of the results page: its entries and the selected one.
struct RatingBox {
    QStringList entries;
    int selected = -1;
    // How many entries the level's choice list put in; more means the first is a derived rating.
    int choices = 0;

    QString shown() const { return selected >= 0 && selected < entries.size() ? entries.at(selected) : QString(); }
    void clear()
    {
        entries.clear();
        selected = -1;
        choices = 0;
    }
    bool hasDerived() const { return entries.size() > choices; }
    void removeFirst();
    void insertFirst(const QString& entry);
    // Selects the first entry equal to the text (or beginning with it); false when there is none.
    bool select(const QString& text);
    bool selectStartingWith(const QString& text);
};

// The results of one trial registration while the results page works on them, and the rules
// that derive ratings, totals, the pass decision and the placing key from them. The page only
// displays it. Every rule comes from the level's rows valid at the event's start date.
class TrialScoring {
public:
    enum Section { A, B, C, Total };

    // Drop-out positions with an effect of their own.
    static constexpr int AusfallDisqualifiziert = 7;

    TrialScoring(DbConnection& db, Prompter& prompter);

    // The level shown and the event's start date.
    QString level;
    QDate date;
    // Section points as typed (FH1/FH2 keep decimals), and the total shown.
    double pkt[3] = {0, 0, 0};
    double pktTot = 0;
    RatingBox note[4]; // A, B, C, total
    // "", "nicht bestanden", "bestanden"; the page may hide it (levels without a pass box).
    RatingBox bestanden;
    bool bestandenVisible = true;
    // The TSB box's entries and the drop-out box (reason names in table order, 0 = none).
    RatingBox tsb;
    RatingBox ausfall;
    // Whether the last CalcErgebnis refused the points of its section.
    bool pointsRefused = false;
    // Keeps the rule rows read, per level and key, for the life of the object: for a run over
    // many registrations (the check before an export), not for a page where the user works.
    bool cacheRules = false;

    static QStringList tsbEntries();
    // The drop-out reasons as the box lists them (AUSF in table order, trimmed).
    static QStringList ausfallEntries(DbConnection& db);

    // Whole points: halves go to the even neighbour (94.5 -> 94, 95.5 -> 96).
    static int WholePoints(double points);

    // Ratings take whole points (95.5 is rated as 96), so that the page, the certificate and
    // the check before an export agree. The maximum is checked as typed: 100.5 is above 100.
    QString GetNote(const QString& key, double points);
    bool PunkteZuHoch(Section section, double points);
    void LoadNotenListe(Section section);
    // After the points or the rating of a section changed.
    void CalcErgebnis(Section section);
    bool CheckBestanden();
    // Why the pass conditions of the level (points, TSB, drop-out) do not hold, in German;
    // empty when they hold. The judge's own decision ("kJ") is not among them.
    QString PassRefusal();
    // After the drop-out choice changed (CheckBestanden has run).
    void AusfallChanged();
    QString MakePlatzSort() const;
    // The total rating a drop-out reason decides ("EZ", "M", "DI"); empty for none.
    static QString AusfallNote(int position);

    // The values as the results save writes them.
    QString StoredPoints(Section section) const;
    QString StoredTotal() const;
    int StoredBestand() const;
    QString StoredTsb() const;
    bool keepsDecimals() const;

private:
    // The level's pass conditions without the judge's choice.
    struct PassRules {
        bool ok = true;
        bool needsJudge = false;
        bool broken = false; // a condition with a bad number (reported)
        QString reason;
    };
    PassRules evaluatePass();
    QStringList rules(const QString& key) const;
    void attention(const QString& text) const;

    DbConnection& m_db;
    Prompter& m_prompter;
    mutable QHash<QString, QStringList> m_ruleCache;
};
