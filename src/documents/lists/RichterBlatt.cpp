/*
 * Fills judge sheets, certificates, entry forms and show documents with one entry, its dog, the
 * event and the people involved. A level text maps to a template name and a family through
 * judgeTable and JudgeTemplate, and multi-section levels first ask which section to print.
 * GetActRec loads one entry row into m_rec under upper-case column names, and FillTemplate loads
 * the template and sets its numbered variables by family. The show flags switch every query
 * between the show tables and the trial tables, so they must be set before LevelList, GridRows,
 * eventStart or GetActRec. A first FillForm(true) asks the section choice and fillRow then repeats
 * FillForm(false) for each marked entry.
 */
#include "documents/lists/RichterBlatt.h"
#include "documents/lists/ListText.h"

#include "data/AdrDaten.h"
#include "data/BoundSql.h"
#include "data/DbConnection.h"
#include "rules/KatNrFormat.h"
#include "data/SqlHelpers.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Events from this begin date use the IPO sheets for SchH3 and IPO levels, and only these allow
// the FH sheet; earlier FH events get the kChanged warning.
const QDate kNewStyle(2012, 1, 1);
const QString kChanged = QStringLiteral("Das gewünschte Formular wurde nach dem Veranstaltungszeitpunkt geändert und kann nicht mehr erstellt werden.");

// One row of the level table: the level texts it covers, the sheet it loads and the family that
// decides how the sheet's variables are filled.
struct Choice {
    QStringList levels;
    QString tmpl;
    RbFamily family;
};

// The judge sheets by level text; the first matching row wins.
const QList<Choice>& judgeTable()
{
    using F = RbFamily;
    // Level texts are compared after trimming and are case-sensitive; every template named here is
    // also listed by AllRichterBlattTemplates with kind 1.
    static const QList<Choice> t = {
        {{"HGH"}, "RichterBlatt_HGH", F::Herding},
        {{"SchH1", "SchHA", "B1", "IP1"}, "RichterBlatt_SchH1", F::Working},
        {{"SchH2", "B2", "IP2"}, "RichterBlatt_SchH2", F::Working},
        {{"B3"}, "RichterBlatt_SchH3", F::Working},
        {{"APr1"}, "Richterblatt_IPO1", F::Working},
        {{"APr2"}, "Richterblatt_IPO2", F::Working},
        {{"APr3"}, "Richterblatt_IPO3", F::Working},
        {{"SPr1", "UPr1", "FPr1", "GPr1"}, "Richterblatt_IGP1", F::Working},
        {{"SPr2", "UPr2", "FPr2", "GPr2"}, "Richterblatt_IGP2", F::Working},
        {{"SPr3", "UPr3", "FPr3", "GPr3"}, "Richterblatt_IGP3", F::Working},
        {{"RH1", "RH-E"}, "RichterBlatt_RH1", F::Companion},
        {{"RH1 F", "RH-E F", "RN1F", "RUOVF"}, "Richterblatt_RH1_F", F::Companion},
        {{"RH1 L", "RUOVL"}, "Richterblatt_RH1_L", F::Companion},
        {{"RH1 MT"}, "Richterblatt_RH1_MT", F::Companion},
        {{"RH1 W", "RH-E W", "RUOVW"}, "Richterblatt_RH1_W", F::Companion},
        {{"RH1 FL", "RH-E FL", "RH1 T", "RH-E T", "RN1FL", "RN1T", "RUOVFL", "RUOVT"}, "Richterblatt_RH1_FL_T", F::Companion},
        {{"RH-MT E", "RN1MT", "RUOVMT"}, "RichterBlatt_RH_MT_E", F::RescueMT},
        {{"RH-MT A", "RNAMT", "RUOAMT"}, "RichterBlatt_RH_MT_A", F::RescueMT},
        {{"RH-MT B", "RNBMT", "RUOBMT"}, "RichterBlatt_RH_MT_B", F::RescueMT},
        {{"StP1", "StP2", "StP3"}, "RichterBlatt_StP", F::StP},
        {{"StPr1", "StPr2", "StPr3"}, "RichterBlatt_StPr", F::StP},
        {{"IPO V"}, "Richterblatt_IPOV", F::Working},
        {{"IGP-V"}, "Richterblatt_IGPV", F::Working},
        {{"RH2 T A", "RNAT", "RUOAT"}, "RichterBlatt_RH2_T_A", F::Rescue2},
        {{"RH2 T B", "RNBT", "RUOBT"}, "RichterBlatt_RH2_T_B", F::Rescue2},
        {{"RH2 FL A", "RNAFL", "RUOAFL"}, "RichterBlatt_RH2_FL_A", F::Rescue2},
        {{"RH2 FL B", "RNBFL", "RUOBFL"}, "RichterBlatt_RH2_FL_B", F::Rescue2},
        {{"RH2 F B", "RNBF", "RUOBF"}, "RichterBlatt_RH2_F_B", F::Rescue2},
        {{"RH2 F A", "RNAF", "RUOAF"}, "RichterBlatt_RH2_F_A", F::Rescue2},
        {{"RH2 W A", "RUOAW"}, "RichterBlatt_RH2_W_A", F::Rescue2},
        {{"RH2 W B", "RUOBW"}, "RichterBlatt_RH2_W_B", F::Rescue2},
        {{"RH2 W C"}, "RichterBlatt_RH2_W_C", F::Rescue2},
        {{"RH2 L A", "RUOAL"}, "RichterBlatt_RH2_L_A", F::Rescue2},
        {{"RH2 L B", "RUOBL"}, "RichterBlatt_RH2_L_B", F::Rescue2},
        {{"RH2 L C"}, "RichterBlatt_RH2_L_C", F::Rescue2},
        {{"BH", "BH-SK"}, "BH_pruefung", F::Companion},
        {{"BH-AM"}, "BH-AM_pruefung", F::Companion},
        {{"SGP1", "SPN1", "SPUO1"}, "Richterblatt_SGP1", F::Sgp},
        {{"SGP2A", "SPN2A", "SPUO2A"}, "Richterblatt_SGP2_A", F::Sgp},
        {{"SGP2B", "SPN2B", "SPUO2B"}, "Richterblatt_SGP2_B", F::Sgp},
        {{"IPO-FH", "IFH1", "IFH2", "IGP-FH", "IFH-V"}, "Richterblatt_IFH", F::Tracking},
        {{"HIT"}, "Richterblatt_HIT", F::Hit},
        {{"BgH1"}, "Richterblatt_BgH1", F::Companion},
        {{"BgH2"}, "Richterblatt_BgH2", F::Companion},
        {{"IBGH1"}, "Richterblatt_IBGH1", F::Companion},
        {{"IBGH2"}, "Richterblatt_IBGH2", F::Companion},
    };
    return t;
}

// Sheets of a section that carry no receipt stubs.
bool sectionWithoutStubs(const QString& t)
{
    // Working sheets whose name is not in this list get the stub variables, complete sheets
    // included.
    static const QStringList names = {"RichterBlatt_SchH3_A", "RichterBlatt_SchH3_B", "RichterBlatt_SchH3_C", "RichterBlatt_IPO_A_1-3",
                                      "RichterBlatt_IGP_B_1", "RichterBlatt_IGP_B_2", "RichterBlatt_IGP_B_3", "RichterBlatt_IGP_C_1",
                                      "RichterBlatt_IGP_C_2", "RichterBlatt_IGP_C_3", "RichterBlatt_IGP_B_Beiblatt", "RichterBlatt_IPO_B_Beiblatt"};
    return names.contains(t);
}

bool withTracklayer(const QString& t)
{
    // Only these two sheets print the track layer in variable 15; the other rescue sheets get it
    // empty.
    return t == QLatin1String("RichterBlatt_RH2_F_A") || t == QLatin1String("RichterBlatt_RH2_F_B");
}

QString fmtDate(const QVariant& v)
{
    // Null prints empty; any other value is read as a date in dd.MM.yyyy.
    return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
}

bool isMale(const QString& sex)
{
    // Two codes are accepted for each sex; any other code ticks neither box.
    return sex == QLatin1String("R") || sex == QLatin1String("M");
}

bool isFemale(const QString& sex)
{
    return sex == QLatin1String("H") || sex == QLatin1String("F");
}

// Points as the certificate writes them: no decimals when whole, "0" as empty.
QString points(const QVariant& v)
{
    // Example: 85 gives "85", 85.5 gives "85,50", 0 or null gives empty; text that does not
    // convert reads as 0 and so also prints empty.
    if (v.isNull())
        return {};
    const double d = v.toDouble();
    if (d == 0)
        return {};
    return d == int(d) ? QString::number(int(d)) : QString::number(d, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

QList<RbTemplate> AllRichterBlattTemplates()
{
    QList<RbTemplate> out;
    // Table sheets come first with kind 1, so their family and kind win over any later duplicate.
    for (const Choice& c : judgeTable())
        out.append({c.tmpl, c.family, 1});
    using F = RbFamily;
    out.append({"Richterblatt_FH", F::Tracking, 1});
    // For levels 1 to 3: the complete sheets are kind 1 and sections A, B and C kinds 2, 3 and 4,
    // matching the section choice; the supplement pages are kind 4, as choice 5 is stored.
    for (const char* n : {"1", "2", "3"}) {
        const QString s = QString::fromLatin1(n);
        out.append({"Richterblatt_IGP" + s, F::Working, 1});
        out.append({"Richterblatt_IPO" + s, F::Working, 1});
        out.append({"RichterBlatt_IGP_A_" + s, F::Working, 2});
        out.append({"RichterBlatt_IGP_B_" + s, F::Working, 3});
        out.append({"RichterBlatt_IGP_C_" + s, F::Working, 4});
        out.append({"RichterBlatt_IPO_B_" + s, F::Working, 3});
        out.append({"RichterBlatt_IPO_C_" + s, F::Working, 4});
    }
    out.append({"RichterBlatt_IPO_A_1-3", F::Working, 2});
    out.append({"RichterBlatt_IGP_B_Beiblatt", F::Working, 4});
    out.append({"RichterBlatt_IPO_B_Beiblatt", F::Working, 4});
    out.append({"RichterBlatt_SchH3", F::Working, 1});
    out.append({"RichterBlatt_SchH3_A", F::Working, 2});
    out.append({"RichterBlatt_SchH3_B", F::Working, 3});
    out.append({"RichterBlatt_SchH3_C", F::Working, 4});
    // The five variant sheets of the BgH3 and IBGH3 levels.
    for (int i = 1; i <= 5; ++i) {
        out.append({QStringLiteral("Richterblatt_BgH3V%1").arg(i), F::Companion, 1});
        out.append({QStringLiteral("Richterblatt_IBGH3V%1").arg(i), F::Companion, 1});
    }
    out.append({"Pruefungsbescheinigung", F::Certificate, 1});
    out.append({"Meldeschein-Prüfung", F::TrialForm, 1});
    out.append({"Meldeschein-Schau", F::ShowForm, 1});
    out.append({"Haarartbescheinigung", F::CoatType, 1});
    out.append({"Bescheinigung_jug_HF", F::YouthHandler, 1});
    out.append({"Anhangregister_Zucht_Fill", F::Appendix, 1});
    out.append({"Anhangregister_kein_Zucht_Fill", F::Appendix, 1});
    out.append({"BW-Karte", F::EvaluationCard, 1});
    // One entry per template: the table names some twice.
    QList<RbTemplate> unique;
    QStringList seen;
    // Keeps the first occurrence; for example RichterBlatt_SchH3 is in the table and added again,
    // and stays once with the table's values.
    for (const RbTemplate& t : out)
        if (!seen.contains(t.name)) {
            seen << t.name;
            unique << t;
        }
    return unique;
}

TRichterBlattFill::TRichterBlattFill(DbConnection& db, TPrintForm& form)
    : m_db(db)
    , m_form(form)
{
}

bool TRichterBlattFill::isShowDocument() const
{
    // Any of these flags makes the fill use the show tables (SCHAUMELD, SCHAU) instead of the
    // trial tables.
    return bSchauMeldeSchein || bSchauBWKarte || bSchauHaarart || bSchauJug || bShauAnhang;
}

QString TRichterBlattFill::caption() const
{
    // Checked in this order; every other flag combination, coat-type and youth-handler documents
    // included, gets the caption Meldeschein.
    if (bRichterBlatt)
        return QStringLiteral("Richterblatt");
    if (bPruefBesch)
        return QStringLiteral("Prüfungsbescheinigung");
    if (bSchauBWKarte)
        return QStringLiteral("Bewertungskarte");
    if (bShauAnhang)
        return QStringLiteral("Antrag Anhangregister");
    return QStringLiteral("Meldeschein");
}

QStringList TRichterBlattFill::LevelList() const
{
    QStringList out;
    if (isShowDocument()) {
        // Only the evaluation card offers "Alles", which GridRows treats as no filter for show
        // documents.
        if (bSchauBWKarte)
            out << QStringLiteral("Alles");
        // Only the classes of this show: another show's classes would give an empty grid.
        QSqlQuery q = execBound(m_db, QStringLiteral("select distinct KLASSE from SCHAUMELD where veranid = ? order by 1"), {iVeranst});
        while (q.next())
            out << TrimmedText(q.value(0));
        return out;
    }
    // A trial level joins prstufe and rh1art with a blank, for example RH1 with F gives "RH1 F",
    // the form judgeTable names; pairs that trim to the same text are listed once.
    QSqlQuery q = execBound(m_db, QStringLiteral("select distinct prstufe, rh1art from MELDERG where veranid = ?"), {iVeranst});
    while (q.next()) {
        const QString art = TrimmedText(q.value(1));
        const QString e = q.value(1).isNull() || art.isEmpty() ? TrimmedText(q.value(0)) : TrimmedText(q.value(0)) + QLatin1Char(' ') + art;
        if (!out.contains(e))
            out << e;
    }
    return out;
}

QList<TRichterBlattFill::GridRow> TRichterBlattFill::GridRows(const QString& level) const
{
    QList<GridRow> out;
    const bool show = isShowDocument();
    // Both queries return the same nine columns; show rows get lot number 0 and an empty type
    // through the cast, so the level is just the class.
    const QString sql = show ? QStringLiteral("select m.SMID, m.KATNR, 0, h.name, a.vnam, a.nnam, m.KLASSE, m.ANWES, cast('' as varchar(2))"
                                              " from SCHAUMELD m left join HUND h on h.lfnr = m.hundid left join ADR a on a.adnr = m.hfuehrid"
                                              " where m.veranid = ? order by m.katnr")
                             : QStringLiteral("select m.MEID, m.KATNR, m.LOSNR, h.name, a.vnam, a.nnam, m.PRSTUFE, m.ANWES, m.RH1ART"
                                              " from MELDERG m left join HUND h on h.lfnr = m.hundid left join ADR a on a.adnr = m.hfuehrid"
                                              " where m.veranid = ? order by m.katnr");
    QSqlQuery q = execBound(m_db, sql, {iVeranst});
    while (q.next()) {
        QString stufe = TrimmedText(q.value(6));
        const QString art = TrimmedText(q.value(8));
        const QString entry = art.isEmpty() ? stufe : stufe + QLatin1Char(' ') + art;
        // The filter runs here because the level text is built from two columns; it must equal the
        // trimmed level exactly.
        if (!(show && level == QLatin1String("Alles")) && entry != level.trimmed())
            continue;
        GridRow r;
        r.id = q.value(0).toInt();
        r.katNr = q.value(1).toInt();
        r.losNr = q.value(2).toInt();
        r.hund = TrimmedText(q.value(3));
        const QString vn = TrimmedText(q.value(4));
        const QString nn = TrimmedText(q.value(5));
        // Trimmed so a missing first or last name leaves no stray blank.
        r.hfuehrer = (vn + QLatin1Char(' ') + nn).trimmed();
        r.stufe = stufe;
        r.anwes = TrimmedText(q.value(7));
        out << r;
    }
    return out;
}

QList<int> TRichterBlattFill::JudgeKeys() const
{
    QList<int> out;
    // Four judge columns in the order A, B, C, additional; zero or null keys are skipped.
    QSqlQuery q = execBound(m_db, QStringLiteral("select richtera, richterb, richterc, richterzus from VERANST where veranstid = ?"), {iVeranst});
    if (q.next())
        for (int i = 0; i < 4; ++i)
            if (q.value(i).toInt() > 0)
                out << q.value(i).toInt();
    return out;
}

QStringList TRichterBlattFill::Judges() const
{
    QStringList out;
    for (int key : JudgeKeys()) {
        // Keys without a name are skipped, so positions here need not match JudgeKeys.
        const QString name = GetADRDaten(m_db, key).name;
        if (!name.isEmpty())
            out << name;
    }
    return out;
}

QDate TRichterBlattFill::eventStart() const
{
    // Reads the begin date from the show or the event table by the same flags; a missing row gives
    // an invalid date.
    const QVariant d = scalarBound(m_db, isShowDocument() ? QStringLiteral("select \"START\" from SCHAU where veranstid = ?")
                                                          : QStringLiteral("select \"START\" from VERANST where veranstid = ?"),
                                   {iVeranst});
    return d.toDate();
}

bool TRichterBlattFill::GetActRec(int iNr)
{
    // m_rec is cleared first, so a failed read leaves it empty and FillTemplate then fails;
    // iActiveMeldung is set even then.
    iActiveMeldung = iNr;
    m_rec.clear();
    // The aliases (HUNDNAME, WTAG, SZNR, RASSE, VSTART, VENDE, VERBEZ) are the names v() and
    // shortDate() read; the entry's own columns come first through m.*.
    const QString sql = isShowDocument()
        ? QStringLiteral("select m.*, h.name HUNDNAME, h.sex, h.wudt WTAG, h.abkz, h.zbnr SZNR, h.chip, h.tato, h.papa, h.mama, h.zadr, h.koer,"
                         " h.rass RASSE, v.verort, v.\"START\" VSTART, v.ende VENDE, v.ognr, v.ogname, v.veranbez VERBEZ, v.verleiter,"
                         " v.verart, v.hferfassen, v.veranstalter"
                         " from SCHAUMELD m join SCHAU v on v.veranstid = m.veranid left join HUND h on h.lfnr = m.hundid where m.smid = ?")
        : QStringLiteral("select m.*, h.name HUNDNAME, h.sex, h.wudt WTAG, h.abkz, h.zbnr SZNR, h.chip, h.tato, h.papa, h.mama, h.zadr, h.koer,"
                         " h.rass RASSE, v.verort, v.\"START\" VSTART, v.ende VENDE, v.ognr, v.ogname, v.verleiter, v.verart,"
                         " v.faehrtenl, v.veranstalter"
                         " from MELDERG m join VERANST v on v.veranstid = m.veranid left join HUND h on h.lfnr = m.hundid where m.meid = ?");
    QSqlQuery q = execBound(m_db, sql, {iNr});
    if (!q.next())
        return false;
    const QSqlRecord r = q.record();
    // Names are stored upper-case, so every lookup must use upper-case keys; a later column with
    // the same name replaces an earlier one.
    for (int i = 0; i < r.count(); ++i)
        m_rec.insert(r.fieldName(i).toUpper(), q.value(i));
    return true;
}

QString TRichterBlattFill::v(const char* column) const
{
    return TrimmedText(m_rec.value(QString::fromLatin1(column)));
}

QString TRichterBlattFill::shortDate(const char* column) const
{
    return fmtDate(m_rec.value(QString::fromLatin1(column)));
}

QString TRichterBlattFill::dates() const
{
    const QString b = shortDate("VSTART");
    const QString e = shortDate("VENDE");
    // Begin alone for a one-day event or a missing end, else "begin-end" with a plain hyphen.
    return e.isEmpty() || e == b ? b : b + QLatin1Char('-') + e;
}

QString TRichterBlattFill::leader() const
{
    // VERLEITER holds the leader's address key; the name is cut to 25 characters and trimmed
    // again.
    QSqlQuery q = execBound(m_db, QStringLiteral("select vnam, nnam from ADR where adnr = ?"), {m_rec.value(QStringLiteral("VERLEITER")).toInt()});
    if (!q.next())
        return {};
    return (TrimmedText(q.value(0)) + QLatin1Char(' ') + TrimmedText(q.value(1))).left(25).trimmed();
}

QString TRichterBlattFill::dogId() const
{
    // The chip number is preferred; the tattoo is only used when there is no chip.
    const QString chip = v("CHIP");
    return chip.isEmpty() ? v("TATO") : chip;
}

QString TRichterBlattFill::chipTato() const
{
    const QString chip = v("CHIP");
    const QString tato = v("TATO");
    if (chip.isEmpty())
        return tato;
    // Both present print as "chip, tattoo"; one missing prints the other alone.
    return tato.isEmpty() ? chip : chip + QStringLiteral(", ") + tato;
}

QString TRichterBlattFill::katLos() const
{
    const int kat = m_rec.value(QStringLiteral("KATNR")).toInt();
    const QString los = v("LOSNR");
    // Without a catalogue number the text still keeps " / " before the lot number.
    return kat ? FormatKatNr(kat) + QStringLiteral(" / ") + los : QStringLiteral(" / ") + los;
}

QString TRichterBlattFill::classJudge() const
{
    // Found as the show lists find it; a class of one sex that the show holds for both under
    // its base name is looked up by that name.
    const int show = m_rec.value(QStringLiteral("VERANID")).toInt();
    // The show's VDH flag picks which type of class row ShowClassJudge reads.
    const bool vdh
        = scalarBound(m_db, QStringLiteral("select VDH from SCHAU where VERANSTID = ?"), { show }).toInt() != 0;
    const QString klasse = v("KLASSE");
    int judge = ShowClassJudge(m_db, show, klasse, vdh);
    for (const char* suffix : {"-Rüden", "-Hündinnen", "-Hündinen"})
        if (!judge && klasse.endsWith(QString::fromUtf8(suffix)))
            judge = ShowClassJudge(m_db, show, klasse.chopped(QString::fromUtf8(suffix).size()), vdh);
    if (!judge)
        return {};
    QSqlQuery q = execBound(m_db, QStringLiteral("select vnam, nnam from ADR where adnr = ?"), { judge });
    if (!q.next())
        return {};
    return JoinBlank(TrimmedText(q.value(0)), TrimmedText(q.value(1)));
}

bool TRichterBlattFill::set(const QString& name, const QString& value)
{
    // Art 1 is used for every text variable.
    return m_form.SetFormularVar(1, name, value);
}

bool TRichterBlattFill::setBox(int art, const QString& name, bool value)
{
    // Check boxes are set as the texts TRUE or FALSE under the caller's art.
    return m_form.SetFormularVar(art, name, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

bool TRichterBlattFill::stubs()
{
    // Two stubs: each variable is set twice.
    for (int i = 0; i < 2; ++i)
        if (!set(QStringLiteral("90"), v("KATNR")) || !set(QStringLiteral("91"), v("HUNDNAME")) || !set(QStringLiteral("92"), v("SZNR"))
            || !set(QStringLiteral("93"), GetADRDaten(m_db, m_rec.value(QStringLiteral("HFUEHRID")).toInt()).name))
            return false;
    return true;
}

bool TRichterBlattFill::isSectionLevel(const QString& level)
{
    // Levels whose judge sheet comes in sections, so FillForm asks which one to print.
    static const QStringList levels = {"IGP1", "IGP2", "IGP3", "SchH3", "IP3", "IPO1", "IPO2", "IPO3"};
    return levels.contains(level);
}

bool TRichterBlattFill::isEnduranceLevel(const QString& level)
{
    // These levels have no judge sheet; FillForm hands them to showEnduranceList.
    return level == QLatin1String("AD") || level == QLatin1String("IAD") || level == QLatin1String("QZAD");
}

RbSectionQuestion TRichterBlattFill::SectionQuestion(const QString& level, const QDate& eventStart)
{
    const bool igp = level.startsWith(QLatin1String("IGP"));
    // IGP is always new style; SchH3 and IPO only from kNewStyle. Example: IPO2 before that date
    // gets the SchH3 items with four choices.
    const bool newStyle = igp || ((level == QLatin1String("SchH3") || level.startsWith(QLatin1String("IPO"))) && eventStart >= kNewStyle);
    RbSectionQuestion q;
    if (newStyle) {
        // The item order gives the choice number: complete 1, sections A to C 2 to 4, supplement
        // 5.
        q.title = level;
        q.caption = level + QStringLiteral(" - Formulare");
        q.items = {level + QStringLiteral(" komplett"), level + QStringLiteral(" - Abteilung A"), level + QStringLiteral(" - Abteilung B"),
                   level + QStringLiteral(" - Abteilung C"), level + QStringLiteral(" - Ablage")};
        return q;
    }
    const QString base = level == QLatin1String("IP3") ? QStringLiteral("IP3") : QStringLiteral("SchH3");
    q.title = base;
    q.caption = base + QStringLiteral(" - Formulare");
    q.items = {base + QStringLiteral(" komplett"), base + QStringLiteral(" - Abteilung A"), base + QStringLiteral(" - Abteilung B"),
               base + QStringLiteral(" - Abteilung C")};
    // Only the old IP3 adds a fifth item.
    if (base == QLatin1String("IP3"))
        q.items << QStringLiteral("IP3 - Ablage");
    return q;
}

QString TRichterBlattFill::JudgeTemplate(const QString& levelText, const QDate& start, int choice, RbFamily* family, int* kind, QString* warning)
{
    const QString level = levelText.trimmed();
    *family = RbFamily::None;
    *kind = 1;
    if (level == QLatin1String("RTP")) {
        *warning = QStringLiteral("Das gewünschte Formular wurde nach dem Veranstaltungszeitpunkt geändert und kann nichtmehr erstellt werden.");
        return {};
    }
    if (level == QLatin1String("WH")) {
        *warning = kChanged;
        return {};
    }
    for (const Choice& c : judgeTable())
        if (c.levels.contains(level)) {
            *family = c.family;
            return c.tmpl;
        }
    if (isSectionLevel(level)) {
        *family = RbFamily::Working;
        *kind = choice == 5 ? 4 : choice;
        const bool igp = level.startsWith(QLatin1String("IGP"));
        const bool newStyle = igp || ((level == QLatin1String("SchH3") || level.startsWith(QLatin1String("IPO"))) && start >= kNewStyle);
        // The last character is the level number, for example "2" from IGP2.
        const QString n = level.right(1);
        if (igp) {
            switch (choice) {
            case 1: return QStringLiteral("Richterblatt_IGP") + n;
            case 2: return QStringLiteral("RichterBlatt_IGP_A_") + n;
            case 3: return QStringLiteral("RichterBlatt_IGP_B_") + n;
            case 4: return QStringLiteral("RichterBlatt_IGP_C_") + n;
            case 5: return QStringLiteral("RichterBlatt_IGP_B_Beiblatt");
            }
        } else if (newStyle) {
            // A SchH3 event of the new style takes the third level's IPO sheets.
            const QString m = level == QLatin1String("SchH3") ? QStringLiteral("3") : n;
            switch (choice) {
            case 1: return QStringLiteral("Richterblatt_IPO") + m;
            case 2: return QStringLiteral("RichterBlatt_IPO_A_1-3");
            case 3: return QStringLiteral("RichterBlatt_IPO_B_") + m;
            case 4: return QStringLiteral("RichterBlatt_IPO_C_") + m;
            case 5: return QStringLiteral("RichterBlatt_IPO_B_Beiblatt");
            }
        } else {
            // Only choices 1 to 4 have a sheet here; any other choice falls through to the empty
            // result below.
            switch (choice) {
            case 1: return QStringLiteral("RichterBlatt_SchH3");
            case 2: return QStringLiteral("RichterBlatt_SchH3_A");
            case 3: return QStringLiteral("RichterBlatt_SchH3_B");
            case 4: return QStringLiteral("RichterBlatt_SchH3_C");
            }
        }
        *family = RbFamily::None;
        return {};
    }
    if (level == QLatin1String("FH1") || level == QLatin1String("FH2")) {
        if (start < kNewStyle) {
            *warning = kChanged;
            return {};
        }
        *family = RbFamily::Tracking;
        return QStringLiteral("Richterblatt_FH");
    }
    if (level.startsWith(QLatin1String("BgH3")) || level.startsWith(QLatin1String("IBGH3"))) {
        // Example: "BgH3 Variante 2" gives Richterblatt_BgH3V2; a variant outside 1 to 5 gives an
        // empty name without a warning.
        const int at = level.indexOf(QLatin1String("Variante"));
        if (at < 0) {
            *warning = QStringLiteral("Es wurde keine Variante ausgewählt!");
            return {};
        }
        const QString variant = level.mid(at + 8).trimmed();
        static const QStringList variants = {"1", "2", "3", "4", "5"};
        if (!variants.contains(variant))
            return {};
        *family = RbFamily::Companion;
        return (level.startsWith(QLatin1String("BgH3")) ? QStringLiteral("Richterblatt_BgH3V") : QStringLiteral("Richterblatt_IBGH3V")) + variant;
    }
    return {};
}

bool TRichterBlattFill::fillRow(int index)
{
    // marked holds entry keys by grid position; an index outside it or an entry that cannot be
    // read fails without filling.
    if (index < 0 || index >= marked.size() || !GetActRec(marked.at(index)))
        return false;
    // The first call of FillForm (before the engine loads the template) asked the section
    // dialog; every copy keeps that choice.
    return FillForm(false);
}

bool TRichterBlattFill::FillForm(bool bFirst)
{
    RbTemplate t;
    // The document flags are checked in this order and the first set one wins; only with none of
    // them set is the level used.
    if (bPruefBesch)
        t = {QStringLiteral("Pruefungsbescheinigung"), RbFamily::Certificate, 1};
    else if (bSchauMeldeSchein)
        t = {QStringLiteral("Meldeschein-Schau"), RbFamily::ShowForm, 1};
    else if (bMeldeSchein)
        t = {QStringLiteral("Meldeschein-Prüfung"), RbFamily::TrialForm, 1};
    else if (bSchauHaarart)
        t = {QStringLiteral("Haarartbescheinigung"), RbFamily::CoatType, 1};
    else if (bSchauJug)
        t = {QStringLiteral("Bescheinigung_jug_HF"), RbFamily::YouthHandler, 1};
    else if (bShauAnhang)
        t = {bZucht ? QStringLiteral("Anhangregister_Zucht_Fill") : QStringLiteral("Anhangregister_kein_Zucht_Fill"), RbFamily::Appendix, 1};
    else if (bSchauBWKarte)
        t = {QStringLiteral("BW-Karte"), RbFamily::EvaluationCard, 1};
    else {
        const QString level = sLevel.trimmed();
        if (isEnduranceLevel(level)) {
            // Nothing is filled: the list is shown through the callback, the document name
            // cleared, and true returned.
            if (showEnduranceList)
                showEnduranceList(sRichter);
            sActDoc.clear();
            return true;
        }
        // The section dialog is asked once; further copies keep its choice.
        if (isSectionLevel(level) && bFirst) {
            // Without a dialog callback the complete sheet (choice 1) is used; a cancelled dialog
            // (0 or less) stops the fill.
            m_choice = askSection ? askSection(SectionQuestion(level, eventStart())) : 1;
            if (m_choice <= 0)
                return false;
        }
        QString warning;
        // Levels without sections always pass choice 1.
        t.name = JudgeTemplate(level, eventStart(), isSectionLevel(level) ? m_choice : 1, &t.family, &t.kind, &warning);
        // The warning is shown only on the first call so that later copies do not repeat it.
        if (!warning.isEmpty() && message && bFirst)
            message(QStringLiteral("Achtung"), warning);
        if (t.name.isEmpty())
            return false;
    }
    return FillTemplate(t);
}

bool TRichterBlattFill::FillTemplate(const RbTemplate& t)
{
    sActDoc = t.name;
    m_family = t.family;
    m_kind = t.kind;
    // Name, family and kind are kept before loading, so sActDoc names the template even when
    // loading fails.
    if (m_rec.isEmpty() || !m_form.SetFormular(sActDoc))
        return false;
    const AdrDaten hf = GetADRDaten(m_db, m_rec.value(QStringLiteral("HFUEHRID")).toInt());
    const AdrDaten eig = GetADRDaten(m_db, m_rec.value(QStringLiteral("EIGENTID")).toInt());
    QString og = v("OGNAME");
    // The group name of the event row is used; only when it is empty is it looked up by the group
    // number.
    if (og.isEmpty() && m_rec.value(QStringLiteral("OGNR")).toInt() != 0)
        og = SearchOGbyOGNR(m_db, m_rec.value(QStringLiteral("OGNR")).toInt());
    const QString katNr = m_rec.value(QStringLiteral("KATNR")).toInt() ? FormatKatNr(m_rec.value(QStringLiteral("KATNR")).toInt()) : QString();
    const QString level = v("PRSTUFE");
    bool ok = true;
    // After the first failed variable no further ones are set, and the final result is false.
    auto S = [&](const char* name, const QString& value) {
        if (ok)
            ok = set(QString::fromLatin1(name), value);
    };
    auto Box = [&](int art, const char* name, bool value) {
        if (ok)
            ok = setBox(art, QString::fromLatin1(name), value);
    };
    // The values the sheets share, by source; each family's table below says which variable
    // takes which of them.
    const QHash<QString, QString> val = {
        {"og", og}, {"leader", leader()}, {"judge", sRichter}, {"dates", dates()}, {"start", shortDate("VSTART")},
        {"hf", hf.name}, {"hfVerb", hf.verband}, {"hfNr", hf.mitgliedsNr},
        {"eig", eig.name}, {"eigVerb", eig.verband}, {"eigNr", eig.mitgliedsNr},
        {"dog", v("HUNDNAME")}, {"katLos", katLos()}, {"katNr", katNr}, {"lot", v("LOSNR")}, {"sz", v("SZNR")}, {"id", dogId()},
        {"breed", v("RASSE")}, {"wt", shortDate("WTAG")}, {"akz", v("ABKZ")}, {"level", sLevel.trimmed()}, {"empty", QString()},
        {"place22", v("VERORT").left(22).trimmed()},
    };
    auto fields = [&](const QList<std::pair<const char*, const char*>>& table) {
        for (const auto& [name, source] : table)
            S(name, val.value(QString::fromLatin1(source)));
    };
    // Looks up a parent dog by the key in the given column; without a match all three variables
    // are set empty.
    auto parent = [&](const char* column, const char* n, const char* sz, const char* akz) {
        QSqlQuery q = execBound(m_db, QStringLiteral("select name, zbnr, abkz from HUND where lfnr = ?"), {m_rec.value(QString::fromLatin1(column))});
        const bool found = q.next();
        S(n, found ? TrimmedText(q.value(0)) : QString());
        S(sz, found ? TrimmedText(q.value(1)) : QString());
        S(akz, found ? TrimmedText(q.value(2)) : QString());
    };
    auto sexBoxes = [&](int art) {
        const QString sex = v("SEX");
        Box(art, "[1", isMale(sex));
        Box(art, "[2", isFemale(sex));
    };

    switch (m_family) {
    case RbFamily::Working: {
        // Kind 1 is the complete sheet; section sheets get an "OG: " prefix and the dog's data as
        // one line in variable 12.
        const bool complete = m_kind == 1;
        S("1", complete ? og : QStringLiteral("OG: ") + og);
        S("3", sRichter);
        S("4", dates());
        S("5", hf.name);
        S("11", v("HUNDNAME"));
        if (complete) {
            S("2", leader());
            S("6", hf.verband);
            S("7", hf.mitgliedsNr);
            static const QStringList first = {"SchH1", "IP1", "FPr1", "B1"};
            // Only first-level sheets print the handler again in variable 17.
            S("17", first.contains(level) ? hf.name : QString());
            S("8", eig.name);
            S("9", eig.verband);
            S("10", eig.mitgliedsNr);
            S("12", katLos());
            S("13", v("SZNR"));
            S("14", dogId());
            S("15", v("RASSE"));
            S("16", shortDate("WTAG"));
        } else {
            const QString wt = shortDate("WTAG");
            // Example: studbook "123", ID "X", no birth date and no ABKZ give "SZ: 123,  ID-Nr.:
            // X," after trimming, and the trailing comma is cut.
            QString line = (QStringLiteral("SZ: ") + v("SZNR") + QStringLiteral(", ") + QStringLiteral(" ID-Nr.: ") + dogId() + QStringLiteral(", ")
                            + (wt.isEmpty() ? QString() : QStringLiteral(" WT: ") + wt) + QStringLiteral("  ") + v("ABKZ"))
                               .trimmed();
            if (line.endsWith(QLatin1Char(',')))
                line.chop(1);
            S("12", line);
            S("12a", katNr);
            S("12b", v("LOSNR"));
        }
        if (ok && !sectionWithoutStubs(sActDoc))
            ok = stubs();
        break;
    }
    case RbFamily::Companion: {
        fields({{"1", "og"}, {"2", "leader"}, {"3", "judge"}, {"4", "dates"}, {"5", "hf"}, {"6", "hfVerb"}, {"7", "hfNr"}, {"8", "eig"},
                {"9", "eigVerb"}, {"10", "eigNr"}, {"11", "dog"}, {"12", "katLos"}, {"13", "sz"}, {"14", "id"}, {"17", "breed"}});
        // BH sheets take breed in 15 and birth date in 16; the others take birth date in 15 and
        // ABKZ in 16, with breed always in 17.
        const bool bh = sActDoc == QLatin1String("BH_pruefung") || sActDoc == QLatin1String("BH-AM_pruefung") || sActDoc.startsWith(QLatin1String("Richterblatt_BgH"));
        fields({{"15", bh ? "breed" : "wt"}, {"16", bh ? "wt" : "akz"}});
        // Among the companion sheets only RH1 gets the stubs.
        if (ok && sActDoc == QLatin1String("RichterBlatt_RH1"))
            ok = stubs();
        break;
    }
    case RbFamily::StP:
        fields({{"0", "level"}, {"1", "leader"}, {"2", "judge"}, {"3", "dates"}, {"4", "hf"}, {"5", "hfVerb"}, {"6", "hfNr"}, {"7", "eig"},
                {"8", "eigVerb"}, {"9", "eigNr"}, {"10", "dog"}, {"11", "katLos"}, {"12", "sz"}, {"13", "id"}, {"14", "breed"}, {"15", "wt"}});
        break;
    case RbFamily::Rescue2:
    case RbFamily::Sgp:
        // These families place the handler's member number before the association, unlike the
        // other tables.
        fields({{"0", "og"}, {"1", "leader"}, {"2", "judge"}, {"3", "dates"}, {"4", "hf"}, {"5", "hfNr"}, {"6", "hfVerb"}, {"16", "eig"},
                {"17", "eigNr"}, {"18", "eigVerb"}, {"7", "dog"}, {"8", "breed"}, {"9", "katNr"}, {"10", "sz"}, {"11", "id"}, {"12", "wt"},
                {"13", "akz"}, {"14", "lot"}});
        if (m_family == RbFamily::Rescue2)
            S("15", withTracklayer(sActDoc) ? v("FAEHRTENL") : QString());
        // Every sheet of both families except the RH2 W sheets gets the stubs.
        if (ok && !sActDoc.startsWith(QLatin1String("RichterBlatt_RH2_W_")))
            ok = stubs();
        break;
    case RbFamily::RescueMT:
        fields({{"1", "og"}, {"2", "leader"}, {"3", "judge"}, {"4", "dates"}, {"5", "hf"}, {"6", "hfVerb"}, {"7", "hfNr"}, {"8", "eig"},
                {"9", "eigVerb"}, {"10", "eigNr"}, {"11", "dog"}, {"12a", "katNr"}, {"12b", "lot"}, {"13", "sz"}, {"14", "id"},
                {"15", "breed"}, {"16", "wt"}, {"17", "akz"}});
        if (ok)
            ok = stubs();
        break;
    case RbFamily::Herding: {
        // An upper-cased VERANSTALTER of "OG" ticks box 2, any other value box 3; boxes 1 and 4
        // are always cleared.
        const bool byOg = v("VERANSTALTER").toUpper() == QLatin1String("OG");
        Box(3, "[1", false);
        Box(3, "[2", byOg);
        Box(3, "[3", !byOg);
        Box(3, "[4", false);
        fields({{"5", "place22"}, {"6", "leader"}, {"7", "judge"}, {"8", "dates"}, {"9", "hf"}, {"10", "hfNr"}, {"11", "eig"},
                {"12", "eigNr"}, {"13", "dog"}, {"14", "katLos"}, {"15", "sz"}, {"16", "id"}, {"17", "breed"}, {"18", "wt"}});
        QString beiName, beiSz;
        // The helper dog is looked up only for a positive key; otherwise 19 and 20 stay empty.
        if (m_rec.value(QStringLiteral("BEIHID")).toInt() > 0) {
            QSqlQuery q = execBound(m_db, QStringLiteral("select name, zbnr from HUND where lfnr = ?"), {m_rec.value(QStringLiteral("BEIHID"))});
            if (q.next()) {
                beiName = TrimmedText(q.value(0));
                beiSz = TrimmedText(q.value(1));
            }
        }
        S("19", beiName);
        S("20", beiSz);
        // Boxes a to u (art 2) are cleared one by one, stopping at the first failure.
        for (char c = 'a'; c <= 'u'; ++c)
            if (ok)
                ok = setBox(2, QStringLiteral("[") + QLatin1Char(c), false);
        break;
    }
    case RbFamily::Tracking:
        // Tracking prints only the begin date, not the date span, and sets 17 empty.
        fields({{"1", "og"}, {"2", "leader"}, {"3", "judge"}, {"4", "start"}, {"5", "hf"}, {"6", "hfVerb"}, {"7", "hfNr"}, {"8", "eig"},
                {"9", "eigVerb"}, {"10", "eigNr"}, {"11", "dog"}, {"12", "katLos"}, {"13", "sz"}, {"14", "id"}, {"15", "breed"},
                {"16", "wt"}, {"17", "empty"}});
        if (ok)
            ok = stubs();
        break;
    case RbFamily::Hit:
        S("5", hf.name);
        S("11", v("HUNDNAME"));
        S("14", dogId());
        S("16", shortDate("WTAG"));
        sexBoxes(3);
        Box(3, "[3", false);
        Box(3, "[4", false);
        S("8", dates());
        break;
    case RbFamily::Certificate: {
        S("7", sRichter);
        S("1", hf.name);
        S("2", hf.mitgliedsNr);
        S("3", v("HUNDNAME"));
        S("4", v("SZNR"));
        S("5", dogId());
        sexBoxes(3);
        S("8", v("VERORT") + QStringLiteral(" - ") + dates());
        S("9", level);
        // BESTAND 2 ticks box 3 and 1 ticks box 4; any other value ticks neither.
        const int bestand = m_rec.value(QStringLiteral("BESTAND")).toInt();
        Box(3, "[3", bestand == 2);
        Box(3, "[4", bestand == 1);
        const QString note = v("NOTETOT");
        // With the note DI the three section scores print as dashes.
        const bool di = note == QLatin1String("DI");
        S("11", di ? QStringLiteral("-") : points(m_rec.value(QStringLiteral("PKTA"))));
        S("12", di ? QStringLiteral("-") : points(m_rec.value(QStringLiteral("PKTB"))));
        S("13", di ? QStringLiteral("-") : points(m_rec.value(QStringLiteral("PKTC"))));
        S("15", note);
        static const QStringList noTotal = {"M", "DI", "EZ", "UZ"};
        // For the notes M, DI, EZ and UZ the total is a dash too.
        S("14", noTotal.contains(note) ? QStringLiteral("-") : points(m_rec.value(QStringLiteral("PKTTOT"))));
        const QString tsb = v("TSB");
        // The three boxes are set only for a, vh, ng or empty; any other value leaves them as the
        // template has them.
        if (tsb == QLatin1String("a") || tsb == QLatin1String("vh") || tsb == QLatin1String("ng") || tsb.isEmpty()) {
            Box(3, "[5", tsb == QLatin1String("a"));
            Box(3, "[6", tsb == QLatin1String("vh"));
            Box(3, "[7", tsb == QLatin1String("ng"));
        }
        break;
    }
    case RbFamily::TrialForm:
    case RbFamily::ShowForm: {
        const bool show = m_family == RbFamily::ShowForm;
        if (show) {
            S("1", v("KLASSE"));
            S("4", v("VERBEZ"));
            // The fee as money text: "0" empty, always two decimals after the comma.
            QString fee = v("MELDGEB").replace(QLatin1Char('.'), QLatin1Char(','));
            // Zero needs both readings to give 0, so "25,5" (0 with the comma) still counts.
            // Examples: "25" gives "25,00", "25.5" gives "25,50", "25.567" gives "25,56" by
            // cutting, "0" gives empty.
            if (fee.toDouble() == 0 && QString(fee).replace(QLatin1Char(','), QLatin1Char('.')).toDouble() == 0)
                fee.clear();
            else if (!fee.contains(QLatin1Char(',')))
                fee += QStringLiteral(",00");
            else if (fee.section(QLatin1Char(','), 1).size() == 1)
                fee += QLatin1Char('0');
            else if (fee.section(QLatin1Char(','), 1).size() > 2)
                fee = fee.left(fee.indexOf(QLatin1Char(',')) + 3);
            S("7", fee);
        } else {
            S("1", level);
            S("2", v("RASSE"));
            // The trial type is printed by its description from VERART.
            S("4", TrimmedText(scalarBound(m_db, QStringLiteral("select bez from VERART where verartid = ?"), {m_rec.value(QStringLiteral("VERART"))})));
            // The trial fee uses points(): whole amounts without decimals, others with two
            // decimals and a comma.
            S("7", points(m_rec.value(QStringLiteral("MELDGEB"))));
        }
        S("3", show ? v("KATNR") : katNr);
        S("5", og);
        S("6", dates());
        S("8", m_rec.value(QStringLiteral("BEZ")).toInt() == 1 ? QStringLiteral("Ja") : QStringLiteral("Nein"));
        S("9", v("HUNDNAME"));
        S("10", v("SZNR"));
        S("11", shortDate("WTAG"));
        const QString sex = v("SEX");
        // Any non-empty code that is not male prints as female.
        S("12", sex.isEmpty() ? QString() : isMale(sex) ? QStringLiteral("Rüde") : QStringLiteral("Hündin"));
        S("13", dogId());
        S("14", v("CHIP"));
        S("15", v("ABKZ"));
        const QString koer = v("KOER");
        // Codes 1, 2 and * count as breed-surveyed, and variable 17 prints the code itself.
        const bool gekoert = koer == QLatin1String("1") || koer == QLatin1String("2") || koer == QLatin1String("*");
        S("16", gekoert ? QStringLiteral("Ja") : QStringLiteral("Nein"));
        S("17", gekoert ? koer : QString());
        // Father into 29, 18, 19 and mother into 28, 20, 21: name, studbook number, ABKZ.
        parent("PAPA", "29", "18", "19");
        parent("MAMA", "28", "20", "21");
        auto person = [&](int key, const char* n, const char* nr, const char* adr) {
            const AdrDaten a = GetADRDaten(m_db, key);
            S(n, a.name);
            S(nr, a.mitgliedsNr);
            S(adr, a.anschrift);
        };
        person(m_rec.value(QStringLiteral("ZADR")).toInt(), "22", "23", "27");
        person(m_rec.value(QStringLiteral("EIGENTID")).toInt(), "24", "25", "26");
        person(m_rec.value(QStringLiteral("MITEIGID")).toInt(), "30", "31", "32");
        if (show) {
            person(m_rec.value(QStringLiteral("HALTERID")).toInt(), "33", "34", "47");
            // Without recorded handlers the fields stay blank on paper, not as raw markers.
            person(m_rec.value(QStringLiteral("HFERFASSEN")).toInt() == 1 ? m_rec.value(QStringLiteral("HFUEHRID")).toInt() : -1, "50", "51", "52");
        } else {
            person(m_rec.value(QStringLiteral("HFUEHRID")).toInt(), "33", "34", "47");
            auto yes = [&](const char* c) { return m_rec.value(QString::fromLatin1(c)).toInt() == 1 ? QStringLiteral("Ja") : QStringLiteral("Nein"); };
            // Unlike yes(), a value other than 1 prints empty here, not "Nein".
            S("35", m_rec.value(QStringLiteral("JUGENDL")).toInt() == 1 ? QStringLiteral("Ja") : QString());
            S("36", shortDate("LPRDAT"));
            S("37", v("LPRORT"));
            S("38", v("LPRART"));
            // Null points print empty; other values print as a whole number.
            S("39", m_rec.value(QStringLiteral("LPRPKTE")).isNull() ? QString() : QString::number(m_rec.value(QStringLiteral("LPRPKTE")).toInt()));
            S("40", v("LPRNOTE"));
            S("41", yes("LPRBEST"));
            S("42", yes("LPRBB"));
            S("43", yes("HPFLVERS"));
            S("44", v("VERSICH"));
            S("45", v("VERSNR"));
        }
        break;
    }
    case RbFamily::EvaluationCard: {
        S("1", v("KATNR"));
        S("2", v("HUNDNAME"));
        S("3", v("SZNR"));
        S("4", v("ABKZ"));
        S("5", dogId());
        S("6", shortDate("WTAG"));
        parent("PAPA", "7", "8", "9");
        parent("MAMA", "10", "11", "12");
        const AdrDaten z = GetADRDaten(m_db, m_rec.value(QStringLiteral("ZADR")).toInt());
        S("13", z.name);
        S("14", z.anschrift);
        S("15", eig.name);
        S("16", eig.anschrift);
        S("17", shortDate("VSTART"));
        S("18", v("VERORT"));
        break;
    }
    case RbFamily::CoatType:
        S("6", v("VERORT") + QStringLiteral(", den ") + shortDate("VSTART"));
        S("9", v("HUNDNAME"));
        S("10", v("SZNR"));
        S("13", chipTato());
        // The class judge is found as for the show lists, base class name included.
        S("22", classJudge());
        // Boxes 1 to 11 (art 2) are cleared.
        for (int i = 1; i <= 11; ++i)
            if (ok)
                ok = setBox(2, QStringLiteral("[%1").arg(i), false);
        break;
    case RbFamily::YouthHandler:
        S("1", shortDate("VSTART"));
        S("6", v("VERORT"));
        S("9", v("HUNDNAME"));
        S("10", v("SZNR"));
        S("13", chipTato());
        S("11", hf.name);
        S("12", hf.mitgliedsNr);
        break;
    case RbFamily::Appendix: {
        S("25", v("VERORT") + QStringLiteral(", den ") + shortDate("VSTART"));
        S("20", v("HUNDNAME"));
        S("17", v("HUNDNAME"));
        S("21", v("SZNR"));
        S("19", chipTato());
        S("22", chipTato());
        S("18", shortDate("WTAG"));
        S("23", classJudge());
        S("11", eig.name);
        S("12", eig.mitgliedsNr);
        S("13", eig.anschrift);
        S("16", eig.verband);
        // Male only when the class name contains "-Rüden"; every other class, mixed ones included,
        // ticks the female box.
        const bool male = v("KLASSE").contains(QStringLiteral("-Rüden"));
        Box(2, "[E", male);
        Box(2, "[F", !male);
        Box(2, "[A", false);
        Box(2, "[B", false);
        Box(2, "[C", false);
        // Box D is cleared only in the non-breeding template.
        if (sActDoc == QLatin1String("Anhangregister_kein_Zucht_Fill"))
            Box(2, "[D", false);
        for (const char* c : {"[G", "[H", "[I", "[J"})
            Box(2, c, false);
        break;
    }
    case RbFamily::None:
        // A loaded template without a family gets no variables and the fill fails.
        return false;
    }
    return ok;
}
