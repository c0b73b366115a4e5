/*
 * TaskFinder offers two kinds of match on task texts. One is a case-insensitive substring search.
 * The other reads the text against its instruction's dialog template and keeps only Text frames
 * read as variables that equal the term exactly. Replace and Plan build on Find, and Plan keeps a
 * new text only if it has the same mnemonic and the operand reader accepts it. NextMatch walks an
 * ascending slot list with wrap-around for the find bar.
 */
#include "editor/find_replace.h"

#include <algorithm>

#include "dialogs/dialog_table.h"
#include "model/task_text.h"

namespace {

// At most this many tasks are named in a message; the rest are counted.
constexpr int kNamedTasks = 10;

QList<TextSpan> FindText(const QString& text, const QString& term) {
  QList<TextSpan> found;
  // Each search resumes after the end of the previous match, so matches never overlap: "aaaa" with
  // the term "aa" gives spans at 0 and 2. Find never passes an empty term here.
  for (qsizetype at = text.indexOf(term, 0, Qt::CaseInsensitive); at >= 0;
       at = text.indexOf(term, at + term.size(), Qt::CaseInsensitive))
    found.append({at, term.size()});
  return found;
}

}  // namespace

QList<TextSpan> TaskFinder::FindNames(const QString& text, const QString& name) {
  QList<TextSpan> found;
  // Reading a text against its templates costs far more than this.
  if (!text.contains(name)) return found;
  // The mnemonic chooses the template; a text with no matching dialog has no names to find.
  const dialogs::DialogSpec* spec = dialogs::FindDialog(Mnemonic(text));
  if (!spec) return found;  // the start task, a joint or a hand-edited text
  const std::optional<dialogs::OperandValues> values = reader_.Read(*spec, text);
  if (!values) return found;
  for (size_t i = 0; i < spec->frames.size(); ++i) {
    const dialogs::FrameValue& v = values->frames[i];
    // Unlike the plain search, this comparison is case-sensitive and needs the whole frame value
    // to equal the name.
    if (spec->frames[i].control == dialogs::Control::Text && v.kind == dialogs::Kind::Variable && v.text == name)
      found.append({v.start, v.length});
  }
  // Frame order need not follow text position, and Replace walks the spans from the right assuming
  // ascending starts.
  std::sort(found.begin(), found.end(), [](const TextSpan& a, const TextSpan& b) { return a.start < b.start; });
  return found;
}

QList<TextSpan> TaskFinder::Find(const QString& text, const FindQuery& query) {
  if (query.term.isEmpty() || text.isEmpty()) return {};
  return query.whole_names ? FindNames(text, query.term) : FindText(text, query.term);
}

QList<int> TaskFinder::FindTasks(const TaskTable& table, const FindQuery& query) {
  QList<int> found;
  for (int i = 0; i < kSlotCount; ++i)
    if (!Find(table[i].text, query).isEmpty()) found.append(i);
  return found;
}

QString TaskFinder::Replace(const QString& text, const FindQuery& query, const QString& replacement) {
  QString replaced = text;
  const QList<TextSpan> found = Find(text, query);
  // From the right, so the places further left stay where they were found.
  for (auto it = found.rbegin(); it != found.rend(); ++it) replaced.replace(it->start, it->length, replacement);
  return replaced;
}

ReplacementPlan TaskFinder::Plan(const TaskTable& table, const QList<int>& candidates, const FindQuery& query,
                                 const QString& replacement) {
  ReplacementPlan plan;
  for (int slot : candidates) {
    // Out-of-range and free slots are skipped without appearing in either list.
    if (slot < 0 || slot >= kSlotCount || table[slot].Free()) continue;
    const QString& text = table[slot].text;
    const QString replaced = Replace(text, query, replacement);
    // When nothing matches, or the replacement equals what it replaces, the slot lands in neither
    // list.
    if (replaced == text) continue;
    // The task must still be the same instruction, in a form its dialog
    // would have written.
    if (Mnemonic(replaced) == Mnemonic(text) && reader_.Accepts(replaced))
      plan.accepted.append({slot, replaced});
    else
      plan.refused.append(slot);
  }
  return plan;
}

int NextMatch(const QList<int>& matches, int from, bool backwards) {
  if (matches.isEmpty()) return -1;
  if (backwards) {
    // lower_bound finds the first match at or after from, and the one before it is the previous
    // match. From -1 the search starts at kSlotCount, so the last match is chosen. For example,
    // with {3, 8} from 8 it gives 3, and from 3 it wraps round to 8.
    const auto it = std::lower_bound(matches.begin(), matches.end(), from < 0 ? kSlotCount : from);
    return it == matches.begin() ? matches.back() : *(it - 1);
  }
  // upper_bound finds the first match after from. For example, with {3, 8} from 8 it reaches the
  // end and wraps to 3, and from -1 it gives 3.
  const auto it = std::upper_bound(matches.begin(), matches.end(), from);
  return it == matches.end() ? matches.front() : *it;
}

QString RefusedReplacementMessage(const TaskTable& table, const QList<int>& refused) {
  QString message = QStringLiteral("次のタスクは置換すると命令として読めなくなるため、置換しませんでした");
  // Only the first kNamedTasks refused slots are named, one per line; the count of the rest
  // follows.
  for (int i = 0; i < refused.size() && i < kNamedTasks; ++i)
    message += QStringLiteral("\r\n") + TaskLine(refused[i], table[refused[i]].text);
  if (refused.size() > kNamedTasks) message += QStringLiteral("\r\nほか %1 件").arg(refused.size() - kNamedTasks);
  return message;
}
