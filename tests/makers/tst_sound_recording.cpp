// Recording in the sound-effect maker, with SDL's disk audio driver: what the
// "microphone" hears is the raw file named by SDL_DISKAUDIOFILEIN.
#include <sndfile.h>

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "makers/sound_maker_window.h"
#include "makers/sound_synth.h"
#include "model/services.h"
#include "platform/sound_capture.h"
#include "recording_prompter.h"

using makers::kSampleRate;

namespace {

class HeardSound : public SilentSound {
 public:
  int effects = 0;
  void PlayEffect(const QString&, const QByteArray&) override { ++effects; }
};

// 0.2 s of silence, 0.5 s of a 440 Hz tone, 0.3 s of silence.
std::vector<int16_t> Voice() {
  std::vector<int16_t> samples(size_t(kSampleRate), 0);
  for (int i = 0; i < kSampleRate / 2; ++i)
    samples[size_t(kSampleRate / 5 + i)] = int16_t(12000 * std::sin(2 * M_PI * 440 * i / kSampleRate));
  return samples;
}

// What the capture device will give: the samples, then silence.
void Microphone(const QString& folder, const std::vector<int16_t>& samples) {
  const QString path = folder + "/microphone.raw";
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(reinterpret_cast<const char*>(samples.data()), qint64(samples.size() * sizeof(int16_t)));
  file.close();
  qputenv("SDL_DISKAUDIOFILEIN", QFile::encodeName(path));
  qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(folder + "/speaker.raw"));
  qputenv("SDL_DISKAUDIODELAY", "5");  // the device hands over blocks quickly
}

}  // namespace

class TestSoundRecording : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QCOMPARE(qEnvironmentVariable("SDL_AUDIODRIVER"), QStringLiteral("disk"));
    QVERIFY(SoundRecorder::HasDevice());
  }

  void RecorderKeepsWhatTheDeviceHears() {
    QTemporaryDir dir;
    const std::vector<int16_t> voice = Voice();
    Microphone(dir.path(), voice);
    SoundRecorder recorder;
    QVERIFY2(recorder.Start(kSampleRate), qPrintable(recorder.Error()));
    QVERIFY(recorder.Recording());
    QTRY_VERIFY_WITH_TIMEOUT(recorder.Collect() > voice.size(), 10000);
    recorder.Stop();
    QVERIFY(!recorder.Recording());
    const std::vector<int16_t> heard(recorder.Samples().begin(), recorder.Samples().begin() + qsizetype(voice.size()));
    QCOMPARE(heard, voice);
  }

  // 録音, 停止: the loud part is kept, played, and saved as a wave file.
  void MakerRecordsTrimsAndSaves() {
    QTemporaryDir dir;
    const std::vector<int16_t> voice = Voice();
    Microphone(dir.path(), voice);
    RecordingPrompter prompter;
    HeardSound heard;
    makers::SoundMakerWindow maker(dir.path(), prompter, &heard);
    maker.ShowRecordingPage();
    maker.findChild<QPushButton*>("RecordButton")->click();
    QVERIFY(maker.IsRecording());
    // A second at least (the device runs faster than real time).
    const auto a_second = [&maker] {
      const QString length = maker.findChild<QLabel*>("RecordingLength")->text();
      return !maker.IsRecording() || !length.startsWith(QStringLiteral("録音中: 0."));
    };
    QTRY_VERIFY_WITH_TIMEOUT(a_second(), 10000);
    maker.StopRecording();  // unless ten seconds have stopped it already
    QVERIFY(!maker.IsRecording());
    QVERIFY(maker.Recording().size() > voice.size());
    QCOMPARE(heard.effects, 1);  // played once it stopped

    // The tone with a fiftieth of a second either side.
    const std::vector<int16_t> kept = maker.CurrentSamples();
    const size_t margin = kSampleRate / 50;
    QVERIFY2(std::abs(int(kept.size()) - int(kSampleRate / 2 + 2 * margin)) < 30,
             qPrintable(QString::number(kept.size())));
    auto* start = maker.findChild<QSlider*>("TrimStart");
    auto* end = maker.findChild<QSlider*>("TrimEnd");
    QVERIFY(std::abs(start->value() - int(kSampleRate / 5 - margin)) < 30);

    // The start never passes the end.
    start->setValue(end->value() + 100);
    QCOMPARE(end->value(), start->value());
    QVERIFY(maker.CurrentSamples().empty());
    maker.SetFileName("voice");
    QVERIFY(!maker.Save());  // nothing to save
    QVERIFY(prompter.boxes.back().text.startsWith(QStringLiteral("保存する音がありません")));

    start->setValue(kSampleRate / 5);
    end->setValue(kSampleRate / 5 + kSampleRate / 2);
    QVERIFY(maker.Save());
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(dir.filePath("voice.wav")).constData(), SFM_READ, &info);
    QVERIFY(file);
    std::vector<int16_t> saved(size_t(info.frames));
    sf_read_short(file, saved.data(), info.frames);
    sf_close(file);
    QCOMPARE(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    QCOMPARE(saved,
             std::vector<int16_t>(voice.begin() + kSampleRate / 5, voice.begin() + kSampleRate / 5 + kSampleRate / 2));
  }
};

QTEST_MAIN(TestSoundRecording)
#include "tst_sound_recording.moc"
