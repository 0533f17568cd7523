#pragma once

#include <QString>
#include <QWidget>

#include <functional>

#include "platform/widgets/EventArea.h"

// A plain frame for an area whose window is not built yet: it says so.
class TPlaceholderFrame : public QWidget {
    Q_OBJECT
public:
    TPlaceholderFrame(const QString& title, QWidget* parent = nullptr);
};

// The trial and show areas until their windows exist: no event, nothing to finish.
class PlaceholderEventArea : public EventArea {
public:
    PlaceholderEventArea(const QString& title, QWidget* parent);
    QWidget* widget() override { return m_frame; }
    bool CheckLeave(bool) override { return true; }
    void SetActivePage(int) override {}
    bool HasSelectedEvent() const override { return false; }
    bool HasRegistrations() const override { return false; }

private:
    TPlaceholderFrame* m_frame;
};

// An event area built when it is first asked for: the trial and show windows with their pages
// take a good part of a start to build, and many sessions open neither. Its frame stands in the
// main window from the start; the window moves into it when built.
class LazyEventArea : public EventArea {
public:
    explicit LazyEventArea(std::function<EventArea*()> build);
    ~LazyEventArea() override;
    LazyEventArea(const LazyEventArea&) = delete;
    LazyEventArea& operator=(const LazyEventArea&) = delete;
    QWidget* widget() override { return m_frame; }
    // Not built yet: nothing was typed that could be lost.
    bool CheckLeave(bool forTrialButton) override { return !m_area || m_area->CheckLeave(forTrialButton); }
    void SetActivePage(int page) override { area()->SetActivePage(page); }
    bool HasSelectedEvent() const override { return area()->HasSelectedEvent(); }
    bool HasRegistrations() const override { return area()->HasRegistrations(); }
    void FinishBeginDate() override
    {
        if (m_area)
            m_area->FinishBeginDate();
    }
    void ActivateEventData() override { area()->ActivateEventData(); }
    QString EventPlace() const override { return area()->EventPlace(); }
    int ActiveEventId() const override { return area()->ActiveEventId(); }
    // The window, built now when it is not yet.
    EventArea* area() const;

private:
    std::function<EventArea*()> m_build;
    QWidget* m_frame;
    mutable EventArea* m_area = nullptr;
};
