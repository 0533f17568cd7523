#pragma once

#include <QString>
#include <QWidget>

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
