#include "app/DiensteFrame.h"

#include "app/LiveResults.h"
#include "app/ProgramInfo.h"
#include "data/DatabaseBackup.h"
#include "data/SchemaUpgrade.h"
#include "data/dbForm.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/Settings.h"
#include "platform/widgets/FileDialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrDatensicherung::TfrDatensicherung(TdbForm& db, QWidget* parent) : QWidget(parent), m_db(db)
{
    setObjectName(QStringLiteral("frDatensicherung"));
    auto* heading = new QLabel(QStringLiteral("Dienste"), this);
    QFont f = heading->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    heading->setFont(f);
    m_memo = new QPlainTextEdit(this);
    m_memo->setReadOnly(true);
    auto button = [this](const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, this);
        b->setToolTip(tip);
        b->setMinimumSize(140, 32);
        return b;
    };
    QPushButton* sicherung = button(QStringLiteral("&Sicherung"), QStringLiteral("Die ganze Datenbank in eine Sicherungsdatei schreiben"));
    QPushButton* ruecksicherung = button(QStringLiteral("&Rücksicherung"), QStringLiteral("Die Datenbank aus einer Sicherungsdatei wiederherstellen"));
    QPushButton* reparatur = button(QStringLiteral("Repara&tur"), QStringLiteral("Verweise auf nicht mehr vorhandene Adressen bereinigen"));
    connect(sicherung, &QPushButton::clicked, this, &TfrDatensicherung::SicherungBtnClick);
    connect(ruecksicherung, &QPushButton::clicked, this, &TfrDatensicherung::RuecksicherungBtnClick);
    connect(reparatur, &QPushButton::clicked, this, &TfrDatensicherung::ReparaturBtnClick);
    m_live = new LiveResults(this);
    m_liveButton = button(QStringLiteral("&Live-Ergebnisse im Vereinsnetz"),
                          QStringLiteral("Die Ergebnisse als Webseite für Handys im Vereinsnetz anbieten oder das Angebot beenden"));
    m_liveButton->setCheckable(true);
    connect(m_liveButton, &QPushButton::clicked, this, &TfrDatensicherung::LiveBtnClick);
    m_liveUrl = new QLabel(this);
    m_liveUrl->setTextFormat(Qt::RichText);
    m_liveUrl->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_liveUrl->setWordWrap(true);
    m_liveCode = new QLabel(this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sicherung);
    buttons->addWidget(ruecksicherung);
    buttons->addWidget(reparatur);
    buttons->addWidget(m_liveButton);
    buttons->addStretch();
    auto* live = new QHBoxLayout;
    live->addWidget(m_liveCode);
    live->addWidget(m_liveUrl, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(heading);
    layout->addLayout(buttons);
    layout->addLayout(live);
    layout->addWidget(m_memo, 1);
    showLiveState();
}

void TfrDatensicherung::LiveBtnClick()
{
    if (m_live->isRunning()) {
        m_live->stop();
        showLiveState();
        return;
    }
    Settings settings;
    LiveChoice proposed;
    proposed.address = QHostAddress(settings.value(Settings::LiveAddress));
    if (proposed.address.isNull())
        proposed.address = QHostAddress(QHostAddress::LocalHost);
    const int port = settings.value(Settings::LivePort).toInt();
    proposed.port = port > 0 && port <= 65535 ? quint16(port) : quint16(8080);
    const std::optional<LiveChoice> choice = LiveResultsDialog::ask(proposed, window());
    if (choice) {
        QString error;
        if (m_live->start(ConnectionParams::fromSettings(settings, m_db.db1().databaseFile()), *choice, &error)) {
            settings.setValue(Settings::LiveAddress, choice->address.toString());
            settings.setValue(Settings::LivePort, QString::number(choice->port));
        } else {
            Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Live-Ergebnisse"), error);
        }
    }
    showLiveState();
}

void TfrDatensicherung::showLiveState()
{
    const bool running = m_live->isRunning();
    m_liveButton->setChecked(running);
    m_liveCode->setVisible(running);
    m_liveUrl->setVisible(running);
    if (!running) {
        m_liveUrl->clear();
        m_liveCode->clear();
        return;
    }
    const QString url = m_live->url();
    m_liveUrl->setText(QStringLiteral("Die Live-Ergebnisse stehen unter<br><b><big>") + url.toHtmlEscaped()
                       + QStringLiteral("</big></b><br>Handys im selben Netz öffnen die Seite mit dieser Adresse oder dem QR-Code. "
                                        "Erneut \"Live-Ergebnisse im Vereinsnetz\" drücken beendet das Angebot."));
    m_liveCode->setPixmap(QPixmap::fromImage(QrCodeImage(url, 4)));
}

void TfrDatensicherung::SicherungBtnClick()
{
    m_memo->clear();
    if (!Prompter::current().question(Prompter::Kind::Confirmation, QStringLiteral("Backup"), QStringLiteral("Wollen Sie die Datenbank sichern ?")))
        return;
    Settings settings;
    const QString databaseFile = m_db.db1().databaseFile();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString folder = BackupFolder(settings, databaseFile);
    QApplication::restoreOverrideCursor();
    const QString chosen = FileDialogs::getSaveFileName(this, QStringLiteral("Sicherung"), folder + QStringLiteral("VELTO.fbk"),
                                                        QStringLiteral("Backup (*.fbk)"), QStringLiteral("fbk"));
    if (chosen.isEmpty())
        return;
    const QFileInfo info(chosen);
    settings.setValue(Settings::DBSichPath, Paths::withTrailingSeparator(info.absolutePath()));
    const QString backupFile = Paths::withTrailingSeparator(info.absolutePath()) + info.completeBaseName() + QStringLiteral(".fbk");
    try {
        m_db.commit(); // work still pending belongs into the backup
    } catch (const DbError&) {
    }
    m_memo->appendPlainText(QStringLiteral("Datenbank %1 wird gesichert. Bitte warten...").arg(backupFile));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    try {
        BackupDatabaseToFile(ConnectionParams::fromSettings(settings, databaseFile), backupFile);
    } catch (const DbError& e) {
        QApplication::restoreOverrideCursor();
        m_memo->appendPlainText(e.message());
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Backup"), e.message());
        return;
    }
    QApplication::restoreOverrideCursor();
    m_memo->appendPlainText(QStringLiteral("Fertig."));
    Prompter::current().message(Prompter::Kind::Information, QStringLiteral("Backup"), QStringLiteral("Die Datenbank wurde gesichert"));
}

void TfrDatensicherung::RuecksicherungBtnClick()
{
    m_memo->clear();
    if (!Prompter::current().questionDefaultNo(
            Prompter::Kind::Confirmation, QStringLiteral("Restore"),
            QStringLiteral("Achtung, beim Rücksichern werden alle vorhandenen Daten überschrieben. \rWollen Sie fortfahren ?")))
        return;
    // The live results hold the database open: a restore replaces the file.
    if (m_live->isRunning()) {
        m_live->stop();
        showLiveState();
        m_memo->appendPlainText(QStringLiteral("Die Live-Ergebnisse wurden für die Rücksicherung beendet."));
    }
    Settings settings;
    const QString databaseFile = m_db.db1().databaseFile();
    const QString chosen = FileDialogs::getOpenFileName(this, QStringLiteral("Rücksicherung"), BackupFolder(settings, databaseFile) + QStringLiteral("VELTO.fbk"),
                                                        QStringLiteral("Backup (*.fbk *.FBK)"), QStringLiteral("fbk"));
    if (chosen.isEmpty())
        return;
    RestoreRequest request;
    request.database = ConnectionParams::fromSettings(settings, databaseFile);
    request.backupFile = FindBackupFile(chosen);
    request.programVersion = settings.value(Settings::Version).trimmed();
    if (request.programVersion.isEmpty())
        request.programVersion = ProgramInfo::version();
    request.acceptOtherVersion = [] {
        QApplication::restoreOverrideCursor();
        const bool yes = Prompter::current().questionDefaultNo(
            Prompter::Kind::Confirmation, QStringLiteral("Restore"),
            QStringLiteral("Datensicherungen sollen nur mit der gleichen Version,\rmit der sie erstellt wurden, zurückgesichert werden.\r\r"
                           "Wollen Sie trotzdem fortfahren ?"));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return yes;
    };
    bool disconnected = false;
    request.beforeReplace = [&] {
        m_db.disconnect();
        disconnected = true;
    };
    request.prompter = &Prompter::current();
    request.note = [this](const QString& text) { m_memo->appendPlainText(text); };
    m_memo->appendPlainText(QStringLiteral("Datenbank %1 wird wiederhergestellt. Bitte warten...").arg(request.backupFile));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const RestoreOutcome outcome = RestoreIntoDatabase(request);
    QString reconnectError;
    if (disconnected) {
        try {
            m_db.connectTo(request.database);
        } catch (const DbError& e) {
            reconnectError = e.message();
        }
    }
    QApplication::restoreOverrideCursor();
    if (outcome.result == RestoreOutcome::Restored) {
        m_memo->appendPlainText(QStringLiteral("Fertig."));
        if (!outcome.safetyCopy.isEmpty())
            m_memo->appendPlainText(QStringLiteral("Die bisherige Datenbank liegt als %1 daneben.").arg(outcome.safetyCopy));
    } else {
        m_memo->appendPlainText(QString(outcome.message).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    }
    if (!reconnectError.isEmpty())
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Restore"), reconnectError);
    Prompter::current().message(outcome.result == RestoreOutcome::Failed ? Prompter::Kind::Error : Prompter::Kind::Information,
                                QStringLiteral("Restore"), outcome.message);
}

void TfrDatensicherung::ReparaturBtnClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        ReferenceRepair(m_db.db1());
        m_db.commit();
    } catch (const DbError& e) {
        QApplication::restoreOverrideCursor();
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Reparatur"), e.message());
        return;
    }
    QApplication::restoreOverrideCursor();
    Prompter::current().message(Prompter::Kind::Information, QStringLiteral("Reparatur"), QStringLiteral("Die Datenbank wurde repariert"));
}
