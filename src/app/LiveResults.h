#pragma once

#include <QDialog>
#include <QHostAddress>
#include <QImage>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class DbConnection;
class LiveServer;
class QComboBox;
class QSpinBox;
struct ConnectionParams;

// Where the live results are offered: an address of this PC and a port.
struct LiveChoice {
    QHostAddress address;
    quint16 port = 8080;
};

// The live results of the running program. The pages are read through an attachment of their
// own to the program's database (in this process, so the embedded engine admits it), whose
// transaction is ended after every page: a result saved in the program is on the next page.
class LiveResults : public QObject {
    Q_OBJECT
public:
    explicit LiveResults(QObject* parent = nullptr);
    ~LiveResults() override;

    // False with a German reason when the database cannot be opened or the address not bound.
    bool start(const ConnectionParams& database, const LiveChoice& choice, QString* error);
    void stop();
    bool isRunning() const;
    QString url() const;

private:
    std::unique_ptr<DbConnection> m_db;
    std::unique_ptr<LiveServer> m_server;
};

// Asks where to offer the live results: the addresses of this PC in the club's network (and
// this PC alone), the port; says what the pages show and to whom.
class LiveResultsDialog : public QDialog {
    Q_OBJECT
public:
    explicit LiveResultsDialog(const LiveChoice& proposed, QWidget* parent = nullptr);
    LiveChoice choice() const;

    // The addresses offered: this PC's addresses in its networks, then 127.0.0.1.
    static QList<QHostAddress> offeredAddresses();
    // Tests answer in place of a person; nullopt stands for "Abbrechen".
    static void setNextChoice(std::optional<LiveChoice> choice);
    // The choice of a person (or the test's answer); nullopt when cancelled.
    static std::optional<LiveChoice> ask(const LiveChoice& proposed, QWidget* parent);

private:
    QComboBox* m_address;
    QSpinBox* m_port;
};

// A QR code of the text, black on white, `scale` pixels per module with a quiet zone; a null
// image when the text does not fit a code.
QImage QrCodeImage(const QString& text, int scale);
