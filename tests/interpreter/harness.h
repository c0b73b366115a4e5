#pragma once
// A run on virtual time with recorded boxes and no devices, for executor tests.
#include <QStringList>
#include <vector>

#include "interpreter/clocks.h"
#include "interpreter/executors.h"
#include "interpreter/numbers.h"
#include "interpreter/operands.h"
#include "interpreter/run.h"
#include "interpreter/run_loop.h"
#include "interpreter/variables.h"
#include "interpreter/waits.h"
#include "model/catalogue.h"
#include "platform/folder_file.h"
#include "platform/fonts.h"
#include "program_builder.h"
#include "recording_prompter.h"

struct Harness {
  Program program;
  VariableTable variables;
  DataStore data;
  VirtualClock clock;
  VirtualPump pump{clock};
  RecordingPrompter prompter;
  NoKeys no_keys;
  NoGamePads no_pads;
  SilentSound silence;
  PadRecords pads;
  KeyState* keys = &no_keys;
  GamePads* gamepads = &no_pads;
  SoundOut* sound = &silence;
  QString folder = QStringLiteral(".");
  QString text_face = kGothicFace;
  platform::DiskFolder disk_folder;  // `folder` on the disk, as runs see it
  Screen* screen = nullptr;

  RunContext MakeRun() {
    disk_folder.SetPath(folder);
    return RunContext(program, variables, data,
                      RunServices{clock, pump, prompter, *keys, *gamepads, *sound, disk_folder, text_face}, pads,
                      screen);
  }

  // Puts a task text into a slot with its next link.
  void Set(int slot, const QString& text, int next) { program.tasks[slot] = TaskRecord{text, QString::number(next)}; }

  // Chains the texts after the start task (slot 0 -> 1 -> 2 ...), ending in a joint.
  void Chain(const QStringList& texts) { ::Chain(program.tasks, texts); }

  // Runs the chain to its end on virtual time; returns the boxes' texts.
  QStringList RunChain(const QStringList& texts) {
    Chain(texts);
    RunContext run = MakeRun();
    RunLoop(run);
    return BoxTexts();
  }

  // Runs one task text by itself, as the loop would dispatch it.
  bool Exec(const QString& text, RunContext& run) {
    program.tasks[5].text = text;
    run.slot = 5;
    run.running = true;
    ExecuteTask(run);
    return run.running;
  }

  QStringList BoxTexts() const {
    QStringList out;
    for (const auto& b : prompter.boxes) out << b.text;
    return out;
  }
};

#include <ostream>
// Readable QStrings in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// One executor case: variables declared beforehand (name, value), the task
// text, the error it reports ("" for none) and the values afterwards.
struct ExecCase {
  const char* what;
  std::vector<std::pair<QString, QString>> before;
  QString text;
  QString error;
  std::vector<std::pair<QString, QString>> after;
};

#include <gtest/gtest.h>

inline void CheckCase(const ExecCase& c, Harness& h) {
  for (const auto& [name, value] : c.before) h.variables.Append(name, value);
  RunContext run = h.MakeRun();
  const bool running = h.Exec(c.text, run);
  if (c.error.isEmpty()) {
    EXPECT_TRUE(running) << c.what;
    EXPECT_EQ(h.BoxTexts(), QStringList{}) << c.what;
  } else {
    EXPECT_FALSE(running) << c.what;
    EXPECT_EQ(h.BoxTexts(), QStringList{c.error}) << c.what;
    if (!h.prompter.boxes.empty()) {
      EXPECT_EQ(h.prompter.boxes[0].title, "実行時エラー") << c.what;
    }
  }
  for (const auto& [name, value] : c.after) {
    EXPECT_TRUE(h.variables.VariableExists(name)) << c.what << ": " << name.toStdString();
    EXPECT_EQ(h.variables.GetVariableValue(name), value) << c.what << ": " << name.toStdString();
  }
}

inline void CheckCases(std::initializer_list<ExecCase> cases) {
  for (const ExecCase& c : cases) {
    Harness h;
    CheckCase(c, h);
  }
}
