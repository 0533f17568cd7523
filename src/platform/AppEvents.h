#pragma once

#include <QObject>

// What one area tells the others without knowing them: the main window announces, the trial
// and show windows reload their lists after master data changed.
class AppEvents : public QObject {
    Q_OBJECT
public:
    static AppEvents& instance();

    // Area numbers of the record-count announcements.
    enum Area { Trials = 1, Shows = 2, Dogs = 3, Addresses = 4, Services = 5 };

Q_SIGNALS:
    // A short text in the status bar for three seconds.
    void announce(const QString& text);
    // The record count of an area's list (announced only while that area is active).
    void recordCount(int area, int count);
    // Addresses, dogs or the own local group changed: event and registration lists reload,
    // keeping their current rows; with leave the windows return to their overview.
    void masterDataChanged(bool leave);
    // The catalog-number format was chosen anew: fields showing a trial catalog number show it
    // in the new form at once.
    void katNrFormatChanged(int format);
};
