#pragma once

#include <QMainWindow>
#include <array>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QScrollBar;
class QTimer;

// Kelvo's one window: shows a page of 100 bytes of a file as decimal numbers
// (upper grid) and as characters (lower grid), re-reading it every second.
class Form1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit Form1(QWidget *parent = nullptr);

  // Shows a file as 開く does once a file is chosen (kelvo FILE).
  void OpenPath(const QString &chosen);

  // Replaceable seams. CommonDialog1 gives the chosen path, or an empty
  // string when the dialog was cancelled; ShowMessage shows a box titled
  // "Kelvo" and returns when it is closed.
  std::function<QString()> CommonDialog1;
  std::function<void(const QString &text)> ShowMessage;

  // Elements numbered from 1, as the window shows them.
  QLineEdit *Text1() const { return text1_; }
  QLabel *Label1(int i) const { return label1_.at(i - 1); }
  QLabel *Label2(int i) const { return label2_.at(i - 1); }
  QLabel *Label3(int i) const { return label3_.at(i - 1); }
  QLineEdit *Text2(int k) const { return text2_.at(k - 1); }
  QLineEdit *Text3(int k) const { return text3_.at(k - 1); }
  QScrollBar *VScroll1() const { return vscroll1_; }
  QTimer *Timer1() const { return timer1_; }
  QAction *L2_Open() const { return l2_open_; }
  QAction *L2_Exit() const { return l2_exit_; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void OpenFile();
  void ShowPage();
  void ScrollChanged();
  void WatchFile();
  void HighlightCell(int k);  // 0 removes the highlight
  void FillCells(const QByteArray &page);

  QString path_;  // the file shown, empty before the first open
  QLineEdit *text1_ = nullptr;
  std::array<QLabel *, 10> label1_{};
  std::array<QLabel *, 10> label2_{};
  std::array<QLabel *, 10> label3_{};
  std::array<QLineEdit *, 100> text2_{};
  std::array<QLineEdit *, 100> text3_{};
  QScrollBar *vscroll1_ = nullptr;
  QTimer *timer1_ = nullptr;
  QAction *l2_open_ = nullptr;
  QAction *l2_exit_ = nullptr;
};
