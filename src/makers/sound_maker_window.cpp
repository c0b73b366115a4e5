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
constexpr int kSliderSteps = 1000;

// A slider's position and the number it stands for.
double ValueAt(const ParamRange& range, int position) {
  const double t = double(position) / kSliderSteps;
  if (range.logarithmic) return range.min * std::pow(range.max / range.min, t);
  return range.min + (range.max - range.min) * t;
}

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
    const size_t to = std::min(samples_.size(), std::max(from + 1, size_t((x + 1) * per_column)));
    int low = 0, high = 0;
    for (size_t i = from; i < to; ++i) {
      low = std::min<int>(low, samples_[i]);
      high = std::max<int>(high, samples_[i]);
    }
    const double scale = (height() / 2 - 1) / 32768.0;
    painter.drawLine(x, middle - int(high * scale), x, middle - int(low * scale));
  }
}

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
    connect(button, &QPushButton::clicked, this, [this, preset = info.preset] { ApplyPreset(preset); });
    preset_row->addWidget(button);
  }

  auto* controls = new QGroupBox(QStringLiteral("音の形"));
  auto* grid = new QGridLayout(controls);
  shape_ = new QComboBox;
  shape_->setObjectName("Shape");
  for (int i = 0; i < kWaveShapeCount; ++i) shape_->addItem(WaveShapeName(WaveShape(i)));
  auto* shape_label = new QLabel(QStringLiteral("波の種類(&W)"));
  shape_label->setBuddy(shape_);
  grid->addWidget(shape_label, 0, 0);
  grid->addWidget(shape_, 0, 1, 1, 2, Qt::AlignLeft);
  connect(shape_, &QComboBox::currentIndexChanged, this, [this] { ReadControls(); });
  for (int i = 0; i < kParamCount; ++i) {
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
  connect(save, &QPushButton::clicked, this, [this] { (void)Save(); });
  connect(name_, &QLineEdit::returnPressed, this, [this] { (void)Save(); });
  connect(name_, &QLineEdit::textEdited, this, [this] { name_follows_preset_ = false; });
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  close->setObjectName("CloseButton");
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);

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

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(presets);
  layout->addWidget(controls);
  layout->addWidget(picture_);
  layout->addLayout(file_row);
  layout->addWidget(where);
  layout->addWidget(status_);

  // A first effect to start from, so that 再生 sounds at once.
  params_ = Vary(Preset::kCoin, random_);
  name_->setText(QStringLiteral("coin.wav"));
  ShowParams();
}

SoundMakerWindow::~SoundMakerWindow() {
  if (own_sound_) own_sound_->StopAll();
}

void SoundMakerWindow::SetParams(const SoundParams& params) {
  params_ = Clamped(params);
  ShowParams();
}

void SoundMakerWindow::ApplyPreset(Preset preset) {
  SetParams(Vary(preset, random_));
  for (const PresetInfo& info : Presets())
    if (info.preset == preset && name_follows_preset_)
      name_->setText(QString::fromUtf8(info.key) + QStringLiteral(".wav"));
  Play();
}

void SoundMakerWindow::SetFileName(const QString& name) {
  name_->setText(name);
  name_follows_preset_ = false;
}

// The controls show the parameters; moving one changes them.
void SoundMakerWindow::ShowParams() {
  showing_ = true;
  shape_->setCurrentIndex(int(params_.shape));
  for (int i = 0; i < kParamCount; ++i) {
    const ParamRange& range = ParamRanges()[size_t(i)];
    sliders_[size_t(i)]->setValue(PositionOf(range, params_.*range.member));
    values_[size_t(i)]->setText(ValueText(range, params_.*range.member));
  }
  showing_ = false;
  picture_->SetSamples(Samples());
}

void SoundMakerWindow::ReadControls() {
  if (showing_) return;
  params_.shape = WaveShape(shape_->currentIndex());
  for (int i = 0; i < kParamCount; ++i) {
    const ParamRange& range = ParamRanges()[size_t(i)];
    // A slider left where the code put it keeps the exact number.
    if (sliders_[size_t(i)]->value() != PositionOf(range, params_.*range.member))
      params_.*range.member = ValueAt(range, sliders_[size_t(i)]->value());
    values_[size_t(i)]->setText(ValueText(range, params_.*range.member));
  }
  params_ = Clamped(params_);
  picture_->SetSamples(Samples());
}

std::vector<int16_t> SoundMakerWindow::Samples() const { return Render(params_, kSampleRate); }

void SoundMakerWindow::SetStatus(const QString& text) { status_->setText(text); }

void SoundMakerWindow::Play() {
  const Result<QByteArray> wave = EncodeWave(Samples(), kSampleRate);
  if (!wave) {
    SetStatus(wave.message());
    return;
  }
  sound_->PlayEffect(kTitle, *wave);
}

bool SoundMakerWindow::Save() {
  const Result<QString> name = WaveFileName(name_->text());
  if (!name) {
    prompter_.Message(kTitle, name.message());
    return false;
  }
  const QFileInfo target(QDir(folder_).filePath(*name));
  if ((target.exists() || target.isSymLink()) && !prompter_.Ask(kTitle, kOverwrite)) return false;
  if (const Status saved = SaveWave(folder_, *name, Samples(), kSampleRate); !saved) {
    prompter_.Message(kTitle, saved.message());
    return false;
  }
  name_->setText(*name);
  saved_name_ = *name;
  SetStatus(QStringLiteral("保存しました: ") + *name);
  if (close_on_save_) accept();
  return true;
}

std::optional<QString> MakeSoundFile(QWidget* parent, const QString& folder, Prompter& prompter) {
  SoundMakerWindow maker(folder, prompter, nullptr, parent);
  maker.SetCloseOnSave(true);
  maker.exec();
  if (maker.SavedName().isEmpty()) return std::nullopt;
  return maker.SavedName();
}

}  // namespace makers
