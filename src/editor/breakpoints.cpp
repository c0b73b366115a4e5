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

void Breakpoints::Prune(const TaskTable& table) {
  const size_t before = slots_.size();
  std::erase_if(slots_, [&](int slot) { return table[slot].Free(); });
  if (slots_.size() != before) Write();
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
