#pragma once

#include "data/DbConnection.h"

#include <QString>
#include <functional>

struct RegisterSize {
    int dogs = 400;
    int addresses = 300;
    quint32 seed = 1;
};

// What goes into a database besides the register.
struct BuildSources {
    // Layout statements; empty: today's layout.
    QString schemaFile;
    // Statements run after the register (rows a test fixture needs).
    QString extraFile;
    // The content version written into the rule table; empty: none (an old file).
    QString databaseVersion = QStringLiteral("2026.01");
    // The demo club in mid-season: its local group, trials with the time plan, registrations and
    // results, and two breed shows around today. A delivered register has no events.
    bool demo = false;
};

// Builds a delivered database file: the layout, the lookup tables and a register. The file
// must not exist yet.
class DatabaseBuilder {
public:
    using Progress = std::function<void(const QString&)>;

    explicit DatabaseBuilder(ConnectionParams params) : m_params(std::move(params)) {}
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Throws DbError (engine message) or std::runtime_error.
    void build(const RegisterSize& size, const BuildSources& sources = {});

    // The layout's statements, split into tables and the indices that are better created
    // after the register is loaded.
    static QStringList schemaStatements();
    static QStringList lookupStatements();

private:
    void report(const QString& text)
    {
        if (m_progress)
            m_progress(text);
    }
    ConnectionParams m_params;
    Progress m_progress;
};
