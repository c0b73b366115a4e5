/*
 * Runs the sound-effect maker: one tab builds a synthesized effect from presets, a wave-shape box
 * and sliders, and the other records from a microphone or shows an opened wave file, with two
 * sliders to trim it. Everything played, drawn or saved comes from CurrentSamples, which renders
 * params_ on the first tab and cuts recorded_ between the trim sliders on the second. ShowParams
 * moves the controls while showing_ is set, so the signals this causes do not feed back through
 * ReadControls. Recording is polled by a 50 ms timer, and MakeSoundFile runs the dialog modally
 * and returns the name it saved.
 */
#include "makers/sound_maker_window.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "makers/sound_wave.h"
#include "model/prompter.h"
#include "model/services.h"
#include "platform/sound.h"

namespace makers {

namespace {

const QString kTitle = QStringLiteral("効果音メーカー");
const QString kOverwrite = QStringLiteral("ファイルは既に存在します\r\n上書きしますか？");
// Every parameter slider runs over 0..1000 steps, whatever the parameter's own range.
constexpr int kSliderSteps = 1000;
// A recording's sound starts where a sample is louder than this, with a
// little kept before and after.
constexpr int kLoudEnough = 800;
// kSampleRate / 50 samples: a margin of 20 ms.
constexpr size_t kTrimMargin = kSampleRate / 50;

// For example kSampleRate * 3 / 2 samples shows as "1.50 秒".
QString Seconds(size_t samples) {
  return QString::number(double(samples) / kSampleRate, 'f', 2) + QStringLiteral(" 秒");
}

// A slider's position and the number it stands for.
double ValueAt(const ParamRange& range, int position) {
  const double t = double(position) / kSliderSteps;
  if (range.logarithmic) return range.min * std::pow(range.max / range.min, t);
  return range.min + (range.max - range.min) * t;
}

// The inverse of ValueAt, so 400 in the logarithmic 100..1600 gives 500; values outside the range
// are clamped to positions 0 or 1000.
int PositionOf(const ParamRange& range, double value) {
  const double t = range.logarithmic ? std::log(value / range.min) / std::log(range.max / range.min)
                                     : (value - range.min) / (range.max - range.min);
  return int(std::lround(std::clamp(t, 0.0, 1.0) * kSliderSteps));
}

QString ValueText(const ParamRange& range, double value) {
  QString text = QString::number(value, 'f', range.decimals);
  const QString unit = QString::fromUtf8(range.unit);
  return unit.isEmpty() ? text : text + u' ' + unit;
}

}  // namespace

WavePicture::WavePicture(QWidget* parent) : QWidget(parent) {
  setObjectName("WavePicture");
  setMinimumHeight(48);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  setAccessibleName(QStringLiteral("波形"));
}

void WavePicture::SetSamples(std::vector<int16_t> samples) {
  samples_ = std::move(samples);
  update();
}

// Each column draws the lowest and highest sample it covers, and since both start at 0 every line
// reaches the middle.
void WavePicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().base());
  const int middle = height() / 2;
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawLine(0, middle, width(), middle);
  if (samples_.empty() || width() <= 0) return;
  painter.setPen(palette().color(QPalette::Highlight));
  const double per_column = double(samples_.size()) / width();
  for (int x = 0; x < width(); ++x) {
    const size_t from = size_t(x * per_column);
    // A column covers at least one sample: 1000 samples on 400 pixels give 2.5 per column, so
    // column 1 covers samples 2 to 4; 100 samples on 400 pixels repeat each sample over four
    // columns.
    const size_t to = std::min(samples_.size(), std::max(from + 1, size_t((x + 1) * per_column)));
    int low = 0, high = 0;
    for (size_t i = from; i < to; ++i) {
      low = std::min<int>(low, samples_[i]);
      high = std::max<int>(high, samples_[i]);
    }
    // Maps the full 16-bit range onto half the height less one pixel, so peaks stay inside the
    // widget.
    const double scale = (height() / 2 - 1) / 32768.0;
    painter.drawLine(x, middle - int(high * scale), x, middle - int(low * scale));
  }
}

// Without a SoundOut the dialog makes and owns a MixerSound; random_ is seeded from
// std::random_device, so preset variations differ from run to run.
SoundMakerWindow::SoundMakerWindow(const QString& folder, Prompter& prompter, SoundOut* sound, QWidget* parent)
    : QDialog(parent), folder_(folder), prompter_(prompter), sound_(sound), random_(std::random_device{}()) {
  setObjectName("SoundMaker");
  setWindowTitle(kTitle);
  if (!sound_) {
    own_sound_ = std::make_unique<MixerSound>();
    sound_ = own_sound_.get();
  }

  auto* presets = new QGroupBox(QStringLiteral("おまかせ（押すたびに少し違う音になります）"));
  auto* preset_row = new QHBoxLayout(presets);
  for (const PresetInfo& info : Presets()) {
    auto* button = new QPushButton(QString::fromUtf8(info.caption));
    button->setObjectName(QStringLiteral("Preset_") + info.key);
    button->setAutoDefault(false);
    // The preset is captured by value, so each button keeps its own.
    connect(button, &QPushButton::clicked, this, [this, preset = info.preset] { ApplyPreset(preset); });
    preset_row->addWidget(button);
  }

  auto* controls = new QGroupBox(QStringLiteral("音の形"));
  auto* grid = new QGridLayout(controls);
  shape_ = new QComboBox;
  shape_->setObjectName("Shape");
  // Combo index i is WaveShape(i); ShowParams and ReadControls convert between them on that basis.
  for (int i = 0; i < kWaveShapeCount; ++i) shape_->addItem(WaveShapeName(WaveShape(i)));
  auto* shape_label = new QLabel(QStringLiteral("波の種類(&W)"));
  shape_label->setBuddy(shape_);
  grid->addWidget(shape_label, 0, 0);
  grid->addWidget(shape_, 0, 1, 1, 2, Qt::AlignLeft);
  connect(shape_, &QComboBox::currentIndexChanged, this, [this] { ReadControls(); });
  for (int i = 0; i < kParamCount; ++i) {
    // Slider i and value label i belong to ParamRanges()[i]; sliders_ and values_ share that
    // index.
    const ParamRange& range = ParamRanges()[size_t(i)];
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(range.key);
    slider->setRange(0, kSliderSteps);
    slider->setPageStep(kSliderSteps / 20);
    slider->setMinimumWidth(240);
    slider->setAccessibleName(QString::fromUtf8(range.caption));
    auto* label = new QLabel(QString::fromUtf8(range.caption));
    label->setBuddy(slider);
    auto* value = new QLabel;
    value->setObjectName(QString(range.key) + QStringLiteral("Value"));
    // Wide enough for the longest value text, so the grid does not shift as values change.
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("-0.000 オクターブ")));
    grid->addWidget(label, i + 1, 0);
    grid->addWidget(slider, i + 1, 1);
    grid->addWidget(value, i + 1, 2);
    sliders_[size_t(i)] = slider;
    values_[size_t(i)] = value;
    connect(slider, &QSlider::valueChanged, this, [this] { ReadControls(); });
    // Letting go of a slider lets the change be heard.
    connect(slider, &QSlider::sliderReleased, this, &SoundMakerWindow::Play);
  }
  grid->setColumnStretch(1, 1);

  picture_ = new WavePicture;

  auto* play = new QPushButton(QStringLiteral("再生(&P)"));
  play->setObjectName("PlayButton");
  play->setAutoDefault(false);
  connect(play, &QPushButton::clicked, this, &SoundMakerWindow::Play);

  auto* name_label = new QLabel(QStringLiteral("ファイル名(&N)"));
  name_ = new QLineEdit(QStringLiteral("effect.wav"));
  name_->setObjectName("FileName");
  name_label->setBuddy(name_);
  auto* save = new QPushButton(QStringLiteral("保存(&S)"));
  save->setObjectName("SaveButton");
  save->setAutoDefault(false);
  // Save's result only matters to callers that check it; a failure has already been reported.
  connect(save, &QPushButton::clicked, this, [this] { (void)Save(); });
  connect(name_, &QLineEdit::returnPressed, this, [this] { (void)Save(); });
  // textEdited fires only on the user's typing, so once the user edits the name the presets stop
  // renaming it.
  connect(name_, &QLineEdit::textEdited, this, [this] { name_follows_preset_ = false; });
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  close->setObjectName("CloseButton");
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  auto* help = new QPushButton(QStringLiteral("？"));
  help->setObjectName("HelpButton");
  help->setToolTip(QStringLiteral("効果音メーカーの使い方を開きます (F1)"));
  help->setAutoDefault(false);
  help->setShortcut(QKeySequence(Qt::Key_F1));
  connect(help, &QPushButton::clicked, this, &SoundMakerWindow::HelpRequested);

  auto* where = new QLabel(QStringLiteral("保存先: ") + QDir::toNativeSeparators(folder_));
  where->setObjectName("FolderLabel");
  where->setTextInteractionFlags(Qt::TextSelectableByMouse);
  where->setWordWrap(true);
  status_ = new QLabel;
  status_->setObjectName("StatusLabel");
  status_->setWordWrap(true);

  auto* file_row = new QHBoxLayout;
  file_row->addWidget(play);
  file_row->addSpacing(16);
  file_row->addWidget(name_label);
  file_row->addWidget(name_, 1);
  file_row->addWidget(save);
  file_row->addWidget(close);
  file_row->addWidget(help);

  auto* making = new QWidget;
  auto* making_layout = new QVBoxLayout(making);
  making_layout->addWidget(presets);
  making_layout->addWidget(controls);
  pages_ = new QTabWidget;
  pages_->setObjectName("Pages");
  pages_->addTab(making, QStringLiteral("作る"));
  pages_->addTab(BuildRecordingPage(), QStringLiteral("録音・読み込み"));
  // record_ only exists after BuildRecordingPage has run, so the device check comes here.
  if (!SoundRecorder::HasDevice()) {
    record_->setEnabled(false);
    record_->setToolTip(QStringLiteral("録音できるマイクが見つかりません"));
  }
  // Switching tabs switches what CurrentSamples returns, so the picture is redrawn.
  connect(pages_, &QTabWidget::currentChanged, this, [this] { picture_->SetSamples(CurrentSamples()); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addWidget(picture_);
  layout->addLayout(file_row);
  layout->addWidget(where);
  layout->addWidget(status_);

  // A first effect to start from, so that 再生 sounds at once.
  params_ = Vary(Preset::kCoin, random_);
  // setText does not emit textEdited, so presets still rename the file afterwards.
  name_->setText(QStringLiteral("coin.wav"));
  ShowParams();
}

// Stops the recorder and any sound this dialog started on its own MixerSound before they are
// destroyed.
SoundMakerWindow::~SoundMakerWindow() {
  recorder_.Stop();
  if (own_sound_) own_sound_->StopAll();
}

QWidget* SoundMakerWindow::BuildRecordingPage() {
  auto* page = new QWidget;
  record_ = new QPushButton(QStringLiteral("● 録音(&R)"));
  record_->setObjectName("RecordButton");
  record_->setAutoDefault(false);
  // One button both starts and stops recording, with its caption switched to match.
  connect(record_, &QPushButton::clicked, this, [this] { IsRecording() ? StopRecording() : StartRecording(); });
  record_length_ =
      new QLabel(QStringLiteral("録音はまだありません（%1 秒まで録音できます）").arg(kMaxRecordingSeconds));
  record_length_->setObjectName("RecordingLength");
  record_timer_ = new QTimer(this);
  // Every 50 ms CollectRecording takes what the recorder has gathered.
  record_timer_->setInterval(50);
  connect(record_timer_, &QTimer::timeout, this, &SoundMakerWindow::CollectRecording);

  auto* grid = new QGridLayout;
  // Pointers to the two members let one loop create both sliders.
  const std::pair<QSlider**, const char*> trims[] = {{&trim_start_, "はじめ"}, {&trim_end_, "おわり"}};
  int row = 0;
  for (const auto& [slider, caption] : trims) {
    *slider = new QSlider(Qt::Horizontal);
    (*slider)->setObjectName(row == 0 ? "TrimStart" : "TrimEnd");
    (*slider)->setAccessibleName(QString::fromUtf8(caption));
    (*slider)->setEnabled(false);
    auto* label = new QLabel(QString::fromUtf8(caption));
    label->setBuddy(*slider);
    grid->addWidget(label, row, 0);
    grid->addWidget(*slider, row, 1);
    connect(*slider, &QSlider::valueChanged, this, &SoundMakerWindow::ShowTrim);
    // As with the parameter sliders, letting go plays the trimmed part.
    connect(*slider, &QSlider::sliderReleased, this, &SoundMakerWindow::Play);
    ++row;
  }
  auto* hint =
      new QLabel(QStringLiteral("録音を押して声や音を入れ、停止を押します。開いたファイルの音も、ここに出ます。"
                                "はじめとおわりのスライダーで、使う部分だけを切り出せます。"));
  hint->setWordWrap(true);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(hint);
  auto* top = new QHBoxLayout;
  top->addWidget(record_);
  top->addWidget(record_length_, 1);
  layout->addLayout(top);
  layout->addLayout(grid);
  layout->addStretch();
  return page;
}

void SoundMakerWindow::ShowRecordingPage() { pages_->setCurrentIndex(1); }

// Playback is stopped first; if the recorder cannot start, its error is shown and nothing changes.
void SoundMakerWindow::StartRecording() {
  sound_->StopAll();
  if (!recorder_.Start(kSampleRate)) {
    prompter_.Message(kTitle, recorder_.Error());
    return;
  }
  record_->setText(QStringLiteral("■ 停止(&R)"));
  record_length_->setText(QStringLiteral("録音中: ") + Seconds(0));
  // The trim sliders are disabled while recording, because recorded_ still holds the previous
  // sound.
  trim_start_->setEnabled(false);
  trim_end_->setEnabled(false);
  record_timer_->start();
}

void SoundMakerWindow::CollectRecording() {
  const size_t count = recorder_.Collect();
  record_length_->setText(QStringLiteral("録音中: ") + Seconds(count));
  // Stops once kMaxRecordingSeconds * kSampleRate samples are in.
  if (count >= size_t(kMaxRecordingSeconds) * kSampleRate) StopRecording();
}

// Also reached after the limit stop has already run, hence the guard.
void SoundMakerWindow::StopRecording() {
  if (!IsRecording()) return;
  record_timer_->stop();
  recorder_.Stop();
  std::vector<int16_t> recording = recorder_.Samples();
  // Collect may run past the limit between ticks, so the samples are cut back to it.
  recording.resize(std::min(recording.size(), size_t(kMaxRecordingSeconds) * kSampleRate));
  record_->setText(QStringLiteral("● 録音(&R)"));
  // The quiet before and after the sound is cut off at first.
  auto [from, to] = LoudPart(recording, kLoudEnough, kTrimMargin);
  // When no sample is loud enough, `to` is moved to the end of the recording instead of leaving
  // nothing to use.
  if (from == to) to = recording.size();
  TakeSound(std::move(recording), from, to, QStringLiteral("録音"));
  Play();
}

// Signals are blocked while ranges and values are set, so ShowTrim neither runs on a half-set pair
// nor pushes one slider into the other; it then runs once.
void SoundMakerWindow::TakeSound(std::vector<int16_t> samples, size_t from, size_t to, const QString& caption) {
  recorded_ = std::move(samples);
  sound_caption_ = caption;
  for (QSlider* slider : {trim_start_, trim_end_}) {
    const QSignalBlocker quiet(slider);
    slider->setRange(0, int(recorded_.size()));
    // A page step is 0.1 s and a single step 0.01 s of samples.
    slider->setPageStep(kSampleRate / 10);
    slider->setSingleStep(kSampleRate / 100);
    slider->setEnabled(!recorded_.empty());
  }
  {
    const QSignalBlocker quiet_start(trim_start_), quiet_end(trim_end_);
    trim_start_->setValue(int(from));
    trim_end_->setValue(int(to));
  }
  ShowTrim();
}

Status SoundMakerWindow::OpenWave(const QString& name) {
  // Stops any recording first, so it cannot replace the sound being opened.
  if (IsRecording()) StopRecording();
  Result<std::vector<int16_t>> sound = LoadWave(folder_, name, kSampleRate);
  // On a read failure the error is returned and the dialog is left unchanged.
  TRY(sound);
  const size_t length = sound->size();
  TakeSound(std::move(sound).value(), 0, length, name);
  SetFileName(name);
  // Recorded so Save may replace this file without asking.
  opened_name_ = name;
  ShowRecordingPage();
  return Ok();
}

void SoundMakerWindow::StartOn(const QString& name) {
  SetFileName(name);
  // The file that 保存 would write, or the name as it is when 保存 would refuse it.
  const Result<QString> saved_as = WaveFileName(name);
  const QString file = saved_as ? *saved_as : name.trimmed();
  const QFileInfo existing(QDir(folder_).filePath(file));
  // A missing file leaves just the name in the box; a symlink counts even when its target is
  // missing.
  if (file.isEmpty() || !(existing.exists() || existing.isSymLink())) return;
  if (const Status opened = OpenWave(file); !opened) prompter_.Message(kTitle, opened.message());
}

// The trimmed part, in the labels and the picture; the start stays before the end.
void SoundMakerWindow::ShowTrim() {
  // When the sliders cross, the one the user did not move is pushed to meet the other: dragging
  // the start to 5000 with the end at 4000 sets the end to 5000; with no slider as sender the end
  // follows the start.
  if (trim_start_->value() > trim_end_->value()) {
    QSlider* moved = sender() == trim_end_ ? trim_start_ : trim_end_;
    const QSignalBlocker quiet(moved);
    moved->setValue(sender() == trim_end_ ? trim_end_->value() : trim_start_->value());
  }
  record_length_->setText(recorded_.empty() ? QStringLiteral("何も録音されませんでした")
                                            : QStringLiteral("%1: %2（使う部分: %3）")
                                                  .arg(sound_caption_, Seconds(recorded_.size()),
                                                       Seconds(size_t(trim_end_->value() - trim_start_->value()))));
  picture_->SetSamples(CurrentSamples());
}

void SoundMakerWindow::SetParams(const SoundParams& params) {
  // Values from outside, such as preset variations, are clamped before the controls show them.
  params_ = Clamped(params);
  ShowParams();
}

void SoundMakerWindow::ApplyPreset(Preset preset) {
  // Vary gives a slightly different effect each time; the file name follows the preset only while
  // the user has not typed a name.
  SetParams(Vary(preset, random_));
  for (const PresetInfo& info : Presets())
    if (info.preset == preset && name_follows_preset_)
      name_->setText(QString::fromUtf8(info.key) + QStringLiteral(".wav"));
  Play();
}

void SoundMakerWindow::SetFileName(const QString& name) {
  name_->setText(name);
  // A name given by the program also stops the presets renaming the file.
  name_follows_preset_ = false;
}

// The controls show the parameters; moving one changes them.
void SoundMakerWindow::ShowParams() {
  // Set while the controls are moved, so the signals they emit do not read half-updated controls
  // back into params_.
  showing_ = true;
  shape_->setCurrentIndex(int(params_.shape));
  for (int i = 0; i < kParamCount; ++i) {
    const ParamRange& range = ParamRanges()[size_t(i)];
    // Each range reaches its own SoundParams field through a pointer to member.
    sliders_[size_t(i)]->setValue(PositionOf(range, params_.*range.member));
    values_[size_t(i)]->setText(ValueText(range, params_.*range.member));
  }
  showing_ = false;
  picture_->SetSamples(CurrentSamples());
}

void SoundMakerWindow::ReadControls() {
  // Ignores the signals caused by ShowParams.
  if (showing_) return;
  params_.shape = WaveShape(shape_->currentIndex());
  for (int i = 0; i < kParamCount; ++i) {
    const ParamRange& range = ParamRanges()[size_t(i)];
    // A slider left where the code put it keeps the exact number.
    if (sliders_[size_t(i)]->value() != PositionOf(range, params_.*range.member))
      params_.*range.member = ValueAt(range, sliders_[size_t(i)]->value());
    values_[size_t(i)]->setText(ValueText(range, params_.*range.member));
  }
  // Clamped after all sliders are read, so the rendered sound stays within range.
  params_ = Clamped(params_);
  picture_->SetSamples(CurrentSamples());
}

std::vector<int16_t> SoundMakerWindow::CurrentSamples() const {
  // Only the second tab uses the trimmed recording; while pages_ is null, params_ is rendered.
  if (pages_ && pages_->currentIndex() == 1)
    return Cut(recorded_, size_t(trim_start_->value()), size_t(trim_end_->value()));
  return Render(params_, kSampleRate);
}

void SoundMakerWindow::SetStatus(const QString& text) { status_->setText(text); }

void SoundMakerWindow::Play() {
  const std::vector<int16_t> samples = CurrentSamples();
  // Stays silent with nothing to play or while recording; an encoding error goes to the status
  // line instead of a message box.
  if (samples.empty() || IsRecording()) return;
  const Result<QByteArray> wave = EncodeWave(samples, kSampleRate);
  if (!wave) {
    SetStatus(wave.message());
    return;
  }
  sound_->PlayEffect(kTitle, *wave);
}

bool SoundMakerWindow::Save() {
  // A running recording is stopped first, so the samples saved include it.
  if (IsRecording()) StopRecording();
  const std::vector<int16_t> samples = CurrentSamples();
  if (samples.empty()) {
    prompter_.Message(kTitle, recorded_.empty()
                                  ? QStringLiteral("保存する音がありません。先に録音してください")
                                  : QStringLiteral("保存する音がありません。はじめとおわりの間をあけてください"));
    return false;
  }
  const Result<QString> name = WaveFileName(name_->text());
  if (!name) {
    prompter_.Message(kTitle, name.message());
    return false;
  }
  // The file opened for editing is replaced as an editor saves; another is asked about.
  const QFileInfo target(QDir(folder_).filePath(*name));
  // Any existing file other than the one opened for editing, including a dangling symlink, is
  // asked about before being overwritten.
  if (*name != opened_name_ && (target.exists() || target.isSymLink()) && !prompter_.Ask(kTitle, kOverwrite))
    return false;
  if (const Status saved = SaveWave(folder_, *name, samples, kSampleRate); !saved) {
    prompter_.Message(kTitle, saved.message());
    return false;
  }
  // The box shows the normalized name actually written, and saved_name_ is what MakeSoundFile
  // returns.
  name_->setText(*name);
  saved_name_ = *name;
  SetStatus(QStringLiteral("保存しました: ") + *name);
  // When run from MakeSoundFile the dialog closes once the file is saved.
  if (close_on_save_) accept();
  return true;
}

std::optional<QString> MakeSoundFile(QWidget* parent, const QString& folder, Prompter& prompter, const QString& name,
                                     const std::function<void(QWidget* maker)>& show_help) {
  // Passing no SoundOut makes the dialog own its playback for the length of this call.
  SoundMakerWindow maker(folder, prompter, nullptr, parent);
  // A name opens the existing file for editing, or just fills in the name when no file is there.
  if (!name.isEmpty()) maker.StartOn(name);
  if (show_help)
    QObject::connect(&maker, &SoundMakerWindow::HelpRequested, &maker, [&maker, &show_help] { show_help(&maker); });
  maker.SetCloseOnSave(true);
  maker.exec();
  // Closing without saving returns nothing; otherwise the bare name of the saved file.
  if (maker.SavedName().isEmpty()) return std::nullopt;
  return maker.SavedName();
}

}  // namespace makers
