#include "editor/breakpoints.h"

#include <QFileInfo>
#include <QSettings>
#include <QUrl>

#include "model/task_table.h"

namespace {

// One entry per file under this group; its key is the file's absolute path
// with every separator escaped, its value the slots, e.g. "3,17".
const QString kGroup = QStringLiteral("breakpoints");

QSettings UserSettings() { return QSettings(QStringLiteral("Tavrin"), QStringLiteral("Tavrin")); }

// The key of a file in the settings; empty for a program without a file.
QString KeyOf(const QString& file) {
  if (file.isEmpty() || file == Program::kUntitled) return {};
  return QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(file).absoluteFilePath()));
}

}  // namespace

void Breakpoints::Load(const QString& file) {
  file_ = file;
  slots_.clear();
  aside_.clear();
  index_ = 0;
  const QString key = KeyOf(file);
  if (key.isEmpty()) return;
  QSettings settings = UserSettings();
  settings.beginGroup(kGroup);
  // A hand-edited entry may hold anything: only slot numbers count.
  for (const QString& part : settings.value(key).toString().split(u',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const int slot = part.trimmed().toInt(&ok);
    if (ok && slot >= 0 && slot < kSlotCount) slots_.insert(slot);
  }
}

void Breakpoints::Follow(const QString& file) {
  if (file != file_) Load(file);
}

void Breakpoints::MoveTo(const QString& file) {
  file_ = file;
  Write();
}

void Breakpoints::Toggle(int slot) {
  if (!slots_.erase(slot)) slots_.insert(slot);
  Write();
}

void Breakpoints::ForgetAside() {
  aside_.clear();
  index_ = 0;
}

bool Breakpoints::FollowEdit(const TaskTable& table, int index, bool replayed) {
  const bool by_undo = replayed && index < index_;
  index_ = index;
  bool changed = false;
  // Back with its task: the step that took the task away has been
  // replayed the other way. Any other task in the slot is a new one.
  std::erase_if(aside_, [&](const Aside& a) {
    if (table[a.slot].Free()) {
      // An edit cuts off the redo side of the stack: a task that undo took
      // away can no longer come back.
      return !replayed && a.by_undo;
    }
    const bool back = replayed && (a.by_undo ? index > a.index : index < a.index);
    if (back) changed = slots_.insert(a.slot).second || changed;
    return true;
  });
  for (auto it = slots_.begin(); it != slots_.end();) {
    if (!table[*it].Free()) {
      ++it;
      continue;
    }
    aside_.push_back({*it, index, by_undo});
    it = slots_.erase(it);
    changed = true;
  }
  if (changed) Write();
  return changed;
}

void Breakpoints::Write() const {
  const QString key = KeyOf(file_);
  if (key.isEmpty()) return;
  QSettings settings = UserSettings();
  settings.beginGroup(kGroup);
  if (slots_.empty()) {
    // Files without breakpoints leave nothing behind, and write nothing.
    if (settings.contains(key)) settings.remove(key);
    return;
  }
  QStringList parts;
  for (int slot : slots_) parts << QString::number(slot);
  settings.setValue(key, parts.join(u','));
}
