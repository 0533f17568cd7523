/*
 * Offers the program's results as a live web page and asks where to offer them. LiveResults owns a
 * database connection of its own and a LiveServer that reads through it. start keeps the pair only
 * when both the connection and the server come up, and stop always ends the server before the
 * connection. LiveResultsDialog offers the IPv4 addresses of this PC's active interfaces, then
 * localhost, and a port. ask returns an answer queued with setNextChoice once, and otherwise shows
 * the dialog. QrCodeImage draws any text as a black-on-white QR code with libqrencode.
 */
#include "app/LiveResults.h"

#include "data/DbConnection.h"
#include "web/LiveServer.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QNetworkInterface>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <qrencode.h>

namespace {

// The outer optional says whether an answer is queued. The inner one is the answer itself, where
// nullopt means the dialog was cancelled.
std::optional<std::optional<LiveChoice>>& nextChoice()
{
    static std::optional<std::optional<LiveChoice>> next;
    return next;
}

} // namespace

LiveResults::LiveResults(QObject* parent) : QObject(parent) {}

LiveResults::~LiveResults()
{
    // Goes through stop so the server is gone before its connection is closed.
    stop();
}

bool LiveResults::start(const ConnectionParams& database, const LiveChoice& choice, QString* error)
{
    // Anything still running is torn down first, so a second start replaces the old server and
    // connection instead of keeping both.
    stop();
    auto db = std::make_unique<DbConnection>(QStringLiteral("live-results"));
    try {
        db->open(database);
    } catch (const DbError& e) {
        if (error)
            *error = QStringLiteral("Die Datenbank kann für die Live-Ergebnisse nicht geöffnet werden:\n") + e.message();
        return false;
    }
    // The server keeps a reference to *db, so the connection must outlive it. That is why both are
    // moved into the members together and stop resets the server first.
    auto server = std::make_unique<LiveServer>(*db);
    if (!server->start(choice.address, choice.port, error)) {
        // The same order as in stop: the server goes, then the connection is closed.
        server.reset();
        db->close();
        return false;
    }
    m_db = std::move(db);
    m_server = std::move(server);
    return true;
}

void LiveResults::stop()
{
    // The server first: it reads through the connection.
    m_server.reset();
    if (m_db) {
        try {
            // Any open transaction is rolled back before closing. A DbError here is swallowed so
            // that close and reset still happen.
            m_db->rollback();
        } catch (const DbError&) {
        }
        m_db->close();
        m_db.reset();
    }
}

bool LiveResults::isRunning() const
{
    return m_server && m_server->isRunning();
}

QString LiveResults::url() const
{
    return m_server ? m_server->url() : QString();
}

LiveResultsDialog::LiveResultsDialog(const LiveChoice& proposed, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Live-Ergebnisse im Vereinsnetz"));
    auto* text = new QLabel(QStringLiteral("Velto zeigt die Ergebnisse der Prüfungen und Zuchtschauen der letzten und nächsten 30 Tage als "
                                           "Webseite, die jedes Handy im gewählten Netz lesen kann: die Namen der Hunde, Hundeführer und "
                                           "Richter und die Ergebnisse – keine Anschriften, keine Eigentümer.\n\n"
                                           "Wählen Sie die Adresse dieses PCs im Vereinsnetz (z. B. im WLAN am Platz). "
                                           "127.0.0.1 zeigt die Seite nur auf diesem PC."),
                            this);
    text->setWordWrap(true);
    m_address = new QComboBox(this);
    int index = 0;
    const QList<QHostAddress> addresses = offeredAddresses();
    for (const QHostAddress& a : addresses) {
        if (a == proposed.address)
            index = m_address->count();
        // The shown text may carry the loopback note, while the item data holds the bare address
        // that choice() parses back.
        m_address->addItem(a.isLoopback() ? a.toString() + QStringLiteral(" (nur dieser PC)") : a.toString(), a.toString());
    }
    m_address->setCurrentIndex(index);
    m_port = new QSpinBox(this);
    m_port->setRange(1024, 65535);
    // The spin box excludes privileged ports, so a proposed 0 or 80 becomes 8080.
    m_port->setValue(proposed.port >= 1024 ? proposed.port : 8080);
    auto* form = new QFormLayout;
    auto* addressLabel = new QLabel(QStringLiteral("&Adresse:"), this);
    addressLabel->setBuddy(m_address);
    auto* portLabel = new QLabel(QStringLiteral("&Port:"), this);
    portLabel->setBuddy(m_port);
    form->addRow(addressLabel, m_address);
    form->addRow(portLabel, m_port);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* start = buttons->addButton(QStringLiteral("&Starten"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    start->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(460, sizeHint().height());
    m_address->setFocus();
}

LiveChoice LiveResultsDialog::choice() const
{
    // Reads the item data, not the shown text, so the " (nur dieser PC)" note never reaches
    // QHostAddress.
    return {QHostAddress(m_address->currentData().toString()), quint16(m_port->value())};
}

QList<QHostAddress> LiveResultsDialog::offeredAddresses()
{
    QList<QHostAddress> list;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& i : interfaces) {
        // Interfaces that are down, not running or loopback are skipped; the loopback address is
        // added once at the end instead.
        if (!i.flags().testFlag(QNetworkInterface::IsUp) || !i.flags().testFlag(QNetworkInterface::IsRunning)
            || i.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : i.addressEntries()) {
            // IPv4: what a phone in a club's WLAN reaches and a person can type.
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol && !list.contains(e.ip()))
                list << e.ip();
        }
    }
    // Always last, so the list, and with it the combo box, is never empty.
    list << QHostAddress(QHostAddress::LocalHost);
    return list;
}

void LiveResultsDialog::setNextChoice(std::optional<LiveChoice> choice)
{
    nextChoice() = choice;
}

std::optional<LiveChoice> LiveResultsDialog::ask(const LiveChoice& proposed, QWidget* parent)
{
    // A queued answer is used once: it is reset before returning, so the next ask shows the dialog
    // again.
    if (nextChoice()) {
        const std::optional<LiveChoice> answer = *nextChoice();
        nextChoice().reset();
        return answer;
    }
    LiveResultsDialog dialog(proposed, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

QImage QrCodeImage(const QString& text, int scale)
{
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library pick the smallest code that fits, at error level M, in 8-bit
    // mode, case-sensitive. A null result gives a null image.
    QRcode* code = QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code)
        return QImage();
    // Four blank modules on each side. For example, a 25-module code at scale 4 gives (25 + 8) × 4
    // = 132 pixels square.
    const int quiet = 4;
    const int size = (code->width + 2 * quiet) * scale;
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                painter.fillRect((x + quiet) * scale, (y + quiet) * scale, scale, scale, Qt::black);
    // The painter must be ended before the image is returned, and the code is freed only after it
    // has been read.
    painter.end();
    QRcode_free(code);
    return image;
}
