#pragma once
#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "makers/sound_synth.h"
#include "model/result.h"
#include "platform/sound_capture.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class QTimer;
class Prompter;
class SoundOut;

namespace makers {

// Draws an effect's samples: the loudest sample of each column, up and down.
class WavePicture : public QWidget {
 public:
  explicit WavePicture(QWidget* parent = nullptr);
  void SetSamples(std::vector<int16_t> samples);
  QSize sizeHint() const override { return {360, 64}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<int16_t> samples_;
};

// 効果音メーカー: presets that give a fresh variation on every press, a slider
// for each number of the effect, 再生 through the sound service and 保存 as
// a wave file in a folder (Tavrin's own, as a rule). A second page holds a
// sound file opened for editing or a recording from the microphone (where
// there is one), and trims it.
class SoundMakerWindow : public QDialog {
  Q_OBJECT
 public:
  // `prompter` shows the messages and the overwrite question; `sound` plays
  // 再生 (nullptr: the window opens the sound device itself).
  SoundMakerWindow(const QString& folder, Prompter& prompter, SoundOut* sound = nullptr, QWidget* parent = nullptr);
  ~SoundMakerWindow() override;

  const SoundParams& params() const { return params_; }
  // Shows `params` (clamped) in the controls.
  void SetParams(const SoundParams& params);
  // A preset button: a fresh variation, played at once. Until a name is
  // given or typed, the file name follows the preset ("jump.wav").
  void ApplyPreset(Preset preset);
  void SetFileName(const QString& name);
  QString folder() const { return folder_; }

  // Starts on the file `name` of the folder: the name 保存 writes, and when
  // that file exists it is opened (OpenWave). A file that cannot be read is
  // told through the prompter; the name stays, as for a new file.
  void StartOn(const QString& name);
  // Reads the sound file `name` of the folder onto the second page, whole,
  // and shows that page; the name becomes the file name, and 保存 replaces
  // the file without asking.
  Status OpenWave(const QString& name);

  // 再生: the effect as the controls describe it, or the trimmed
  // recording (or opened file) while the second page is shown.
  void Play();
  // What 再生 plays and 保存 saves.
  std::vector<int16_t> CurrentSamples() const;

  // The second page: 録音 starts, 停止 ends (so do ten seconds). The
  // recording is then trimmed to its loud part, which the two trim sliders
  // move. 録音 alone needs a capture device.
  void ShowRecordingPage();
  void StartRecording();
  void StopRecording();
  bool IsRecording() const { return recorder_.Recording(); }
  // The sound of the second page, untrimmed: the recording or the opened file.
  const std::vector<int16_t>& Recording() const { return recorded_; }
  static constexpr int kMaxRecordingSeconds = 10;

  // 保存: writes the effect under the typed name; false when it was not
  // saved (a refused name, an overwrite declined, a failed write).
  bool Save();
  // The name of the last file saved, empty before the first.
  QString SavedName() const { return saved_name_; }
  // After a save the window closes (when it was opened to make a file for a
  // file list).
  void SetCloseOnSave(bool close) { close_on_save_ = close; }

 signals:
  // The ？ button (F1): the maker's help page.
  void HelpRequested();

 private:
  void ReadControls();
  void ShowParams();
  void SetStatus(const QString& text);
  QWidget* BuildRecordingPage();
  void CollectRecording();
  // Puts `samples` on the second page with `from`..`to` kept; `caption`
  // says what they are.
  void TakeSound(std::vector<int16_t> samples, size_t from, size_t to, const QString& caption);
  void ShowTrim();

  QString folder_;
  Prompter& prompter_;
  std::unique_ptr<SoundOut> own_sound_;
  SoundOut* sound_;
  std::mt19937 random_;
  SoundParams params_;
  QComboBox* shape_ = nullptr;
  std::array<QSlider*, kParamCount> sliders_{};
  std::array<QLabel*, kParamCount> values_{};
  WavePicture* picture_ = nullptr;
  QTabWidget* pages_ = nullptr;
  SoundRecorder recorder_;
  std::vector<int16_t> recorded_;
  QString sound_caption_;  // 録音, or the name of the opened file
  QString opened_name_;    // the file opened for editing
  QTimer* record_timer_ = nullptr;
  QPushButton* record_ = nullptr;
  QLabel* record_length_ = nullptr;
  QSlider* trim_start_ = nullptr;
  QSlider* trim_end_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLabel* status_ = nullptr;
  QString saved_name_;
  bool close_on_save_ = false;
  bool name_follows_preset_ = true;
  bool showing_ = false;  // the controls are being set from the code
};

// Opens the maker over `parent` until it is closed, to make one file in
// `folder` (its name `name` when one is given, opened when it exists): the
// name saved, nothing when the window closed without saving. Its ？ button
// calls `show_help`.
std::optional<QString> MakeSoundFile(QWidget* parent, const QString& folder, Prompter& prompter,
                                     const QString& name = {},
                                     const std::function<void(QWidget* maker)>& show_help = {});

}  // namespace makers
