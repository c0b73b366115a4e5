#pragma once
#include <QDialog>
#include <QString>
#include <QTimer>
#include <array>
#include <vector>

#include "platform/game_pads.h"
#include "platform/pad_mapping.h"

class QGroupBox;
class QLabel;
class QPushButton;

// ゲームパッドの確認: every connected pad by its player number and name,
// its buttons and cross key lit while pressed, numbered as JOY numbers
// them. For a pad the system does not recognise, a few questions ("press
// the button you want as 1 …") teach it: the answers become a mapping line
// in the user's mappings file, and from then on the pad is recognised.
class PadCheckWindow : public QDialog {
  Q_OBJECT
 public:
  // `mappings_folder` holds the user's mappings file.
  explicit PadCheckWindow(const QString& mappings_folder, QWidget* parent = nullptr);

  // Reads the pads and shows what they do; a timer calls it while the
  // window is open.
  void Poll();

  // Teaching player `id`'s pad, one question after another.
  void StartTeaching(int id);
  void SkipQuestion();
  void StopTeaching();
  bool Teaching() const { return teaching_ >= 0; }
  QString Question() const;
  // What the window last said about teaching ("登録しました" …).
  QString Outcome() const;

 private:
  struct PlayerView {
    QGroupBox* box = nullptr;
    QLabel* title = nullptr;
    std::vector<QLabel*> lamps;  // buttons 1 to 12, then ↑ ↓ ← →
    QPushButton* teach = nullptr;
  };
  void ShowPlayer(int id);
  void TeachingStep();
  void Ask();
  void FinishTeaching();

  QString mappings_folder_;
  SystemGamePads pads_;
  QTimer timer_;
  std::array<PlayerView, platform::kPlayerCount> views_;
  QLabel* nothing_ = nullptr;
  QLabel* question_ = nullptr;
  QLabel* outcome_ = nullptr;
  QPushButton* skip_ = nullptr;
  QPushButton* stop_ = nullptr;

  int teaching_ = -1;  // the player being taught
  size_t question_index_ = 0;
  bool awaiting_release_ = false;
  platform::RawPadState rest_;
  platform::PadDescription taught_;
  std::vector<platform::PadBinding> bindings_;
};
