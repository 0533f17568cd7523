#pragma once

#include <QMainWindow>
#include <QUrl>
#include <functional>
#include <memory>

class EventArea;
class QLabel;
class QStackedLayout;
class QStackedWidget;
class QTimer;
class QToolButton;
class Settings;
class TStatisticsForm;
class TTipsForm;
class TUeberVeltoDLG;
class TAdrBearbForm;
class THundeBearbForm;
class VersionCheck;
struct ListHost;
class TPrintForm;
class TfrmPrintPreview;

// The frame around all work: a column of area buttons on the left, the active area's window or
// frame in the work space (a picture while none is active), the status bar with short
// announcements, and the menus for the basic settings and help.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // Area numbers as the record-count announcements use them (Formulare has no count).
    enum Area { NoArea = 0, AreaPruefung = 1, AreaSchau = 2, AreaHunde = 3, AreaAdressen = 4, AreaDienste = 5, AreaFormulare = 6 };
    using FrameFactory = std::function<QWidget*(QWidget* parent)>;

    TMainForm(Settings& settings, bool reducedDatabase, QWidget* parent = nullptr);
    ~TMainForm() override;

    // The one-time work of the first activation (schema upgrade, version registration,
    // catalog-number format). Runs again at the next activation when the upgrade failed.
    // Returns false when the program must end.
    bool FirstActivate();
    bool firstActivationPending() const { return m_firstActivationPending; }

    // Services for the areas.
    void ThreeSecAnnouncement(const QString& text);
    void ShowAnzRecsInStatusBar(int area, int count);
    void ClearStatusBar();
    void SetPruefung(bool active, int page);
    void SetSchau(bool active, int page);
    bool PruefVorh(bool bMitMeldung, bool bTeilnCheck);
    bool SchauVorh(bool bMitMeldung, bool bTeilnCheck);

    // The area buttons.
    void PruefungBtnClick();
    void SchauBtnClick();
    void HundeBtnClick();
    void AdressBtnClick();
    void ListenBtnClick();
    void DienstprgBtnClick();
    Area activeArea() const { return m_active; }
    bool isButtonActive(Area area) const;
    QToolButton* button(Area area) const;
    bool pictureShown() const;
    // The frame of an area once it was opened (null before).
    QWidget* frame(Area area) const;

    // Later parts plug in their windows and frames here.
    void setPruefArea(EventArea* area);
    void setSchauArea(EventArea* area);
    void setFrameFactory(Area area, FrameFactory factory);
    void setVersionCheck(VersionCheck* check) { m_versionCheck = check; }
    // How files and pages are opened (tests record instead of opening).
    void setUrlOpener(std::function<bool(const QUrl&)> opener) { m_openUrl = std::move(opener); }

    // Menu entries.
    void AnleitungClick();
    void OnlineClick();
    void TippsClick();
    void UeberClick();
    void KatalogFormatClick();
    void PruefungsstufenClick();
    void EigeneOGClick();
    // Ctrl+Alt+I.
    void ToggleStatistics();

    void ShowToolTips();
    TTipsForm* tipsForm();
    TStatisticsForm* statisticsForm();
    // The About dialog filled with the current facts (not shown).
    TUeberVeltoDLG* aboutDialog();
    // What the document panels need: the fill engine, the preview and the checks of this
    // window; made on first use and shared by the area "Formulare" and the documents windows.
    ListHost& listHost();
    // The expert-knowledge registration list of the trial window, for its panel button; kept
    // until the panels are built (building them at start would cost the start).
    void setSachkundeHandler(std::function<void()> handler);
    // The documents window of the trial or show window ("Unterlagen"), shown modally.
    void UnterlagenClick(Area area);
    // A list the trial window's own dialogs show for an event, in the same preview as the
    // panels' documents.
    bool ShowTrialDocument(const QString& document, int veranst);
    // The address editor, made once and reused by every screen.
    TAdrBearbForm* adrBearbForm();
    // The dog editor, likewise.
    THundeBearbForm* hundeBearbForm();

    QString statusText() const;
    void setStatusText(const QString& text);
    bool announcementRunning() const;
    // Brings the window to the front (a second copy of the program asked for it).
    void bringToFront();

    static QString closingQuestion();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QToolButton* makeAreaButton(const QString& text, const QString& icon, const QString& name, const QString& tip);
    void setButtonActive(Area area, bool active);
    bool checkLeave(Area target);
    void setEventArea(Area area, bool active, int page);
    void switchFrameArea(Area area);
    void showPicture(bool picture);
    EventArea* eventArea(Area area) const;
    void openArea(EventArea* area, Area which, const QString& message);

    Settings& m_settings;
    bool m_reduced;
    QToolButton* m_buttons[7] = {};
    QStackedWidget* m_center = nullptr;
    QWidget* m_picPanel = nullptr;
    QWidget* m_paWorkflow = nullptr;
    QWidget* m_workScroll = nullptr;
    QStackedLayout* m_workLayout = nullptr;
    QLabel* m_status = nullptr;
    QTimer* m_timer2 = nullptr;
    Area m_active = NoArea;
    EventArea* m_pruef = nullptr;
    EventArea* m_schau = nullptr;
    EventArea* m_defaultPruef = nullptr;
    EventArea* m_defaultSchau = nullptr;
    FrameFactory m_factories[7];
    QWidget* m_frames[7] = {};
    VersionCheck* m_versionCheck = nullptr;
    TTipsForm* m_tips = nullptr;
    TStatisticsForm* m_statistics = nullptr;
    TUeberVeltoDLG* m_about = nullptr;
    TAdrBearbForm* m_adrBearb = nullptr;
    THundeBearbForm* m_hundeBearb = nullptr;
    std::function<bool(const QUrl&)> m_openUrl;
    std::unique_ptr<TPrintForm> m_printForm;
    TfrmPrintPreview* m_preview = nullptr;
    std::unique_ptr<ListHost> m_listHost;
    std::function<void()> m_sachkunde;
    bool m_firstActivationPending = true;
    bool m_countShown = false;
    bool m_inFirstActivation = false;
};
