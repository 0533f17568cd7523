#pragma once

#include <QList>
#include <QString>

// Every message box and question of the program goes through the current Prompter, so that
// windows and operations can be driven without a person at the screen.
class Prompter {
public:
    enum class Kind { Information, Warning, Error, Confirmation };

    virtual ~Prompter() = default;
    virtual void message(Kind kind, const QString& caption, const QString& text) = 0;
    // A yes/no question; true for "Ja".
    virtual bool question(Kind kind, const QString& caption, const QString& text) = 0;
    // The same for a question whose Yes destroys or ends something (delete, quit): Enter
    // answers "Nein".
    virtual bool questionDefaultNo(Kind kind, const QString& caption, const QString& text) { return question(kind, caption, text); }
    // A question with buttons of its own words (go on / stop); true for goOn. Enter stops.
    virtual bool choice(Kind kind, const QString& caption, const QString& text, const QString& goOn, const QString& stop)
    {
        Q_UNUSED(goOn);
        Q_UNUSED(stop);
        return questionDefaultNo(kind, caption, text);
    }

    // The Prompter in force. Until a program installs its own, messages go to the debug log
    // and questions are answered No, which is the safe answer for an unattended run.
    static Prompter& current();
    // Installs a Prompter (not owned); nullptr restores the default.
    static void setCurrent(Prompter* prompter);
};

// Records every call and answers questions from a script; for tests and unattended runs.
class RecordingPrompter : public Prompter {
public:
    struct Entry {
        bool isQuestion = false;
        Kind kind = Kind::Information;
        QString caption;
        QString text;
        bool answer = false;
        bool defaultNo = false; // the question was asked with "Nein" as its default
    };

    void message(Kind kind, const QString& caption, const QString& text) override;
    bool question(Kind kind, const QString& caption, const QString& text) override;
    bool questionDefaultNo(Kind kind, const QString& caption, const QString& text) override;

    // The answers the next questions get, in order; after them, defaultAnswer.
    void setNextAnswer(bool answer) { m_answers.append(answer); }
    bool defaultAnswer = false;

    const QList<Entry>& log() const { return m_log; }
    // The texts of all calls so far, in order.
    QStringList texts() const;
    void clear()
    {
        m_log.clear();
        m_answers.clear();
    }

private:
    QList<Entry> m_log;
    QList<bool> m_answers;
};

// Installs a Prompter for the lifetime of a scope and restores the previous one.
class ScopedPrompter {
public:
    explicit ScopedPrompter(Prompter* prompter);
    ~ScopedPrompter();
    ScopedPrompter(const ScopedPrompter&) = delete;
    ScopedPrompter& operator=(const ScopedPrompter&) = delete;

private:
    Prompter* m_previous;
};
