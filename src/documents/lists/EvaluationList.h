#pragma once

#include <QDate>
#include <QString>

class DocumentRegistry;
class DbConnection;

// The evaluation list for the head office (cover sheet with statistics, result pages of nine
// participants) and the two lists of the expert-knowledge test.
void RegisterEvaluationLists(DocumentRegistry& registry);

namespace EvaluationList {

// The date-protection layout an event was entered with: none without a begin date.
enum class Layout { None, Old, Current };
Layout layoutOf(const QDate& start);
// The cover template and the name part of the result pages by the event's begin date.
QString coverTemplate(const QDate& start);
QString pagePart(const QDate& start);

// The statistics group (index into the layout's groups, from 0) of a level, -1 when the level is
// counted in no group. Every level lands in at most one group, so the groups add up to the
// present participants.
int statGroup(const QString& level, const QDate& start);

} // namespace EvaluationList
