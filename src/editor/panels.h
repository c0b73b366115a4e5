#pragma once
#include <QMdiSubWindow>
#include <QRect>
#include <functional>

class QAbstractItemModel;
class QListView;

// DialogDATA and DialogVARIABLE: MDI children that show one of the
// interpreter's list models directly (no copy of its rows) in a fixed-pitch
// list; the models announce a run's changes in batches. They have no close box; releasing the right button over the
// list empties the model and closes the panel.
class RunPanel : public QMdiSubWindow {
  Q_OBJECT
 public:
  RunPanel(const QString& name, const QString& caption, QAbstractItemModel& model, std::function<void()> clear,
           QWidget* parent = nullptr);

  // Two panels, one above the other, fit beside the task field in the main
  // window's first size.
  static constexpr int kHeight = 260;
  static constexpr int kWidth = 260;

  QListView* list() const { return list_; }
  // What a right-button release over the list does.
  void Discard();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QListView* list_;
  std::function<void()> clear_;
  bool discarding_ = false;
};

// Where the two panels stand for a run, in the workspace's coordinates: the
// variables panel at the top, the data store below it, both wholly inside
// the workspace. They stand beside the task field where there is room,
// otherwise against the workspace's right edge over the field. A panel
// keeps its size where that fits, else it shrinks to fit.
struct PanelPlaces {
  QRect variables, data;
};
PanelPlaces PlacePanels(const QRect& workspace, const QRect& field, QSize variables, QSize data);
