#pragma once

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

class DbConnection;
class Prompter;

// Data protection for the club's own addresses (those it created and register addresses it
// changed): what the club holds about a person (as JSON and as a readable PDF), the erasure of
// such an address that keeps its key for the registrations and results, and those no event,
// registration or membership has used for years.
// No widgets: the address area and velto-admin run the same code.

// The surname an erased address carries; its other personal texts are empty.
QString AnonymisedName();

// Everything the database holds about the address, in the sections "adresse", "mitgliedschaften",
// "aemter", "kommunikation", "hunde", "meldungen" and "veranstaltungen" (the events the person
// led, assisted or judged). An empty object when there is no such address. Throws DbError.
QJsonObject PrivacyInformation(DbConnection& db, int key, const QDate& today);
QByteArray PrivacyJson(const QJsonObject& information);
// The same as a document a person reads (HTML for the text layout).
QString PrivacyHtml(const QJsonObject& information);

// Writes the information as JSON and, when pdfFile is not empty, as PDF; each file appears
// under its name only once complete. Empty on success, else the reason in German. The PDF
// needs a running QGuiApplication.
QString WritePrivacyFiles(DbConnection& db, int key, const QDate& today, const QString& jsonFile, const QString& pdfFile);

// Why the address may not be erased (a register address, a reserved or unknown key, one already
// erased); empty when it may.
QString AnonymiseRefusal(DbConnection& db, int key);
// What an erasure of the addresses keeps, as a sentence ("3 Prüfungsmeldungen, die Mitgliedschaft").
QString WhatErasureKeeps(DbConnection& db, const QList<int>& keys);
// Replaces the personal texts of the own addresses by neutral values and deletes their
// communication entries; keys, memberships, offices and every reference stay. All addresses
// in one transaction: when one is refused or a statement fails, none is changed. Empty on
// success, else the reason. Throws nothing.
QString AnonymiseAddresses(DbConnection& db, const QList<int>& keys);
// The window's way: the refusal shown, or two questions (the second naming what stays), then
// the erasure; true when the addresses were erased.
bool ConfirmAndAnonymise(DbConnection& db, Prompter& prompter, const QList<int>& keys);

// An own address that has not been used for the given number of years.
struct UnusedAddress {
    int adnr = 0;
    QString name;   // first and last name
    QString ort;
    QDate lastUse;  // invalid: never used
    QString usedAs; // what the last use was ("Prüfungsmeldung", "Mitgliedschaft", ...)
};
// Own addresses (not yet erased) that appear in no event, registration or membership since
// `years` years before today, oldest use first.
QList<UnusedAddress> UnusedOwnAddresses(DbConnection& db, int years, const QDate& today);
// The number of years from the settings (default 5).
int PrivacyYears();
