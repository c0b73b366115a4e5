#pragma once
#include <QTimer>
#include <QWidget>

// frmSplash: the product's name and version for a few seconds at start-up.
// It closes itself after 3000 ms, on any key, or on a click on its
// background (the labels and the logo do not react).
class Splash : public QWidget {
  Q_OBJECT
 public:
  explicit Splash(QWidget* owner);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QTimer timer_;
};
