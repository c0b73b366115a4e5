#pragma once
#include <QAbstractListModel>
#include <QHash>
#include <QStringView>
#include <array>
#include <unordered_map>
#include <vector>

class NumberText;

// The variable table: rows of a 15-character key (the name padded with
// blanks, or cut) and the value text, in order of creation, updated in
// place. It is also the model that the variables panel shows, so the panel
// needs no copy. Look-ups go through an index that gives the same answer as
// scanning from the first row.
class VariableTable : public QAbstractListModel {
  Q_OBJECT
 public:
  static constexpr int kKeyWidth = 15;
  static constexpr int kMaxRows = 10000;

  static QString Key(const QString& name);

  void Clear();
  int Count() const { return int(rows_.size()); }
  QString RowText(int row) const { return rows_[size_t(row)].key + rows_[size_t(row)].value; }
  const QString& KeyAt(int row) const { return rows_[size_t(row)].key; }

  bool VariableExists(const QString& name) const { return RowOf(name) >= 0; }
  // Only after VariableExists has answered true.
  QString GetVariableValue(const QString& name) const;
  // The value of a variable; nullptr when there is no such variable.
  const QString* Find(QStringView name) const;
  // False when there is no such variable.
  bool SetValue(const QString& name, const QString& value);
  // The same with a number's text, written over the old value's characters
  // when nobody shares them, so a counter needs no new string each time.
  bool SetValue(const QString& name, const NumberText& value);
  void Append(const QString& name, const QString& value);

  // The row name (key without its blanks) of the last row whose key begins
  // with prefix, or an empty text when none does.
  QString LastNameStartingWith(const QString& prefix) const;

  // Marks the rows whose value changed since the previous MarkChanges (or
  // since Clear), new rows included; the panel shows them on a yellow ground. A watched run calls it when it pauses.
  void MarkChanges();
  // Takes the marks away (the run goes on); the next MarkChanges still
  // compares with the values of the last one.
  void ClearMarks();
  bool Marked(int row) const { return rows_[size_t(row)].marked; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  struct Row {
    QString key, value;
    bool marked = false;
  };
  // A key as fixed characters, so a look-up builds no string.
  using PaddedKey = std::array<char16_t, kKeyWidth>;
  struct PaddedKeyHash {
    size_t operator()(const PaddedKey& key) const noexcept;
  };
  static PaddedKey Pad(QStringView name);
  // The first row with the name's key, or -1.
  int RowOf(QStringView name) const;
  void RowChanged(int row);

  std::vector<Row> rows_;
  std::unordered_map<PaddedKey, int, PaddedKeyHash> index_;  // key -> first row with that key
  QHash<QString, int> last_with_paren_;                      // text before "(" -> last row of such a key
  const QList<int> display_role_{Qt::DisplayRole};           // what a change of value changes
  const QList<int> mark_roles_{Qt::BackgroundRole};          // what a change of mark changes
  std::vector<QString> values_at_mark_;                      // the values at the last MarkChanges
};

// The data store: values appended by DAT, read in order by RED. Rows show
// the row number padded to 15 characters, then the value.
class DataStore : public QAbstractListModel {
  Q_OBJECT
 public:
  static constexpr int kMaxRows = 1000;

  void Clear();
  int Count() const { return int(values_.size()); }
  const QString& Value(int row) const { return values_[size_t(row)]; }  // 0-based
  QString RowText(int row) const;
  void Append(const QString& value);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<QString> values_;
};
