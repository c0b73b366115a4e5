#include "interpreter/variables.h"

#include <QColor>

#include <algorithm>

#include "interpreter/numbers.h"

QString VariableTable::Key(const QString& name) { return name.leftJustified(kKeyWidth, u' ', /*truncate=*/true); }

BatchedListModel::BatchedListModel() {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &BatchedListModel::Announce);
}

void BatchedListModel::AnnounceEvery(int ms) { announce_ms_ = std::max(ms, 0); }

void BatchedListModel::Forget() {
  timer_.stop();
  pending_ = false;
  first_changed_ = INT_MAX;
  last_changed_ = -1;
}

void BatchedListModel::Announce() {
  // Rows the views already have may have changed; new rows come with their
  // values, so they need no change of their own.
  const int first = first_changed_, last = last_changed_;
  const int held = HeldRows();
  Forget();
  if (first <= last) emit dataChanged(index(first), index(last), display_role_);
  if (held > told_rows_) {
    beginInsertRows({}, told_rows_, held - 1);
    told_rows_ = held;
    endInsertRows();
  }
}

int BatchedListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : told_rows_; }

void VariableTable::Clear() {
  Reset([this] {
    rows_.clear();
    index_.clear();
    last_with_paren_.clear();
    values_at_mark_.clear();
  });
}

size_t VariableTable::PaddedKeyHash::operator()(const PaddedKey& key) const noexcept {
  // FNV-1a over the characters: keys are short, and a look-up runs for
  // almost every operand.
  uint64_t hash = 14695981039346656037u;
  for (char16_t c : key) hash = (hash ^ c) * 1099511628211u;
  return size_t(hash);
}

VariableTable::PaddedKey VariableTable::Pad(QStringView name) {
  // What Key() makes of the name: cut to the width, padded with blanks.
  PaddedKey key;
  key.fill(u' ');
  const qsizetype kept = std::min<qsizetype>(name.size(), kKeyWidth);
  for (qsizetype i = 0; i < kept; ++i) key[size_t(i)] = name[i].unicode();
  return key;
}

int VariableTable::RowOf(QStringView name) const {
  const auto it = index_.find(Pad(name));
  return it == index_.end() ? -1 : it->second;
}

const QString* VariableTable::Find(QStringView name) const {
  const int row = RowOf(name);
  return row < 0 ? nullptr : &rows_[size_t(row)].value;
}

QString VariableTable::GetVariableValue(const QString& name) const {
  const QString* value = Find(name);
  return value ? *value : QString();
}

bool VariableTable::SetValue(const QString& name, const QString& value) {
  const int row = RowOf(name);
  if (row < 0) return false;
  if (journal_) journal_->ValueChanging(row, rows_[size_t(row)].value);
  rows_[size_t(row)].value = value;
  RowChanged(row);
  return true;
}

bool VariableTable::SetValue(const QString& name, const NumberText& value) {
  const int row = RowOf(name);
  if (row < 0) return false;
  QString& stored = rows_[size_t(row)].value;
  if (journal_) journal_->ValueChanging(row, stored);
  const QStringView text = value.view();
  stored.resize(text.size());  // makes the characters its own when they were shared
  std::copy(text.begin(), text.end(), stored.data());
  RowChanged(row);
  return true;
}

void VariableTable::Append(const QString& name, const QString& value) {
  const int row = Count();
  const QString key = Key(name);
  rows_.push_back({key, value});
  index_.try_emplace(Pad(name), row);  // keeps the first row of a key
  if (const qsizetype paren = key.indexOf(u'('); paren >= 0) last_with_paren_.insert(key.left(paren), row);
  if (journal_) journal_->VariableAdded();
  RowsAdded();
}

void VariableTable::SwapValue(int row, QString& value) {
  std::swap(rows_[size_t(row)].value, value);
  RowChanged(row);
}

void VariableTable::TakeLastRow(QString& key, QString& value) {
  if (rows_.empty()) return;
  const int row = Count() - 1;
  key = rows_.back().key;
  value = rows_.back().value;
  RemoveLast([this] { rows_.pop_back(); });
  if (const auto it = index_.find(Pad(key)); it != index_.end() && it->second == row) index_.erase(it);
  if (const qsizetype paren = key.indexOf(u'('); paren >= 0) {
    // The last row before it with the same text before "(" takes its place.
    const QString base = key.left(paren);
    last_with_paren_.remove(base);
    for (int r = row - 1; r >= 0; --r)
      if (const QString& k = rows_[size_t(r)].key; k.indexOf(u'(') == paren && k.startsWith(base)) {
        last_with_paren_.insert(base, r);
        break;
      }
  }
}

QString VariableTable::LastNameStartingWith(const QString& prefix) const {
  // prefix is a name followed by "("; the index covers names without "(" of their own.
  const QString base = prefix.left(prefix.size() - 1);
  if (prefix.endsWith(u'(') && !base.contains(u'(') && base.size() < kKeyWidth) {
    const auto it = last_with_paren_.constFind(base);
    return it == last_with_paren_.cend() ? QString() : rows_[size_t(*it)].key.trimmed();
  }
  for (auto row = rows_.rbegin(); row != rows_.rend(); ++row)
    if (row->key.startsWith(prefix)) return row->key.trimmed();
  return {};
}

namespace {
const QColor kMarkedBackground(255, 235, 120);
}  // namespace

void VariableTable::MarkChanges() {
  Announce();  // the views hold every row before any is marked
  for (size_t row = 0; row < rows_.size(); ++row) {
    const bool changed = row >= values_at_mark_.size() || rows_[row].value != values_at_mark_[row];
    if (changed == rows_[row].marked) continue;
    rows_[row].marked = changed;
    emit dataChanged(createIndex(int(row), 0), createIndex(int(row), 0), mark_roles_);
  }
  // Copies share their characters until the run writes the value again.
  values_at_mark_.resize(rows_.size());
  for (size_t row = 0; row < rows_.size(); ++row) values_at_mark_[row] = rows_[row].value;
}

void VariableTable::ClearMarks() {
  for (size_t row = 0; row < rows_.size(); ++row) {
    if (!rows_[row].marked) continue;
    rows_[row].marked = false;
    emit dataChanged(createIndex(int(row), 0), createIndex(int(row), 0), mark_roles_);
  }
}

QVariant VariableTable::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count()) return {};
  switch (role) {
    case Qt::DisplayRole: return RowText(index.row());
    // A background only: the panel's fixed-pitch font keeps the columns.
    case Qt::BackgroundRole: return Marked(index.row()) ? QVariant(kMarkedBackground) : QVariant();
    default: return {};
  }
}

void DataStore::Clear() {
  Reset([this] { values_.clear(); });
}

QString DataStore::RowText(int row) const {
  return NumberToText(row + 1).leftJustified(VariableTable::kKeyWidth, u' ') + values_[size_t(row)];
}

void DataStore::Append(const QString& value) {
  values_.push_back(value);
  if (journal_) journal_->DataAdded();
  RowsAdded();
}

QString DataStore::TakeLast() {
  if (values_.empty()) return {};
  QString value = values_.back();
  RemoveLast([this] { values_.pop_back(); });
  return value;
}

QVariant DataStore::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= Count()) return {};
  return RowText(index.row());
}
