#pragma once
#include <vector>

#include "model/prompter.h"

// Remembers every box in order and answers questions with a fixed reply.
class RecordingPrompter : public Prompter {
 public:
  struct Box {
    QString title, text;
    bool operator==(const Box&) const = default;
  };
  std::vector<Box> boxes;
  bool answer = false;

  void Message(const QString& title, const QString& text) override { boxes.push_back({title, text}); }
  bool Ask(const QString& title, const QString& text) override {
    boxes.push_back({title, text});
    return answer;
  }
};
