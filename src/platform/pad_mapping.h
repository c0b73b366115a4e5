#pragma once
// Teaching the system an unknown pad: which input moved, and the SDL mapping
// line that names them. Pure rules over snapshots of a pad's inputs.
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "platform/game_pads.h"

namespace platform {

// One input of a pad as a mapping line names it.
struct PadInput {
  enum class Kind { kButton, kHat, kAxis };
  Kind kind = Kind::kButton;
  int index = 0;
  int hat_bits = 0;       // kHat: the direction, one of SDL's hat bits (1 up, 2 right, 4 down, 8 left)
  int half = 0;           // kAxis: +1 or -1 for the half it moved into, 0 for the whole axis
  bool inverted = false;  // kAxis, whole: read backwards
  bool operator==(const PadInput&) const = default;
};

// "b3", "h0.4", "+a2", "-a1", "a5", "a1~".
QString InputText(const PadInput& input);

// An axis counts as moved past half of its travel from its rest.
inline constexpr int kAxisMoved = 16384;

// The input that `now` shows pressed or moved away from `rest`: a button
// newly down, a hat pushed a new way, an axis moved past kAxisMoved.
// Buttons first, then hats, then axes. An axis resting at one end (a
// trigger) moves as a whole; one resting in the middle moves one half.
std::optional<PadInput> MovedInput(const RawPadState& rest, const RawPadState& now);

// A stick's axis as a whole, pointing the way the input moved: what a
// "leftx" or "lefty" field needs from "tilt it right / down".
PadInput AsWholeAxis(PadInput input);

struct PadBinding {
  QString field;  // "a", "dpup", "leftx" …
  PadInput input;
};

// "GUID,NAME,field:input,…,platform:Linux,"; commas and line breaks leave
// the name, which is "Game pad" when nothing is left.
QString MappingLine(const QString& guid, const QString& name, const std::vector<PadBinding>& bindings);

// The mappings file with `line` in place of every line for the same pad (the
// same GUID, the first field) and the other lines as they were.
QByteArray WithMappingLine(const QByteArray& file, const QString& line);

}  // namespace platform
