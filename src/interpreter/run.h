#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

#include "interpreter/bitmap_cache.h"
#include "interpreter/task_readings.h"
#include "model/program.h"
#include "model/prompter.h"
#include "model/services.h"

class VariableTable;
class DataStore;
class Screen;
class RunControl;
class RunHistory;

// Game-pad neutral positions, recorded by the start task of every run and
// kept between runs; a pad plugged in during the run is recorded when JOY
// first finds it (`serial` names the pad recorded).
struct PadRecord {
  bool ready = false;
  uint32_t neutral_x = 0, neutral_y = 0;
  uint64_t serial = 0;
};
using PadRecords = std::array<PadRecord, 5>;

// The run's pseudo-random generator (SplitMix64). Every VAR reseeds it from
// the clock, so seeding must cost nothing and seeds a millisecond apart must
// give unrelated draws: each step mixes the whole state.
class RandomGenerator {
 public:
  explicit RandomGenerator(uint64_t seed = 0) : state_(seed) {}
  void seed(uint64_t seed) { state_ = seed; }
  uint64_t operator()() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }

 private:
  uint64_t state_;
};

// The outside world of one run.
struct RunServices {
  Clock& clock;
  EventPump& pump;
  Prompter& prompter;
  KeyState& keys;
  GamePads& pads;
  SoundOut& sound;
  FolderFiles& folder;  // Tavrin's own folder: where task texts find their files
  // The face that text output names; whoever starts the run has arranged
  // which installed face stands in for it.
  QString text_face;
};

// Everything one run works on. The program is the run's own (the editor
// lends a copy of the one it edits): a merge replaces its table and path.
// The variables and the data store belong to the main window's panels and
// outlive the run; the call stack, the data line and the screen live as long
// as the run.
class Presenter;

struct RunContext {
  RunContext(Program& program, VariableTable& variables, DataStore& data, RunServices services, PadRecords& pads,
             Screen* screen = nullptr);

  Program& program;
  VariableTable& variables;
  DataStore& data;
  RunServices services;
  PadRecords& pads;
  Screen* screen;

  int slot = 0;                 // the task being executed
  bool running = true;          // the run flag; anyone may clear it
  double line_wait = 0;         // milliseconds after every task
  std::vector<int> call_stack;  // slots of calls awaiting their return
  QString data_line = QStringLiteral("1");
  RandomGenerator rng;
  TaskReadings readings;  // what the executors read from the task texts
  BitmapCache bitmaps;    // pictures PUT and GET have decoded

  // Headless runs may stop after a number of tasks (0: no limit).
  uint64_t task_limit = 0;
  uint64_t tasks_done = 0;
  bool stopped_by_limit = false;
  // Ends every wait at once and stops the run after the current task
  // (a headless run that has used up its time).
  bool abandoned = false;

  // The run window withdraws its close command while a pause runs.
  std::function<void(bool)> set_close_enabled;

  // Pause, step, breakpoints and slow motion, when a user watches the run.
  RunControl* control = nullptr;
  // When a window shows the run's picture: told of every task and wait.
  Presenter* presenter = nullptr;
  // When the run is to be walked back while paused: keeps what each task
  // changed.
  RunHistory* history = nullptr;

  // The task whose routine reported a run-time error, its text and the
  // message; failed_slot is -1 while none has.
  int failed_slot = -1;
  QString failed_text;
  QString failure;

  TaskTable& tasks() { return program.tasks; }
  const QString& Text() const { return program.tasks[slot].text; }
};
