#include "interpreter/variables.h"

#include "interpreter/numbers.h"

QString VariableTable::Key(const QString& name) {
  return name.leftJustified(kKeyWidth, u' ', /*truncate=*/true);
}

void VariableTable::Clear() {
  beginResetModel();
  rows_.clear();
  index_.clear();
  last_with_paren_.clear();
  endResetModel();
}

QString VariableTable::GetVariableValue(const QString& name) const {
  const auto it = index_.constFind(Key(name));
  return it == index_.cend() ? QString() : rows_[size_t(*it)].value;
}

bool VariableTable::SetValue(const QString& name, const QString& value) {
  const auto it = index_.constFind(Key(name));
  if (it == index_.cend()) return false;
  rows_[size_t(*it)].value = value;
  const QModelIndex changed = index(*it);
  emit dataChanged(changed, changed, {Qt::DisplayRole});
  return true;
}

void VariableTable::Append(const QString& name, const QString& value) {
  const int row = Count();
  const QString key = Key(name);
  beginInsertRows({}, row, row);
  rows_.push_back({key, value});
  index_.insert(key, index_.value(key, row));  // keeps the first row of a key
  if (const qsizetype paren = key.indexOf(u'('); paren >= 0) last_with_paren_.insert(key.left(paren), row);
  endInsertRows();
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

int VariableTable::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

QVariant VariableTable::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= Count()) return {};
  return RowText(index.row());
}

void DataStore::Clear() {
  beginResetModel();
  values_.clear();
  endResetModel();
}

QString DataStore::RowText(int row) const {
  return NumberToText(row + 1).leftJustified(VariableTable::kKeyWidth, u' ') + values_[size_t(row)];
}

void DataStore::Append(const QString& value) {
  beginInsertRows({}, Count(), Count());
  values_.push_back(value);
  endInsertRows();
}

int DataStore::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

QVariant DataStore::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= Count()) return {};
  return RowText(index.row());
}
