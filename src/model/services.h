#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "model/result.h"

// The run loop and the executors reach the outside world only through these
// interfaces, handed in when a run starts. The editor passes the real ones;
// tests and the headless runner pass virtual or silent ones.

// The wrapping 32-bit millisecond tick counter.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint32_t Now() = 0;
};

class EventPump {
 public:
  virtual ~EventPump() = default;
  // Handles every window event that is waiting.
  virtual void ProcessPendingEvents() = 0;
  // Sleeps (never spins), handling events as they come, until the tick
  // counter has moved on `ticks` times; it may return earlier.
  virtual void WaitForEvents(uint32_t ticks) = 0;
  // Virtual time only: lets `ms` milliseconds pass at once, however many,
  // and returns true. A real pump lets time pass by waiting and returns false.
  virtual bool PassTime(double /*ms*/) { return false; }
  // Ends a WaitForEvents that is under way (a command, the close box); a
  // pump without real waits has nothing to end.
  virtual void Wake() {}
};

// Whether the key with a Windows virtual-key code is held down now.
class KeyState {
 public:
  virtual ~KeyState() = default;
  virtual bool IsDown(int virtual_key) = 0;
};

// What a game pad reports: unsigned positions with the stick's rest near the
// middle of 0..65535, and the buttons as a mask (bit 0 is button 1).
struct JoyInfo {
  uint32_t x = 0, y = 0, z = 0, buttons = 0;
};

// The pad that serves a player now: a number that changes whenever another
// pad takes the player (0: none, or pads that never change), and where its
// stick rested when it was taken up.
struct PadArrival {
  uint64_t serial = 0;
  JoyInfo rest;
};

class GamePads {
 public:
  virtual ~GamePads() = default;
  // False when pad `id` (0..4) does not answer.
  virtual bool joyGetPos(int id, JoyInfo& info) = 0;
  // Pads plugged in while a run goes on take the next free player; a run
  // asks which pad serves a player to take up one that came since.
  virtual PadArrival Arrival(int /*id*/) { return {}; }
};

// Two independent channels: looping music and a one-shot effect. A sound
// comes as the bytes of its wave file; the path only names it.
class SoundOut {
 public:
  virtual ~SoundOut() = default;
  virtual void Beep() = 0;
  virtual void PlayMusic(const QString& path, const QByteArray& wave) = 0;   // loops, replacing the music
  virtual void PlayEffect(const QString& path, const QByteArray& wave) = 0;  // once, replacing the effect
  virtual void StopAll() = 0;
};

// Tavrin's own folder, where task texts name files by their bare names. A
// name that is no regular file of the folder (missing, a folder, a FIFO, a
// link that leads out of the folder, a name with a path in it) is reported
// as "ファイルが見つかりません"; other failures carry their own message.
// Bounds on the files the instructions read whole.
inline constexpr qint64 kMaxBitmapFileBytes = 16 * 1024 * 1024;  // 1024 x 1024 at 32 bits is 4 MB
inline constexpr qint64 kMaxSoundFileBytes = 128 * 1024 * 1024;  // minutes of music

// What tells one state of a file from another: a write in place changes
// its times, a replacement its inode.
struct FileStamp {
  quint64 device = 0, inode = 0;
  qint64 size = 0;
  qint64 modified_ns = 0, changed_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

class FolderFiles {
 public:
  virtual ~FolderFiles() = default;
  // The folder's path, as messages and the sound device name it.
  virtual QString Path() const = 0;
  QString PathOf(const QString& name) const { return Path() + u'/' + name; }
  // The length of an existing file.
  virtual Result<qint64> Size(const QString& name) = 0;
  // The state of an existing file, as it stands now.
  virtual Result<FileStamp> Stamp(const QString& name) = 0;
  // The whole content; refused when larger than `limit`.
  virtual Result<QByteArray> Read(const QString& name, qint64 limit) = 0;
  // Replaces an existing file whole: never half written, never created.
  virtual Status Replace(const QString& name, const QByteArray& bytes) = 0;
  // One byte at a 0-based offset; 0 past the end of the file.
  virtual Result<int> ReadByte(const QString& name, qint64 offset) = 0;
  // Writes one byte, lengthening the file with zero bytes up to `offset`.
  virtual Status WriteByte(const QString& name, qint64 offset, int value) = 0;
};

// Stand-ins for a run without devices: no keys held, no pads, no sound.
class NoKeys : public KeyState {
 public:
  bool IsDown(int) override { return false; }
};
class NoGamePads : public GamePads {
 public:
  bool joyGetPos(int, JoyInfo&) override { return false; }
};
class SilentSound : public SoundOut {
 public:
  void Beep() override {}
  void PlayMusic(const QString&, const QByteArray&) override {}
  void PlayEffect(const QString&, const QByteArray&) override {}
  void StopAll() override {}
};
