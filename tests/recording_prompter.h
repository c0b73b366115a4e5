#pragma once
#include <QStringList>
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
  // The buttons of the last choice.
  QStringList chosen;
  bool Choose(const QString& title, const QString& text, const QString& yes, const QString& no) override {
    chosen = {yes, no};
    return Ask(title, text);
  }
};
