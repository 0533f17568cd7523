#include "documents/DocumentRegistry.h"

QString DocumentRequest::option(const QString& key) const
{
    const QString prefix = key + QLatin1Char('=');
    for (const QString& o : options)
        if (o.startsWith(prefix))
            return o.mid(prefix.size());
    return {};
}

DocumentRegistry& DocumentRegistry::instance()
{
    static DocumentRegistry registry;
    return registry;
}

void DocumentRegistry::add(DocumentDef def)
{
    for (DocumentDef& d : m_docs) {
        if (d.name == def.name) {
            d = std::move(def);
            return;
        }
    }
    m_docs.append(std::move(def));
}

const DocumentDef* DocumentRegistry::find(const QString& name) const
{
    for (const DocumentDef& d : m_docs)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

QStringList DocumentRegistry::missing(const DocumentDef& def, const DocumentRequest& request)
{
    QStringList out;
    if ((def.needs & NeedTrial) && request.trialId <= 0)
        out << QStringLiteral("Prüfung");
    if ((def.needs & NeedShow) && request.showId <= 0)
        out << QStringLiteral("Zuchtschau");
    if ((def.needs & NeedLevel) && request.level.trimmed().isEmpty())
        out << QStringLiteral("Prüfungsstufe");
    if ((def.needs & NeedClass) && request.klasse.trimmed().isEmpty())
        out << QStringLiteral("Klasse");
    if ((def.needs & NeedJudge) && request.judgeId <= 0)
        out << QStringLiteral("Richter");
    return out;
}
