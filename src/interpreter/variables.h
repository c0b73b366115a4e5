#pragma once
#include <QAbstractListModel>
#include <QHash>
#include <QStringView>
#include <QTimer>
#include <algorithm>
#include <array>
#include <climits>
#include <unordered_map>
#include <vector>

class NumberText;

// Told of every change to the variables and the data store before it is
// made (a run's history keeps what each task changed).
class TableJournal {
 public:
  virtual ~TableJournal() = default;
  // The value of a variable row is about to be replaced.
  virtual void ValueChanging(int row, const QString& value) = 0;
  virtual void VariableAdded() = 0;
  virtual void DataAdded() = 0;
};

// A list model whose views hear of changes in batches. Changed values and new
// rows are collected as they happen and told in one announcement: at most
// once every AnnounceEvery() milliseconds from the event loop, or when
// Announce() is called. rowCount() is the number of rows the views have been
// told of; Count() of the owner is what it holds. Without AnnounceEvery() and
// without Announce() (a run without views) nothing is ever announced, and a
// change costs no more than widening the collected range.
class BatchedListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  BatchedListModel();
  // Announces collected changes ms milliseconds after the first of them; 0
  // leaves announcing to Announce().
  void AnnounceEvery(int ms);
  // Tells the views now of every row added or changed since the last time.
  void Announce();

  int rowCount(const QModelIndex& parent = {}) const override;

  // Who hears of every change from now on (nullptr: nobody).
  void SetJournal(TableJournal* journal) { journal_ = journal; }

 protected:
  TableJournal* journal_ = nullptr;

  virtual int HeldRows() const = 0;
  // A change of value in a row, or rows added at the end. A row the views
  // have not been told of yet comes with its value when it is.
  void RowChanged(int row) {
    if (row < told_rows_) {
      first_changed_ = std::min(first_changed_, row);
      last_changed_ = std::max(last_changed_, row);
    }
    Collected();
  }
  void RowsAdded() { Collected(); }
  // Takes the last row away through remove, told to the views at once.
  template <typename Remove>
  void RemoveLast(Remove remove) {
    const int row = HeldRows() - 1;
    const bool told = row < told_rows_;
    if (told) beginRemoveRows({}, row, row);
    remove();
    if (told) {
      told_rows_ = row;
      endRemoveRows();
    }
    last_changed_ = std::min(last_changed_, row - 1);
  }
  // Empties the model through clear, told to the views at once.
  template <typename Clear>
  void Reset(Clear clear) {
    beginResetModel();
    clear();
    told_rows_ = 0;
    Forget();
    endResetModel();
  }

 private:
  void Collected() {
    if (pending_) return;
    pending_ = true;
    if (announce_ms_ > 0) timer_.start(announce_ms_);
  }
  void Forget();

  QTimer timer_;
  int announce_ms_ = 0;
  bool pending_ = false;
  int told_rows_ = 0;
  int first_changed_ = INT_MAX, last_changed_ = -1;
  const QList<int> display_role_{Qt::DisplayRole};  // what a change of value changes
};

// The variable table: rows of a 15-character key (the name padded with
// blanks, or cut) and the value text, in order of creation, updated in
// place. It is also the model that the variables panel shows, so the panel
// needs no copy. Look-ups go through an index that gives the same answer as
// scanning from the first row.
class VariableTable : public BatchedListModel {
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
  // Walking a run's history: the value of a row and the one given change
  // places; the last row is taken out (its key and value) or put back with
  // Append(key, value).
  void SwapValue(int row, QString& value);
  void TakeLastRow(QString& key, QString& value);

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

  QVariant data(const QModelIndex& index, int role) const override;

 protected:
  int HeldRows() const override { return Count(); }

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

  std::vector<Row> rows_;
  std::unordered_map<PaddedKey, int, PaddedKeyHash> index_;  // key -> first row with that key
  QHash<QString, int> last_with_paren_;                      // text before "(" -> last row of such a key
  const QList<int> mark_roles_{Qt::BackgroundRole};          // what a change of mark changes
  std::vector<QString> values_at_mark_;                      // the values at the last MarkChanges
};

// The data store: values appended by DAT, read in order by RED. Rows show
// the row number padded to 15 characters, then the value.
class DataStore : public BatchedListModel {
  Q_OBJECT
 public:
  static constexpr int kMaxRows = 1000;

  void Clear();
  int Count() const { return int(values_.size()); }
  const QString& Value(int row) const { return values_[size_t(row)]; }  // 0-based
  QString RowText(int row) const;
  void Append(const QString& value);
  // Takes the last row out (walking a run's history back).
  QString TakeLast();

  QVariant data(const QModelIndex& index, int role) const override;

 protected:
  int HeldRows() const override { return Count(); }

 private:
  std::vector<QString> values_;
};
