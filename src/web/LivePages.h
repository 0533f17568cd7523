#pragma once

#include <QByteArray>
#include <QDate>
#include <optional>

class DbConnection;

// The pages of the live results on the club's own network, built from the database as HTML.
// Only what a spectator at the ring may read: dogs, handlers, judges and results — never an
// address, a phone number or the owner of a dog. Every text from the database is escaped.
namespace LivePages {

// The trials and shows from 30 days before `today` to 30 days after it, each with a link.
QByteArray index(DbConnection& db, const QDate& today);
// A trial's results by level; nothing when there is no such trial.
std::optional<QByteArray> trial(DbConnection& db, int id);
// A show's results by class; nothing when there is no such show.
std::optional<QByteArray> show(DbConnection& db, int id);
// The page for an unknown address or event.
QByteArray notFound();
// The page while the database cannot be read (e.g. a connection lost).
QByteArray unavailable();

} // namespace LivePages
