#pragma once
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "model/pad_buttons.h"
#include "model/result.h"
#include "model/services.h"

struct _SDL_Joystick;
struct _SDL_GameController;

namespace platform {

inline constexpr int kPlayerCount = 5;

// The user's own pad mappings, one SDL mapping line each, in the user's
// configuration folder; read whole up to this bound.
inline constexpr const char* kPadMappingsFile = "gamecontrollerdb.txt";
inline constexpr qint64 kMaxPadMappingsBytes = 4 * 1024 * 1024;
QString PadMappingsFolder();

// The field of an SDL mapping line that JOY's button `index` (0 for
// button 1) reads on a recognised pad: "a", "leftshoulder", "lefttrigger" …
QString ButtonMappingField(int index);

// A trigger counts as pressed from half-way down.
inline constexpr int kTriggerPressed = 16384;

// A pad's inputs as the system reports them, before any mapping: what the
// pad check window shows for an unrecognised pad and what teaching it reads.
struct RawPadState {
  std::vector<bool> buttons;
  std::vector<int> axes;  // -32768 .. 32767
  std::vector<int> hats;  // SDL_HAT_* bits
};

// One connected pad as the pad check window names it.
struct PadDescription {
  QString name;
  QString guid;  // as mapping lines start
  bool recognised = false;
};

}  // namespace platform

// The game pads of a real run (and of the pad check window), over SDL's
// joystick and game-controller layers. Players 1 to 5 (ids 0 to 4) are the
// pads attached when this object is made, in the system's order; a pad
// plugged in later takes the next free player, and a pad pulled out frees
// its player and no longer answers.
//
// A pad that SDL recognises (its own database, the user's mappings file,
// SDL_GAMECONTROLLERCONFIG) reads the same on every make: buttons by
// kPadButtonNames, the cross from the d-pad or the left stick. Any other pad
// reads raw: X and Y from its first stick, a hat moving them while the
// stick rests, button n from its n-th button.
class SystemGamePads : public GamePads {
 public:
  // `mappings_folder` holds the user's mappings file (empty: none is read).
  explicit SystemGamePads(const QString& mappings_folder = {});
  ~SystemGamePads() override;
  SystemGamePads(const SystemGamePads&) = delete;
  SystemGamePads& operator=(const SystemGamePads&) = delete;

  // Position and buttons of player `id`'s pad: X and Y as unsigned values
  // with the rest near 32768 (SDL's axis + 32768), Z from the third axis
  // (the right stick's X on a recognised pad), the button mask with bit 0
  // for button 1. False when no pad answers for that player.
  bool joyGetPos(int id, JoyInfo& info) override;
  PadArrival Arrival(int id) override;

  // Takes up pads plugged in and lets go of pads pulled out since the last
  // call; joyGetPos does this itself.
  void Refresh();
  // Players 1, 2 … for the pads in the system's order, as a run numbers
  // them when it starts.
  void NumberInSystemOrder();
  bool Connected(int id) const;
  platform::PadDescription Describe(int id) const;
  platform::RawPadState Raw(int id) const;
  // Reads the user's mappings file into SDL's (as the constructor does); a
  // missing or empty file is no error.
  Status LoadUserMappings();
  // One mapping line given to SDL; an error when SDL refuses it.
  static Status AddMapping(const QString& line);

 private:
  struct Player {
    _SDL_Joystick* joystick = nullptr;
    _SDL_GameController* controller = nullptr;  // when recognised
    int32_t instance = -1;
    JoyInfo rest;
  };
  void Read(const Player& player, JoyInfo& info) const;
  void Release(Player& player);

  bool started_ = false;
  QString mappings_folder_;
  std::array<Player, platform::kPlayerCount> players_;
};
