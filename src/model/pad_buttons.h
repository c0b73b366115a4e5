#pragma once
#include <array>

// What JOY's twelve button numbers stand for on a pad that the system
// recognises: the same physical button on every make of pad. The platform's
// table of controls and the wizard that teaches an unknown pad are indexed
// like this one (entry 0 is button 1).
struct PadButtonName {
  const char* label;     // as printed on most pads: "A", "LB" …
  const char* japanese;  // what the help and the pad check window say
};

inline constexpr int kPadButtonCount = 12;

inline constexpr std::array<PadButtonName, kPadButtonCount> kPadButtonNames = {{
    {"A", "A ボタン（下）"},
    {"B", "B ボタン（右）"},
    {"X", "X ボタン（左）"},
    {"Y", "Y ボタン（上）"},
    {"LB", "左の肩ボタン"},
    {"RB", "右の肩ボタン"},
    {"Back", "バック（セレクト）"},
    {"Start", "スタート"},
    {"LS", "左スティックの押し込み"},
    {"RS", "右スティックの押し込み"},
    {"LT", "左トリガー"},
    {"RT", "右トリガー"},
}};
