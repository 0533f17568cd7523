#pragma once

#include "documents/DocumentControl.h"

#include <QString>
#include <functional>
#include <vector>

class Settings;

// One slot of the variable table: kind 1 text, 2 small check mark, 3 big check box.
struct TFormularVar {
    quint8 art = 0;
    quint8 bSet = 0;
    QString sVar;  // the marker: "&" + name + "&" for text, the name itself for check boxes
    QString sWert; // check box values are kept in upper case
};

// The judge-sheet dialog's side of GetMarkedDocs: the registrations selected in its grid
// (the show grid or the trial grid, as the dialog's document flags choose).
class MarkedDocsSource {
public:
    virtual ~MarkedDocsSource() = default;
    virtual int selectedCount() const = 0;
    // The trial level chosen in the dialog.
    virtual QString chosenLevel() const = 0;
    // Moves the grid to its selected row `index`, reads that registration and sets its
    // variables through SetFormular/SetFormularVar. False stops the document.
    virtual bool fillRow(int index) = 0;
};

// The fill engine: loads a template from Formulare/, replaces its markers by the variables a
// caller set, appends extra pages and list text, and hands the document to the preview or the
// printer. It knows nothing of trials or shows.
class TPrintForm {
public:
    static constexpr int MaxVars = 65535;
    // List builders append their text to TX (through WriteLn and WriteSepLn); false means the
    // user cancelled and nothing is shown.
    using ListBuilder = std::function<bool(TPrintForm&)>;

    // programDir: the folder of the program with a trailing separator; templates are in its
    // Formulare folder, the check-box pictures in it.
    explicit TPrintForm(const QString& programDir);
    ~TPrintForm();

    // The list builder of a list kind (FormularPreView's iListArt); later registrations replace
    // earlier ones.
    static void registerListBuilder(int iListArt, ListBuilder builder);
    static bool hasListBuilder(int iListArt);

    // What the preview window does with the finished document; the fill engine itself has no
    // window. show(onlyPrint): onlyPrint runs the print command directly.
    std::function<void(TPrintForm&, bool onlyPrint)> showPreview;
    // The preview type a list sets: 0 trial, 1 show.
    std::function<void(int)> setPreviewType;
    // The judge-sheet dialog, when it is open.
    MarkedDocsSource* markedDocs = nullptr;

    bool SetFormular(const QString& sFile);
    bool SetFormularVar(int art, const QString& sVar, const QString& sWert);
    void SetAddPages(int iAnzTeiln);
    void SetAddADPages(int iAnzTeiln);
    void SetAddFooter(const QString& sSecF);
    // Builds the document and shows or prints it. Returns false when nothing was shown
    // (a template or extra page could not be loaded, a list was cancelled).
    bool FormularPreView(bool bTerminSch, bool bList, bool bOnlyPrint, int iListArt, const QString& vorlage);
    // Places the variables; markers are searched from `from` on (0: the whole document).
    void SetFormularFields(int from = 0);
    bool GetMarkedDocs();
    int WriteLn(const QString& sTxt, int iStart, int iLen, int iFontSize, bool bBold);
    void WriteSepLn(int iStart, int iFontSize, int iFrameStyle, bool bBold);
    static QString RightPad(const QString& text, int count, QChar pad = QLatin1Char(' '));

    // The template file of a name: programDir + "Formulare/" + name + ".docx".
    QString templateFile(const QString& name) const;
    // Steps of FormularPreView, also used on their own.
    void SetVersionFooter();
    bool AddBewListPages(const QString& vorlage);
    bool AddADPages();
    // The version the footer of the distribution line names; the setting Version when set.
    void setProgramVersion(const QString& version) { m_version = version; }
    QString programVersion() const;
    // Settings used for the version and the page margins (default: the program's own).
    void setSettings(Settings* settings) { m_settings = settings; }
    Settings& settings() const;

    DocumentControl TX;
    int iIndx = 0;
    std::vector<TFormularVar> arr; // slots 1..MaxVars
    QString sDocFile;
    QString sSecFooterText;
    int iAddPages = 0;
    int iLastPgAnz = 0;
    int iMrkAnzTeiln = 0;
    int iAddADPages = 0;
    QString sLastTxt;
    struct {
        int nPaperSize = 0;
    } Doc;
    // 2: cm (567 twips per unit), 1: inch (1440).
    int iMeasureUnit = 2;

private:
    bool appendPage(const QString& file);
    // Places the variables in the area TX has selected, each at the first marker still
    // present at or after `from`.
    void placeVariables(int from);
    void reportUnsupported();
    void writeSecondFooter();

    QString m_programDir;
    QString m_version;
    Settings* m_settings = nullptr;
    mutable std::unique_ptr<Settings> m_ownSettings;
};

// The text of the footer line that gets the program version appended.
extern const QString kVerteilerZeile;
