#pragma once

#include "documents/DocumentRegistry.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class DbConnection;
class TPrintForm;

// One document of a set written in one go: a registered document with its request and the
// file name (without folder and extension) it gets.
struct BatchItem {
    QString document;
    QString title;
    QString fileName;
    DocumentRequest request;
};

// The documents an event needs on the day, as one set: the judge sheets and certificates of
// every level with the lists of the event (trials), or the evaluation cards of every class with
// the show lists (shows).
QList<BatchItem> TrialDocumentSet(DbConnection& db, TPrintForm& form, int trialId);
QList<BatchItem> ShowDocumentSet(DbConnection& db, TPrintForm& form, int showId);

struct BatchResult {
    QStringList written; // full paths
    QStringList failed;  // "title: reason"
    bool cancelled = false;
};

// Builds each item and writes it as PDF into `folder`. `progress(done, title)` is called before
// each item and once at the end with done == items.size(); false from it stops the run (files
// already written stay). Messages the builders give are collected into `failed`, not shown.
BatchResult WriteDocumentBatch(TPrintForm& form, const QList<BatchItem>& items, const QString& folder,
                               const std::function<bool(int done, const QString& title)>& progress);

// A file name from a document and level text: letters, digits, "-" and "_" only.
QString BatchFileName(const QString& text);
