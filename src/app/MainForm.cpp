/*
 * Builds and runs the main window: menus, a left panel of area buttons, and a work space that is a
 * stack holding a picture and a scroll area. The scroll area holds one page at a time in a
 * CurrentPageLayout. The trial and show areas are EventArea objects, placeholders until
 * setPruefArea/setSchauArea give others; the other areas are created by factories on their first
 * click. Which area is active is kept both in the buttons' autoRaise and in m_active; everything
 * else reads it from there. Editors, the print form and the list host are created lazily on first
 * use. The first activation of the database is started from activation or show events through
 * zero-delay timers. Status-bar announcements clear themselves after three seconds.
 */
#include "app/MainForm.h"

#include "app/AboutDialog.h"
#include "app/Areas.h"
#include "app/DiensteFrame.h"
#include "app/ExportHooks.h"
#include "app/FirstActivation.h"
#include "app/ProgramInfo.h"
#include "app/TipsForm.h"
#include "app/VersionCheck.h"
#include "data/ProgramState.h"
#include "documents/PrintForm.h"
#include "documents/PrintPreview.h"
#include "documents/launchers/ListLaunchers.h"
#include "documents/lists/AllDocuments.h"
#include "masterdata/AdrBearbForm.h"
#include "masterdata/AdressenFrame.h"
#include "masterdata/HundFrame.h"
#include "masterdata/HundeBearbForm.h"
#include "masterdata/LocalGroupDialogs.h"
#include "platform/AppEvents.h"
#include "data/dbForm.h"
#include "platform/Prompter.h"
#include "platform/Settings.h"
#include "trials/KatNr.h"
#include "trials/KatalForm.h"
#include "trials/PruefungsstufenForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The picture of the empty work space, drawn at whatever size the space has.
class PicturePanel : public QWidget {
public:
    explicit PicturePanel(QWidget* parent) : QWidget(parent), m_icon(QStringLiteral(":/icons/titelbild.svg"))
    {
        setObjectName(QStringLiteral("PicPanel"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xf7, 0xfa, 0xfc));
        // Stretched proportionally and centred.
        const QSize pic = QSize(880, 580).scaled(size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - pic.width()) / 2, (height() - pic.height()) / 2), pic);
        p.drawPixmap(target, m_icon.pixmap(pic));
        QFont f = font();
        f.setPointSizeF(f.pointSizeF() * 1.25);
        p.setFont(f);
        p.setPen(QColor(0x2b, 0x4a, 0x30));
        // The text band starts one ninth of the picture height above its bottom and is one twelfth
        // tall. For the 290-pixel picture that is 32 pixels above the bottom and 24 pixels high.
        p.drawText(QRect(target.left(), target.bottom() - target.height() / 9, target.width(), target.height() / 12), Qt::AlignCenter,
                   QStringLiteral("Bitte links einen Bereich wählen."));
    }

private:
    QIcon m_icon;
};

// A stack whose size is that of the page shown.
class CurrentPageLayout : public QStackedLayout {
public:
    using QStackedLayout::QStackedLayout;
    // Only the page shown counts, so a large hidden page does not enlarge the minimum. With no
    // page the result is an empty size.
    QSize minimumSize() const override
    {
        const QWidget* w = currentWidget();
        return w ? w->minimumSizeHint().expandedTo(w->minimumSize()) : QSize();
    }
    QSize sizeHint() const override
    {
        const QWidget* w = currentWidget();
        // The hint is never smaller than the minimum computed above.
        return w ? w->sizeHint().expandedTo(minimumSize()) : QSize();
    }
};

// setButtonActive switches between these two sheets, so the look of a button always matches its
// autoRaise state.
const char* const kInactiveStyle = "QToolButton { background: palette(button); border: 1px solid #9aa7b4; border-radius: 5px;"
                                   " padding: 4px; font-weight: bold; }"
                                   "QToolButton:hover { border-color: #2f5d8a; }"
                                   // The keyboard focus stays visible whatever the style sheet does.
                                   "QToolButton:focus { border: 2px dashed #1f4466; }";
const char* const kActiveStyle = "QToolButton { background: palette(highlight); color: palette(highlighted-text);"
                                 " border: 1px solid #1f4466; border-radius: 5px; padding: 4px; font-weight: bold; }"
                                 "QToolButton:focus { border: 2px dashed palette(highlighted-text); }";

} // namespace

TMainForm::TMainForm(Settings& settings, bool reducedDatabase, QWidget* parent)
    : QMainWindow(parent), m_settings(settings), m_reduced(reducedDatabase)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(ProgramInfo::mainWindowTitle(reducedDatabase));
    setWindowIcon(QIcon(QStringLiteral(":/icons/hunde.svg")));
    // The usual size, but never larger than the screen: a club laptop may have 1024 × 600, so
    // the window can shrink and the pages that cannot fit scroll.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    // On a screen with 1024 × 570 available the window starts at 1024 × 570; on a larger one at
    // 1032 × 632.
    QSize start(1032, 632);
    if (const QScreen* s = screen())
        start = start.boundedTo(s->availableSize());
    resize(start);
    move(0, 0);
    // AnleitungClick and OnlineClick open pages only through m_openUrl, so replacing it changes
    // how both open URLs.
    m_openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

    // Menus.
    QMenu* datei = menuBar()->addMenu(QStringLiteral("&Datei"));
    datei->addAction(QStringLiteral("&Beenden"), this, &QWidget::close);
    QMenu* grund = menuBar()->addMenu(QStringLiteral("&Grundeinstellungen"));
    grund->addAction(QStringLiteral("&Eigene Ortsgruppe"), this, &TMainForm::EigeneOGClick);
    grund->addAction(QStringLiteral("&Katalognummer-Format"), this, &TMainForm::KatalogFormatClick);
    grund->addAction(QStringLiteral("&Prüfungsstufen"), this, &TMainForm::PruefungsstufenClick);
    QMenu* hilfe = menuBar()->addMenu(QStringLiteral("&Hilfe"));
    hilfe->addAction(QStringLiteral("&Anleitung"), this, &TMainForm::AnleitungClick);
    hilfe->addAction(QStringLiteral("&VELTO Online"), this, &TMainForm::OnlineClick);
    hilfe->addAction(QStringLiteral("&Tipps und Neuigkeiten"), this, &TMainForm::TippsClick);
    hilfe->addSeparator();
    hilfe->addAction(QStringLiteral("&Über Velto"), this, &TMainForm::UeberClick);

    // Area buttons.
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("JvPanel1"));
    panel->setFixedWidth(145);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, QColor(0xe4, 0xea, 0xf0));
    panel->setPalette(pal);
    // m_buttons is indexed by Area, and every button starts with the inactive style.
    m_buttons[AreaPruefung] = makeAreaButton(QStringLiteral("&Prüfung"), QStringLiteral("pruefung"), QStringLiteral("PruefungBtn"),
                                             QStringLiteral("Prüfungen: Veranstaltungen, Meldungen, Ergebnisse"));
    m_buttons[AreaSchau] = makeAreaButton(QStringLiteral("&Zuchtschau"), QStringLiteral("schau"), QStringLiteral("SchauBtn"),
                                          QStringLiteral("Zuchtschauen: Veranstaltungen, Meldungen, Ergebnisse"));
    m_buttons[AreaHunde] = makeAreaButton(QStringLiteral("Hu&nde"), QStringLiteral("hunde"), QStringLiteral("HundeBtn"),
                                          QStringLiteral("Hunderegister"));
    m_buttons[AreaAdressen] = makeAreaButton(QStringLiteral("&Adressen"), QStringLiteral("adressen"), QStringLiteral("AdressBtn"),
                                             QStringLiteral("Adressen, Mitglieder, Richter, Züchter"));
    m_buttons[AreaFormulare] = makeAreaButton(QStringLiteral("&Formulare"), QStringLiteral("formulare"), QStringLiteral("ListenBtn"),
                                              QStringLiteral("Formulare und Listen drucken"));
    m_buttons[AreaDienste] = makeAreaButton(QStringLiteral("D&ienste"), QStringLiteral("dienste"), QStringLiteral("DienstprgBtn"),
                                            QStringLiteral("Sicherung, Rücksicherung und Reparatur der Datenbank"));
    connect(m_buttons[AreaPruefung], &QToolButton::clicked, this, &TMainForm::PruefungBtnClick);
    connect(m_buttons[AreaSchau], &QToolButton::clicked, this, &TMainForm::SchauBtnClick);
    connect(m_buttons[AreaHunde], &QToolButton::clicked, this, &TMainForm::HundeBtnClick);
    connect(m_buttons[AreaAdressen], &QToolButton::clicked, this, &TMainForm::AdressBtnClick);
    connect(m_buttons[AreaFormulare], &QToolButton::clicked, this, &TMainForm::ListenBtnClick);
    connect(m_buttons[AreaDienste], &QToolButton::clicked, this, &TMainForm::DienstprgBtnClick);
    auto* ende = new QToolButton(panel);
    ende->setObjectName(QStringLiteral("PrgmEndeBtn"));
    ende->setText(QStringLiteral("&Ende"));
    ende->setIcon(QIcon(QStringLiteral(":/icons/ende.svg")));
    ende->setIconSize(QSize(24, 24));
    ende->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ende->setToolTip(QStringLiteral("VELTO beenden"));
    ende->setStyleSheet(QString::fromLatin1(kInactiveStyle));
    ende->setFixedSize(125, 36);
    connect(ende, &QToolButton::clicked, this, &QWidget::close);
    auto* buttons = new QVBoxLayout(panel);
    buttons->setContentsMargins(10, 10, 10, 10);
    buttons->setSpacing(7);
    for (Area a : {AreaPruefung, AreaSchau, AreaHunde, AreaAdressen, AreaFormulare, AreaDienste})
        buttons->addWidget(m_buttons[a], 0, Qt::AlignHCenter);
    buttons->addStretch();
    buttons->addWidget(ende, 0, Qt::AlignHCenter);

    // Work space: the picture, or the active area.
    m_center = new QStackedWidget(this);
    m_picPanel = new PicturePanel(m_center);
    // On a small screen an area larger than the work space scrolls rather than squeezing its
    // texts; only the area shown counts, so the others do not make it scroll.
    auto* scroll = new QScrollArea(m_center);
    scroll->setObjectName(QStringLiteral("paWorkflowScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The inner widget follows the viewport size and scrolls only when its minimum, that of the
    // current page, is larger.
    scroll->setWidgetResizable(true);
    m_paWorkflow = new QWidget;
    m_paWorkflow->setObjectName(QStringLiteral("paWorkflow"));
    m_workLayout = new CurrentPageLayout(m_paWorkflow);
    // CurrentPageLayout sizes itself by the current page, so after a switch the layout is
    // invalidated and the geometry updated; otherwise the scroll area would keep the old page's
    // size.
    connect(m_workLayout, &QStackedLayout::currentChanged, m_paWorkflow, [this] { m_workLayout->invalidate(); m_paWorkflow->updateGeometry(); });
    scroll->setWidget(m_paWorkflow);
    m_center->addWidget(m_picPanel);
    m_center->addWidget(scroll);
    m_workScroll = scroll;

    auto* client = new QWidget(this);
    auto* row = new QHBoxLayout(client);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(panel);
    row->addWidget(m_center, 1);
    setCentralWidget(client);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatBarMain"));
    m_status->setAlignment(Qt::AlignCenter);
    statusBar()->addWidget(m_status, 1);
    statusBar()->setSizeGripEnabled(false);
    m_timer2 = new QTimer(this);
    m_timer2->setObjectName(QStringLiteral("Timer2"));
    m_timer2->setInterval(3000);
    // The timer stops itself and clears the text. Each ThreeSecAnnouncement restarts it, so the
    // last announcement always gets its full three seconds.
    connect(m_timer2, &QTimer::timeout, this, [this] {
        m_timer2->stop();
        ClearStatusBar();
    });

    auto* statistics = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I), this);
    // Works whichever window of the application has focus.
    statistics->setContext(Qt::ApplicationShortcut);
    connect(statistics, &QShortcut::activated, this, &TMainForm::ToggleStatistics);

    // Until their windows exist, the trial and show areas say so.
    m_defaultPruef = new PlaceholderEventArea(QStringLiteral("Prüfungsverwaltung"), m_paWorkflow);
    m_defaultSchau = new PlaceholderEventArea(QStringLiteral("Schauverwaltung"), m_paWorkflow);
    setPruefArea(m_defaultPruef);
    setSchauArea(m_defaultSchau);
    // The factories run only in switchFrameArea, on the first click of their area. The dog page
    // first creates the dog editor, which in turn creates the address editor.
    m_factories[AreaHunde] = [this](QWidget* p) { return new TfrHUnd(*dbForm(), *hundeBearbForm(), p); };
    m_factories[AreaAdressen] = [this](QWidget* p) { return new TfrAdressen(*dbForm(), *adrBearbForm(), p); };
    m_factories[AreaFormulare] = [this](QWidget* p) { return new TfrListen(listHost(), m_reduced, p); };
    m_factories[AreaDienste] = [](QWidget* p) { return new TfrDatensicherung(*dbForm(), p); };

    // With a reduced database the show button is hidden, but m_schau still holds an area, so code
    // that calls it keeps working.
    if (m_reduced)
        m_buttons[AreaSchau]->hide();

    // Announcements and list counts from anywhere in the program arrive through the
    // application-wide AppEvents object.
    connect(&AppEvents::instance(), &AppEvents::announce, this, &TMainForm::ThreeSecAnnouncement);
    connect(&AppEvents::instance(), &AppEvents::recordCount, this, &TMainForm::ShowAnzRecsInStatusBar);
}

THundeBearbForm* TMainForm::hundeBearbForm()
{
    // Created once. It gets the shared address editor, so both pages edit addresses in the same
    // window.
    if (!m_hundeBearb) {
        m_hundeBearb = new THundeBearbForm(*dbForm(), this);
        m_hundeBearb->setAddressEditor(adrBearbForm());
    }
    return m_hundeBearb;
}

TAdrBearbForm* TMainForm::adrBearbForm()
{
    if (!m_adrBearb)
        m_adrBearb = new TAdrBearbForm(*dbForm(), this);
    return m_adrBearb;
}

// Built once: the document registration and the print form and preview are created only on the
// first call.
ListHost& TMainForm::listHost()
{
    if (m_listHost)
        return *m_listHost;
    RegisterAllDocuments();
    m_listHost = std::make_unique<ListHost>();
    ListHost& h = *m_listHost;
    // The fallback adds '/' so that, as with programDir in AnleitungClick, file names can be
    // appended directly.
    m_printForm = std::make_unique<TPrintForm>(programState().programDir.isEmpty() ? QCoreApplication::applicationDirPath() + QLatin1Char('/')
                                                                                    : programState().programDir);
    m_printForm->setSettings(&m_settings);
    m_preview = new TfrmPrintPreview(*m_printForm, m_settings, this);
    TfrmPrintPreview* preview = m_preview;
    // With onlyPrint the preview prepares and prints without being shown.
    m_printForm->showPreview = [preview](TPrintForm&, bool onlyPrint) {
        if (onlyPrint) {
            preview->PreparePrint();
            preview->btnPrintClick();
        } else {
            preview->ShowPreview();
        }
    };
    m_printForm->setPreviewType = [preview](int typ) { preview->FPreviewTyp = typ; };
    // Reads m_active when asked, so the preview sees the area that is active at print time, not at
    // creation.
    preview->activeSection = [this] {
        switch (m_active) {
        case AreaPruefung:
            return TfrmPrintPreview::SectionPruefung;
        case AreaSchau:
            return TfrmPrintPreview::SectionZuchtschau;
        case AreaFormulare:
            return TfrmPrintPreview::SectionFormulare;
        default:
            return TfrmPrintPreview::SectionOther;
        }
    };
    h.form = m_printForm.get();
    h.preview = preview;
    // Without a database form the host gets no connection and no export hooks.
    if (dbForm()) {
        h.db = &dbForm()->db1();
        WireExportHooks(*preview, dbForm()->db1(), [this] { return m_pruef->ActiveEventId(); }, [this] { return m_schau->ActiveEventId(); });
    }
    // These lambdas read m_pruef and m_schau at call time, so areas set later by
    // setPruefArea/setSchauArea are the ones used.
    h.pruefVorh = [this](bool m, bool t) { return PruefVorh(m, t); };
    h.schauVorh = [this](bool m, bool t) { return SchauVorh(m, t); };
    h.trialId = [this] { return m_pruef->ActiveEventId(); };
    h.showId = [this] { return m_schau->ActiveEventId(); };
    h.trialPlace = [this] { return m_pruef->EventPlace(); };
    h.showPlace = [this] { return m_schau->EventPlace(); };
    h.activateTrial = [this] { m_pruef->ActivateEventData(); };
    h.activateShow = [this] { m_schau->ActivateEventData(); };
    // A copy taken now; setSachkundeHandler keeps an existing host in step later.
    h.sachkunde = m_sachkunde;
    return h;
}

void TMainForm::setSachkundeHandler(std::function<void()> handler)
{
    m_sachkunde = std::move(handler);
    if (m_listHost)
        m_listHost->sachkunde = m_sachkunde;
}

bool TMainForm::ShowTrialDocument(const QString& document, int veranst)
{
    return ::ShowTrialDocument(listHost(), document, veranst, this);
}

void TMainForm::UnterlagenClick(Area area)
{
    if (area == AreaSchau) {
        // Modal and on the stack; any area other than the show opens the trial documents.
        TSchauUnterlForm window(listHost(), this);
        window.exec();
    } else {
        TPruefUnterlForm window(listHost(), this);
        window.exec();
    }
}

TMainForm::~TMainForm()
{
    delete m_defaultPruef;
    delete m_defaultSchau;
}

QToolButton* TMainForm::makeAreaButton(const QString& text, const QString& icon, const QString& name, const QString& tip)
{
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    b->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(icon)));
    b->setIconSize(QSize(40, 40));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setFixedSize(125, 74);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setAutoRaise(false);
    b->setStyleSheet(QString::fromLatin1(kInactiveStyle));
    return b;
}

QToolButton* TMainForm::button(Area area) const
{
    // Areas outside this range give null, and the callers then do nothing.
    return area > NoArea && area <= AreaFormulare ? m_buttons[area] : nullptr;
}

bool TMainForm::isButtonActive(Area area) const
{
    const QToolButton* b = button(area);
    // Being active is stored as autoRaise, which setButtonActive sets together with the style.
    return b && b->autoRaise();
}

void TMainForm::setButtonActive(Area area, bool active)
{
    QToolButton* b = button(area);
    if (!b)
        return;
    // Active: flat and in the highlight colour; inactive: raised, button face.
    b->setAutoRaise(active);
    b->setStyleSheet(QString::fromLatin1(active ? kActiveStyle : kInactiveStyle));
    // m_active follows the button last made active. Turning off some other button leaves it
    // unchanged.
    if (active)
        m_active = area;
    else if (m_active == area)
        m_active = NoArea;
}

bool TMainForm::pictureShown() const
{
    return m_center->currentWidget() == m_picPanel;
}

void TMainForm::showPicture(bool picture)
{
    m_center->setCurrentWidget(picture ? m_picPanel : m_workScroll);
}

QWidget* TMainForm::frame(Area area) const
{
    return area > NoArea && area <= AreaFormulare ? m_frames[area] : nullptr;
}

EventArea* TMainForm::eventArea(Area area) const
{
    return area == AreaPruefung ? m_pruef : area == AreaSchau ? m_schau : nullptr;
}

void TMainForm::setPruefArea(EventArea* area)
{
    m_pruef = area;
    // The area's widget joins the stack hidden until setEventArea shows it; an earlier area's
    // widget stays in the stack.
    m_workLayout->addWidget(area->widget());
    area->widget()->hide();
}

void TMainForm::setSchauArea(EventArea* area)
{
    m_schau = area;
    m_workLayout->addWidget(area->widget());
    area->widget()->hide();
}

void TMainForm::setFrameFactory(Area area, FrameFactory factory)
{
    m_factories[area] = std::move(factory);
}

// --- Announcements -------------------------------------------------------------------------

QString TMainForm::statusText() const
{
    return m_status->text();
}

void TMainForm::setStatusText(const QString& text)
{
    m_status->setText(text);
}

bool TMainForm::announcementRunning() const
{
    return m_timer2->isActive();
}

void TMainForm::ThreeSecAnnouncement(const QString& text)
{
    // Marks the text as an announcement, not a count, so ShowAnzRecsInStatusBar will not overwrite
    // it.
    m_countShown = false;
    setStatusText(text);
    m_timer2->start();
}

void TMainForm::ShowAnzRecsInStatusBar(int area, int count)
{
    // Only counts of the area shown, and only positive ones, are announced.
    if (area != m_active || count <= 0)
        return;
    // A running announcement of what just happened ("Änderung wurde gespeichert !") is not
    // replaced by the count of the list that was refreshed along with it.
    if (m_timer2->isActive() && !m_countShown && !statusText().isEmpty())
        return;
    ThreeSecAnnouncement(count == 1 ? QStringLiteral("Die Liste enthält 1 Eintrag") : QStringLiteral("Die Liste enthält %1 Einträge").arg(count));
    // Set after the call because ThreeSecAnnouncement resets it to false.
    m_countShown = true;
}

void TMainForm::ClearStatusBar()
{
    setStatusText(QString());
}

// --- Areas ---------------------------------------------------------------------------------

bool TMainForm::checkLeave(Area target)
{
    // Only an open trial or show window can refuse; it is told whether the target is the trial
    // area.
    EventArea* open = (m_active == AreaPruefung || m_active == AreaSchau) ? eventArea(m_active) : nullptr;
    return !open || open->CheckLeave(target == AreaPruefung);
}

void TMainForm::setEventArea(Area area, bool active, int page)
{
    // Every frame leaves the work space; all buttons go inactive; both event windows hide.
    for (Area a : {AreaHunde, AreaAdressen, AreaFormulare, AreaDienste})
        if (m_frames[a])
            m_frames[a]->hide();
    for (Area a : {AreaPruefung, AreaSchau, AreaHunde, AreaAdressen, AreaFormulare, AreaDienste})
        setButtonActive(a, false);
    m_pruef->widget()->hide();
    m_schau->widget()->hide();
    // Deactivating leaves the picture in the work space.
    showPicture(!active);
    EventArea* window = eventArea(area);
    setButtonActive(area, active);
    if (active) {
        window->SetActivePage(page);
        m_workLayout->setCurrentWidget(window->widget());
        window->widget()->show();
    }
}

void TMainForm::SetPruefung(bool active, int page)
{
    setEventArea(AreaPruefung, active, page);
}

void TMainForm::SetSchau(bool active, int page)
{
    setEventArea(AreaSchau, active, page);
}

void TMainForm::PruefungBtnClick()
{
    if (!checkLeave(AreaPruefung))
        return;
    // A toggle: clicking the active trial button returns to the picture.
    SetPruefung(!isButtonActive(AreaPruefung), -1);
    ClearStatusBar();
}

void TMainForm::SchauBtnClick()
{
    if (!checkLeave(AreaSchau))
        return;
    SetSchau(!isButtonActive(AreaSchau), -1);
    ClearStatusBar();
}

void TMainForm::switchFrameArea(Area area)
{
    if (!checkLeave(area))
        return;
    // Clicking the active area turns it off and shows the picture; any other click turns it on.
    const bool wasActive = isButtonActive(area);
    for (Area a : {AreaPruefung, AreaSchau, AreaHunde, AreaAdressen, AreaFormulare, AreaDienste})
        if (a != area)
            setButtonActive(a, false);
    m_pruef->widget()->hide();
    m_schau->widget()->hide();
    setButtonActive(area, !wasActive);
    showPicture(wasActive);
    for (Area a : {AreaHunde, AreaAdressen, AreaFormulare, AreaDienste})
        if (a != area && m_frames[a])
            m_frames[a]->hide();
    // The page is created on first activation and added to the stack. An area without a factory
    // shows an empty work space.
    if (!m_frames[area] && m_factories[area]) {
        m_frames[area] = m_factories[area](m_paWorkflow);
        m_workLayout->addWidget(m_frames[area]);
    }
    if (m_frames[area] && !wasActive) {
        m_workLayout->setCurrentWidget(m_frames[area]);
        m_frames[area]->show();
    }
    // The form lists need the current trial and, unless reduced, the current show loaded.
    if (area == AreaFormulare) {
        m_pruef->ActivateEventData();
        if (!m_reduced)
            m_schau->ActivateEventData();
    }
    ClearStatusBar();
}

void TMainForm::HundeBtnClick()
{
    switchFrameArea(AreaHunde);
}

void TMainForm::AdressBtnClick()
{
    switchFrameArea(AreaAdressen);
}

void TMainForm::ListenBtnClick()
{
    switchFrameArea(AreaFormulare);
}

void TMainForm::DienstprgBtnClick()
{
    switchFrameArea(AreaDienste);
}

void TMainForm::openArea(EventArea* area, Area which, const QString& message)
{
    // The warning comes first, then the area button is clicked. If that click turned an already
    // active area off, a second click turns it back on. For example, with the trial area open, the
    // first click hides it and the second shows it again.
    Prompter::current().message(Prompter::Kind::Warning, QStringLiteral("Achtung"), message);
    m_buttons[which]->setFocus();
    (which == AreaPruefung) ? PruefungBtnClick() : SchauBtnClick();
    if (!isButtonActive(which))
        (which == AreaPruefung) ? PruefungBtnClick() : SchauBtnClick();
    Q_UNUSED(area);
}

bool TMainForm::PruefVorh(bool bMitMeldung, bool bTeilnCheck)
{
    // Only a trial with a selected event finishes its begin date. The message is shown only when
    // bMitMeldung is set.
    const bool selected = m_pruef->HasSelectedEvent();
    if (selected)
        m_pruef->FinishBeginDate();
    else if (bMitMeldung)
        openArea(m_pruef, AreaPruefung, QStringLiteral("Erst in der Prüfungsverwaltung eine Veranstaltung auswählen/anlegen"));
    // With bTeilnCheck a selected event without registrations also sends the user to the area and
    // counts as false.
    if (bTeilnCheck && selected && !m_pruef->HasRegistrations()) {
        openArea(m_pruef, AreaPruefung, QStringLiteral("Erst in der aktuellen Prüfung eine Meldung auswählen/anlegen"));
        return false;
    }
    return selected;
}

bool TMainForm::SchauVorh(bool bMitMeldung, bool bTeilnCheck)
{
    // Like PruefVorh, but without finishing a begin date.
    const bool selected = m_schau->HasSelectedEvent();
    if (!selected && bMitMeldung)
        openArea(m_schau, AreaSchau, QStringLiteral("Erst in der Schauverwaltung eine Veranstaltung auswählen/anlegen"));
    if (bTeilnCheck && selected && !m_schau->HasRegistrations()) {
        openArea(m_schau, AreaSchau, QStringLiteral("Erst in der aktuellen Schau eine Meldung auswählen/anlegen"));
        return false;
    }
    return selected;
}

// --- Start, activation, closing ------------------------------------------------------------

void TMainForm::bringToFront()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

bool TMainForm::FirstActivate()
{
    // Nothing to do when activation is not pending, already running (nested activation events), or
    // there is no database form; true means carry on.
    if (!m_firstActivationPending || m_inFirstActivation || !dbForm())
        return true;
    m_inFirstActivation = true;
    setStatusText(programState().dataDir);
    // Painted now so the data directory is visible during the blocking work that follows.
    repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const FirstActivationResult r = RunFirstActivation(dbForm()->db1(), m_settings, Prompter::current(), ProgramInfo::version());
    if (r == FirstActivationResult::Done)
        KatNr::Initiate(m_settings);
    QApplication::restoreOverrideCursor();
    ClearStatusBar();
    m_inFirstActivation = false;
    // The program exits from the event loop, after this call returns false.
    if (r == FirstActivationResult::NewerRegistered) {
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        return false;
    }
    // Any result other than Done leaves activation pending, so the next activation or show tries
    // again; Done is followed by the tips.
    m_firstActivationPending = r != FirstActivationResult::Done;
    if (!m_firstActivationPending)
        QTimer::singleShot(0, this, &TMainForm::ShowToolTips);
    return true;
}

void TMainForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Deferred so the activation change is fully handled before the blocking first activation
    // starts.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_firstActivationPending)
        QTimer::singleShot(0, this, &TMainForm::FirstActivate);
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Without a window manager a window may never be told it is active.
    if (m_firstActivationPending)
        QTimer::singleShot(0, this, &TMainForm::FirstActivate);
}

QString TMainForm::closingQuestion()
{
    return QStringLiteral("Wollen Sie VELTO beenden?\r\nBitte denken Sie daran, in regelmäßigen Abständen eine Sicherung Ihrer Daten zu machen.\r\n"
                          "Dazu einfach im Bereich Dienste den Button „Sicherung“ betätigen.");
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // An open event window can refuse first; then a confirmation that defaults to No. Only after
    // both does the window leave the area and hide its tool windows.
    EventArea* open = (m_active == AreaPruefung || m_active == AreaSchau) ? eventArea(m_active) : nullptr;
    if (open && !open->CheckLeave(false)) {
        event->ignore();
        return;
    }
    if (!Prompter::current().questionDefaultNo(Prompter::Kind::Confirmation, QStringLiteral("VELTO beenden"), closingQuestion())) {
        event->ignore();
        return;
    }
    if (open)
        setEventArea(m_active, false, -1);
    if (m_statistics)
        m_statistics->hide();
    if (m_tips)
        m_tips->hide();
    event->accept();
}

// --- Menus ---------------------------------------------------------------------------------

void TMainForm::AnleitungClick()
{
    const QString manual = programState().programDir.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/Programmbeschreibung.pdf")
                                                                : programState().programDir + QStringLiteral("Programmbeschreibung.pdf");
    if (!QFileInfo::exists(manual)) {
        Prompter::current().message(Prompter::Kind::Warning, QStringLiteral("Anleitung"),
                                    QStringLiteral("Die Programmbeschreibung ist nicht installiert:\n") + manual);
        return;
    }
    Prompter::current().message(Prompter::Kind::Information, QStringLiteral("Anleitung"), manual);
    if (!m_openUrl(QUrl::fromLocalFile(manual)))
        Prompter::current().message(Prompter::Kind::Warning, QStringLiteral("Anleitung"),
                                    QStringLiteral("Die Programmbeschreibung konnte nicht geöffnet werden:\n") + manual);
}

void TMainForm::OnlineClick()
{
    // The page comes from the settings or their default.
    const QString url = m_settings.valueOrDefault(Settings::VeltoOnlineUrl);
    if (!m_openUrl(QUrl(url)))
        Prompter::current().message(Prompter::Kind::Warning, QStringLiteral("VELTO Online"),
                                    QStringLiteral("Es konnte kein Browser geöffnet werden. Die Seite ist:\n") + url);
}

void TMainForm::TippsClick()
{
    // Both startup flags are set again before the tips are shown.
    m_settings.setFlag(QString::fromLatin1(Settings::VersionNoticeOnStartup), true);
    m_settings.setFlag(QString::fromLatin1(Settings::TipsOnStartup), true);
    ShowToolTips();
}

void TMainForm::ShowToolTips()
{
    // The version is checked again only when it is not yet up to date and a file is known.
    // Afterwards it counts as up to date either way.
    if (m_versionCheck && !m_versionCheck->bVersionIsUpToDate && !m_versionCheck->sFName.isEmpty())
        m_versionCheck->CheckActVersion(m_versionCheck->sFName, m_versionCheck->iFileSize);
    if (m_versionCheck)
        m_versionCheck->bVersionIsUpToDate = true;
    // dataDir is used with a file name appended directly.
    tipsForm()->ShowTips(programState().dataDir + QStringLiteral("Tipps.txt"));
}

TTipsForm* TMainForm::tipsForm()
{
    if (!m_tips)
        m_tips = new TTipsForm(m_settings, this);
    return m_tips;
}

TUeberVeltoDLG* TMainForm::aboutDialog()
{
    if (!m_about)
        m_about = new TUeberVeltoDLG(this);
    // The dialog is created once, but its versions are refreshed on every call.
    m_about->setVersions(ProgramInfo::version(), programState().databaseVersion, m_versionCheck && m_versionCheck->bVersionIsUpToDate);
    return m_about;
}

void TMainForm::UeberClick()
{
    aboutDialog()->exec();
}

TStatisticsForm* TMainForm::statisticsForm()
{
    if (!m_statistics)
        m_statistics = new TStatisticsForm(this);
    return m_statistics;
}

void TMainForm::ToggleStatistics()
{
    TStatisticsForm* s = statisticsForm();
    s->setVisible(!s->isVisible());
}

void TMainForm::KatalogFormatClick()
{
    TKatalForm dialog(m_settings, this);
    // A changed catalogue number format is passed on as the application-wide signal.
    connect(&dialog, &TKatalForm::formatChanged, &AppEvents::instance(), &AppEvents::katNrFormatChanged);
    dialog.exec();
}

void TMainForm::PruefungsstufenClick()
{
    // Without a database form these menu items do nothing.
    if (!dbForm())
        return;
    TPruefungsstufenForm dialog(dbForm()->db1(), this);
    dialog.exec();
}

void TMainForm::EigeneOGClick()
{
    if (!dbForm())
        return;
    TEigeneOGForm dialog(*dbForm(), this);
    dialog.exec();
}
