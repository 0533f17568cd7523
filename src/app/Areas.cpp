#include "app/Areas.h"

#include <QLabel>
#include <QVBoxLayout>

TPlaceholderFrame::TPlaceholderFrame(const QString& title, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PlaceholderFrame"));
    auto* heading = new QLabel(title, this);
    QFont f = heading->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    heading->setFont(f);
    heading->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(QStringLiteral("Dieser Bereich ist in dieser Programmversion noch nicht enthalten.\n"
                                           "Er folgt mit einer der nächsten Versionen von VELTO."),
                            this);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(2);
    layout->addWidget(heading);
    layout->addSpacing(12);
    layout->addWidget(text);
    layout->addStretch(3);
}

PlaceholderEventArea::PlaceholderEventArea(const QString& title, QWidget* parent)
    : m_frame(new TPlaceholderFrame(title, parent))
{
}

LazyEventArea::LazyEventArea(std::function<EventArea*()> build) : m_build(std::move(build)), m_frame(new QWidget)
{
    m_frame->setObjectName(QStringLiteral("LazyEventFrame"));
    auto* layout = new QVBoxLayout(m_frame);
    layout->setContentsMargins(0, 0, 0, 0);
}

LazyEventArea::~LazyEventArea()
{
    // Placed in a main window, the frame is the window's to delete.
    if (!m_frame->parent())
        delete m_frame;
}

EventArea* LazyEventArea::area() const
{
    if (!m_area) {
        m_area = m_build();
        QWidget* window = m_area->widget();
        m_frame->layout()->addWidget(window);
        m_frame->setFocusProxy(window);
        window->show();
    }
    return m_area;
}
