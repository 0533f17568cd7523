#include "documents/PrintForm.h"

#include "documents/PageMargins.h"
#include "platform/Prompter.h"

#include <QSet>
#include <QTextDocument>
#include "platform/Settings.h"

#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <map>

const QString kVerteilerZeile = QStringLiteral("Verteiler: 1) QZ-HG  2) OG  3) LG-Ausbw.  4) LR");

namespace {

std::map<int, TPrintForm::ListBuilder>& builders()
{
    static std::map<int, TPrintForm::ListBuilder> table;
    return table;
}

// The wait cursor for as long as a document is being built.
class WaitCursor {
public:
    WaitCursor()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            m_on = true;
        }
    }
    ~WaitCursor() { restore(); }
    void restore()
    {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
        m_on = false;
    }

private:
    bool m_on = false;
};

bool isShowList(int iListArt)
{
    return (iListArt >= 12 && iListArt <= 16) || iListArt == 21;
}

} // namespace

TPrintForm::TPrintForm(const QString& programDir) : arr(MaxVars + 1), m_programDir(programDir)
{
    if (!m_programDir.isEmpty() && !m_programDir.endsWith(QLatin1Char('/')) && !m_programDir.endsWith(QLatin1Char('\\')))
        m_programDir += QLatin1Char('/');
    // The control's language decides the unit of the page dialog and the default page.
    if (TX.Language() == 49) {
        iMeasureUnit = 2;
        TX.setPageWidth(11906);
        TX.setPageHeight(16837);
    } else {
        iMeasureUnit = 1;
        TX.setPageWidth(12240);
        TX.setPageHeight(15840);
    }
}

TPrintForm::~TPrintForm() = default;

void TPrintForm::registerListBuilder(int iListArt, ListBuilder builder)
{
    builders()[iListArt] = std::move(builder);
}

bool TPrintForm::hasListBuilder(int iListArt)
{
    return builders().count(iListArt) > 0;
}

Settings& TPrintForm::settings() const
{
    if (m_settings)
        return *m_settings;
    if (!m_ownSettings)
        m_ownSettings = std::make_unique<Settings>();
    return *m_ownSettings;
}

QString TPrintForm::programVersion() const
{
    const QString stored = settings().value(QString::fromLatin1(Settings::Version));
    if (!stored.isEmpty())
        return stored;
    return m_version.isEmpty() ? QStringLiteral(VELTO_VERSION) : m_version;
}

QString TPrintForm::templateFile(const QString& name) const
{
    return m_programDir + QStringLiteral("Formulare/") + name + QStringLiteral(".docx");
}

bool TPrintForm::SetFormular(const QString& sFile)
{
    sDocFile = templateFile(sFile);
    iIndx = 0;
    for (TFormularVar& v : arr)
        v = TFormularVar();
    if (!QFileInfo::exists(sDocFile)) {
        Prompter::current().message(Prompter::Kind::Warning, QStringLiteral("Achtung"),
                                    QStringLiteral("Achtung - ") + sDocFile + QStringLiteral(" nicht gefunden"));
        return false;
    }
    return true;
}

bool TPrintForm::SetFormularVar(int art, const QString& sVar, const QString& sWert)
{
    if (iIndx >= MaxVars) {
        Prompter::current().message(Prompter::Kind::Warning, QStringLiteral("Achtung"),
                                    QStringLiteral("Achtung - maximale Anzahl der Formularvariablen überschritten!"));
        return false;
    }
    TFormularVar& v = arr[++iIndx];
    v.art = quint8(art);
    v.bSet = 0;
    if (art == 1) {
        v.sVar = QLatin1Char('&') + sVar + QLatin1Char('&');
        v.sWert = sWert;
    } else {
        v.sVar = sVar;
        v.sWert = sWert.toUpper();
    }
    return true;
}

void TPrintForm::SetAddPages(int iAnzTeiln)
{
    iAddPages = iAnzTeiln / 9;
    iLastPgAnz = iAnzTeiln % 9;
}

void TPrintForm::SetAddADPages(int iAnzTeiln)
{
    iMrkAnzTeiln = iAnzTeiln;
    if (iAnzTeiln <= 8) {
        iAddADPages = 0;
        return;
    }
    int rest = iAnzTeiln - 8;
    int times = 0;
    while (rest > 7) {
        rest -= 8;
        ++times;
    }
    iAddADPages = 1 + times;
}

void TPrintForm::SetAddFooter(const QString& sSecF)
{
    sSecFooterText = sSecF;
}

void TPrintForm::SetVersionFooter()
{
    TX.HeaderFooterSelect(DocumentControl::AreaFirstFooter);
    if (TX.Text() == kVerteilerZeile) {
        TX.setSelStart(TX.TextLength());
        TX.setAlignment(0);
        TX.setSelText(QString(100, QLatin1Char(' ')) + QStringLiteral("VELTO Version ") + programVersion());
    }
    TX.HeaderFooterSelect(DocumentControl::AreaMainText);
}

void TPrintForm::reportUnsupported()
{
    // Once per template and run: a club sees it before printing, but not at every document.
    static QSet<QString> reported;
    const QStringList what = TX.unsupported();
    if (what.isEmpty() || reported.contains(sDocFile))
        return;
    reported.insert(sDocFile);
    Prompter::current().message(Prompter::Kind::Information, QStringLiteral("Hinweis"),
                                QStringLiteral("Die Vorlage ") + sDocFile + QStringLiteral(" enthält, was Velto nicht darstellt:\n- ")
                                    + what.join(QStringLiteral("\n- ")));
}

bool TPrintForm::appendPage(const QString& file)
{
    TX.setSelStart(TX.TextLength());
    TX.setSelText(QStringLiteral("\f"));
    TX.setSelStart(TX.TextLength());
    return TX.Load(file, 0, DocumentControl::FormatWord, true) != 0;
}

void TPrintForm::writeSecondFooter()
{
    // The footer of the appended pages gets the text after what the template has there; an
    // empty text changes nothing.
    if (sSecFooterText.isEmpty())
        return;
    TX.HeaderFooterSelect(DocumentControl::AreaFooter);
    TX.setSelStart(TX.TextLength());
    TX.setAlignment(0);
    TX.setSelText(sSecFooterText);
    TX.HeaderFooterSelect(DocumentControl::AreaMainText);
}

bool TPrintForm::AddBewListPages(const QString& vorlage)
{
    if (iAddPages <= 0 && iLastPgAnz <= 0)
        return true;
    const QString base = m_programDir + QStringLiteral("Formulare/BEWLIST_") + vorlage + QStringLiteral("_Teiln");
    for (int i = 0; i < iAddPages; ++i)
        if (!appendPage(base + QStringLiteral("9.docx")))
            return false;
    if (iLastPgAnz > 0 && !appendPage(base + QString::number(iLastPgAnz) + QStringLiteral(".docx")))
        return false;
    writeSecondFooter();
    return true;
}

bool TPrintForm::AddADPages()
{
    if (iMrkAnzTeiln <= 7)
        return true;
    const QString base = m_programDir + QStringLiteral("Formulare/Ausdauerpruefung_Teiln");
    iMrkAnzTeiln -= 8;
    bool lastBelow8 = false;
    while (iAddADPages > 0) {
        const int before = iMrkAnzTeiln;
        const int k = std::min(iMrkAnzTeiln, 8);
        if (!appendPage(base + QString::number(k) + QStringLiteral("_O.docx")))
            return false;
        --iAddADPages;
        iMrkAnzTeiln -= k;
        if (before < 9)
            lastBelow8 = before < 8;
    }
    if (!lastBelow8 && !appendPage(base + QString::number(iMrkAnzTeiln) + QStringLiteral("_O.docx")))
        return false;
    iMrkAnzTeiln = 0;
    writeSecondFooter();
    return true;
}

void TPrintForm::SetFormularFields(int from)
{
    placeVariables(from);
    // A marker in a header or footer would print as it stands: it is filled as well, in each
    // area that has it (the main text is searched first, so a variable keeps its place there).
    bool anyArea = false;
    for (const Docx::Area a : {Docx::Area::HeaderDefault, Docx::Area::HeaderFirst, Docx::Area::FooterDefault, Docx::Area::FooterFirst}) {
        const QTextDocument* area = TX.docx().area(a);
        anyArea |= area && (area->toRawText().contains(QLatin1Char('&')) || area->toRawText().contains(QLatin1Char('[')));
    }
    if (!anyArea)
        return;
    const int selStart = TX.SelStart();
    for (const int code : {DocumentControl::AreaHeader, DocumentControl::AreaFirstHeader, DocumentControl::AreaFooter, DocumentControl::AreaFirstFooter}) {
        TX.HeaderFooterSelect(code);
        placeVariables(0);
    }
    TX.HeaderFooterSelect(DocumentControl::AreaMainText);
    TX.setSelStart(selStart);
}

void TPrintForm::placeVariables(int from)
{
    const QString unchecked = m_programDir + QStringLiteral("UnChecked.jpg");
    const QString checkedBig = m_programDir + QStringLiteral("Checked_Big.jpg");
    const QString uncheckedBig = m_programDir + QStringLiteral("UnChecked_Big.jpg");
    // The markers are looked for in a copy of the text kept in step with the document: asking
    // the document for each of a long list's thousands of markers searched it from its start
    // every time. Found as Find finds them: the first at or after from, a no-break space
    // counting as a space, the values filled in before taking part.
    const auto searchable = [](QString text) { return text.replace(QChar::Nbsp, QLatin1Char(' ')); };
    QString text = searchable(TX.RawText());
    for (int i = 1; i <= iIndx; ++i) {
        TFormularVar& v = arr[i];
        if (v.sVar.isEmpty())
            continue;
        const int p = int(text.indexOf(v.sVar, std::max(0, from)));
        if (p < 0)
            continue;
        const int lengthBefore = TX.TextLength();
        TX.Select(p, int(v.sVar.size()));
        v.bSet = 1;
        TX.FieldInsert(QString::number(i));
        switch (v.art) {
        case 1:
            TX.setFieldText(v.sWert);
            break;
        case 2:
            TX.setFieldText(v.sWert == QLatin1String("TRUE") ? QStringLiteral(" X") : QString());
            if (v.sWert == QLatin1String("FALSE"))
                TX.ImageInsertAsChar(unchecked, p, 100, 100);
            break;
        case 3:
            TX.setFieldText(QString());
            TX.ImageInsertAsChar(v.sWert == QLatin1String("TRUE") ? checkedBig : uncheckedBig, p, 100, 100);
            break;
        default:
            break;
        }
        // What took the marker's place, as the document holds it now.
        const int filled = int(v.sVar.size()) + TX.TextLength() - lengthBefore;
        text.replace(p, v.sVar.size(), searchable(TX.RawText(p, filled)));
    }
}

bool TPrintForm::GetMarkedDocs()
{
    if (!markedDocs)
        return false;
    const int n = markedDocs->selectedCount();
    int copyStart = 0;
    for (int row = 0; row < n; ++row) {
        if (!markedDocs->fillRow(row))
            return false;
        // Each copy's markers are looked for in that copy only, so that a marker one
        // registration left unset is never filled with the next registration's value.
        SetFormularFields(copyStart);
        if (row < n - 1) {
            // Each copy is a section of its own, as the template is: its first page shows the
            // template's first-page footer (the distribution line) as the first copy's does.
            TX.newSection(TX.docx().page);
            copyStart = TX.TextLength();
            TX.setSelStart(copyStart);
            if (!TX.Load(sDocFile, 0, DocumentControl::FormatWord, true))
                return false;
        }
    }
    return true;
}

bool TPrintForm::FormularPreView(bool bTerminSch, bool bList, bool bOnlyPrint, int iListArt, const QString& vorlage)
{
    WaitCursor wait;
    if (!TX.Load(sDocFile, 0, DocumentControl::FormatWord, false)) {
        // A club's own template that we refuse must say why, or the club looks for the fault
        // in its data.
        wait.restore();
        Prompter::current().message(Prompter::Kind::Warning, QStringLiteral("Achtung"),
                                    QStringLiteral("Achtung - ") + sDocFile + QStringLiteral(" kann nicht geladen werden:\n") + TX.lastError());
        return false;
    }
    reportUnsupported();
    const int attrs[6] = {TX.LoadSaveAttribute(0), TX.LoadSaveAttribute(1), TX.LoadSaveAttribute(2),
                          TX.LoadSaveAttribute(3), TX.LoadSaveAttribute(4), TX.LoadSaveAttribute(5)};
    if (attrs[0] > 0) TX.setPageWidth(attrs[0]);
    if (attrs[1] > 0) TX.setPageHeight(attrs[1]);
    if (attrs[2] > 0) TX.setPageMarginL(attrs[2]);
    if (attrs[3] > 0) TX.setPageMarginT(attrs[3]);
    if (attrs[4] > 0) TX.setPageMarginR(attrs[4]);
    if (attrs[5] > 0) TX.setPageMarginB(attrs[5]);
    TX.setSelStart(0);
    // The margins chosen in the page dialog override those of the template.
    PageMargins::applyStored(TX, settings(), iMeasureUnit == 2 ? PageMargins::Cm : PageMargins::Inch);

    SetVersionFooter();
    if (!AddBewListPages(vorlage))
        return false;
    if (!AddADPages())
        return false;

    bool marked = false;
    if (!bTerminSch && !bList && markedDocs && markedDocs->selectedCount() > 0) {
        const QString level = markedDocs->chosenLevel();
        marked = level != QLatin1String("AD") && level != QLatin1String("QZAD") && level != QLatin1String("IAD");
    }
    if (marked) {
        if (!GetMarkedDocs())
            return false;
    } else {
        SetFormularFields();
    }
    wait.restore();

    if (bList) {
        if (setPreviewType)
            setPreviewType(isShowList(iListArt) ? 1 : 0);
        const auto it = builders().find(iListArt);
        if (it != builders().end()) {
            TX.setSelStart(TX.TextLength());
            if (!it->second(*this))
                return false;
        }
    }
    TX.Refresh();
    TX.DropEmptyLastPage();
    if (showPreview)
        showPreview(*this, bOnlyPrint);
    return true;
}

int TPrintForm::WriteLn(const QString& sTxt, int iStart, int iLen, int iFontSize, bool bBold)
{
    TX.setFormatSelection(true);
    TX.setFontSize(iFontSize);
    TX.setFontBold(0);
    sLastTxt = sTxt;
    int boldFrom = 0;
    int boldLen = 0;
    if (iStart != -1 && iLen != -1 && bBold) {
        boldFrom = iStart - 1;
        boldLen = iLen;
    }
    return TX.appendText(sTxt + QStringLiteral("\r\n"), iFontSize, boldFrom, boldLen);
}

void TPrintForm::WriteSepLn(int iStart, int iFontSize, int iFrameStyle, bool bBold)
{
    Q_UNUSED(iFontSize);
    TX.setFontSize(bBold ? 2 : 1);
    TX.setSelStart(iStart);
    // The line keeps its text and formats; it gets the rule.
    TX.setFrameStyle(iFrameStyle);
    WriteLn(QString(), -1, -1, 1, false);
}

QString TPrintForm::RightPad(const QString& text, int count, QChar pad)
{
    if (text.size() >= count)
        return text;
    return text + QString(count - text.size(), pad);
}
