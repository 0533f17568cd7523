#pragma once

#include <QString>

class QWidget;

// What the main window needs of the trial and the show window: both live from start-up to the
// end of the program in the work space and are only shown and hidden.
class EventArea {
public:
    virtual ~EventArea() = default;
    virtual QWidget* widget() = 0;
    // The open page (event, registrations, results) finishes its input before the area is left.
    // False keeps the area open. forTrialButton: the "Prüfung" button asks (the show window then
    // only lets its event page go).
    virtual bool CheckLeave(bool forTrialButton) = 0;
    // Opens a page (-1: the overview).
    virtual void SetActivePage(int page) = 0;
    virtual bool HasSelectedEvent() const = 0;
    virtual bool HasRegistrations() const = 0;
    // Lets the begin-date field of the event finish its input (trials).
    virtual void FinishBeginDate() {}
    // The event's data for the lists, without showing the window.
    virtual void ActivateEventData() {}
    virtual QString EventPlace() const { return {}; }
    // The key of the selected event (0: none), for the documents.
    virtual int ActiveEventId() const { return 0; }
};
