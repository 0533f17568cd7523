#include "platform/Prompter.h"

#include <QDebug>
#include <QStringList>

namespace {

class LogPrompter : public Prompter {
public:
    void message(Kind, const QString& caption, const QString& text) override
    {
        qWarning().noquote() << caption << ":" << text;
    }
    bool question(Kind, const QString& caption, const QString& text) override
    {
        qWarning().noquote() << caption << ":" << text << "-> Nein";
        return false;
    }
};

LogPrompter g_logPrompter;
Prompter* g_current = nullptr;

} // namespace

Prompter& Prompter::current()
{
    return g_current ? *g_current : g_logPrompter;
}

void Prompter::setCurrent(Prompter* prompter)
{
    g_current = prompter;
}

void RecordingPrompter::message(Kind kind, const QString& caption, const QString& text)
{
    m_log.append({false, kind, caption, text, false});
}

bool RecordingPrompter::question(Kind kind, const QString& caption, const QString& text)
{
    const bool answer = m_answers.isEmpty() ? defaultAnswer : m_answers.takeFirst();
    m_log.append({true, kind, caption, text, answer});
    return answer;
}

bool RecordingPrompter::questionDefaultNo(Kind kind, const QString& caption, const QString& text)
{
    const bool answer = question(kind, caption, text);
    m_log.last().defaultNo = true;
    return answer;
}

QStringList RecordingPrompter::texts() const
{
    QStringList out;
    for (const Entry& e : m_log)
        out << e.text;
    return out;
}

ScopedPrompter::ScopedPrompter(Prompter* prompter) : m_previous(g_current)
{
    Prompter::setCurrent(prompter);
}

ScopedPrompter::~ScopedPrompter()
{
    Prompter::setCurrent(m_previous);
}
