/*
 * Reads up to five game pads through SDL without using its event queue. The constructor starts the
 * game-controller subsystem, loads the user's mappings and takes up the pads already attached, and
 * joyGetPos refreshes before each read. Each Player slot holds an opened joystick, a controller
 * handle when SDL recognises the pad, and the instance id that matches slots to devices across
 * refreshes. Read turns either handle into a JoyInfo: a recognised pad reads through kPadControls
 * and its d-pad, any other through its raw axes, first hat and buttons. Release closes a slot's
 * handles and empties it when a pad is pulled out, when pads are renumbered and on destruction.
 */
#include "platform/game_pads.h"

#include <SDL.h>

#include <QStandardPaths>
#include <algorithm>
#include <cstdlib>

#include "platform/folder_file.h"

namespace platform {
namespace {

// What each of JOY's buttons reads on a recognised pad: a button, or a
// trigger pressed past kTriggerPressed. Indexed like kPadButtonNames.
struct PadControl {
  // SDL_CONTROLLER_BUTTON_INVALID when this entry reads a trigger instead of a button.
  SDL_GameControllerButton button;
  // Read looks at this only when `button` is invalid, and compares the axis value with
  // kTriggerPressed.
  SDL_GameControllerAxis trigger;
};
// Ten buttons, then the two triggers, so JOY buttons 11 and 12 (mask bits 10 and 11) are the left
// and right triggers.
constexpr PadControl kPadControls[] = {
    {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_AXIS_INVALID},
    {SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_AXIS_INVALID},
    {SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_AXIS_INVALID},
    {SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_AXIS_INVALID},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_AXIS_INVALID},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_AXIS_INVALID},
    {SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_AXIS_INVALID},
    {SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_AXIS_INVALID},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, SDL_CONTROLLER_AXIS_INVALID},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_AXIS_INVALID},
    {SDL_CONTROLLER_BUTTON_INVALID, SDL_CONTROLLER_AXIS_TRIGGERLEFT},
    {SDL_CONTROLLER_BUTTON_INVALID, SDL_CONTROLLER_AXIS_TRIGGERRIGHT},
};
// Keeps this table and the button names the same length, so an index that is valid for one is
// valid for the other.
static_assert(std::size(kPadControls) == kPadButtonNames.size());

// Shifts SDL's signed -32768..32767 to 0..65535: the centre 0 becomes 32768, and full left
// (-32768) becomes 0.
uint32_t Unsigned(int axis) { return uint32_t(axis + 32768); }

uint32_t Axis(SDL_Joystick* pad, int axis) {
  // An axis the pad lacks reads as centred, not as pushed.
  if (axis >= SDL_JoystickNumAxes(pad)) return 32768;
  return Unsigned(SDL_JoystickGetAxis(pad, axis));
}

// A stick counts as resting well inside the halfway mark that directions need.
bool Resting(uint32_t position) { return std::abs(int(position) - 32768) < 8192; }

// The cross key moves X and Y while the stick rests.
void AddCross(JoyInfo& info, bool up, bool down, bool left, bool right) {
  // Example: a stick at 40000 is 7232 from the centre, under 8192, so it rests and a left press
  // sets x to 0. At 45000 (12232 off) the stick wins and the cross leaves X alone. When left and
  // right are both down, left wins.
  if (Resting(info.x) && (left || right)) info.x = left ? 0 : 65535;
  // Likewise up wins over down; 0 is up and 65535 is down.
  if (Resting(info.y) && (up || down)) info.y = up ? 0 : 65535;
}

}  // namespace

// Only builds the path; nothing here creates the folder.
QString PadMappingsFolder() {
  // Beside the editor's own settings.
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Tavrin");
}

QString ButtonMappingField(int index) {
  // An index outside the table gives an empty string.
  if (index < 0 || index >= int(std::size(kPadControls))) return {};
  const PadControl& control = kPadControls[index];
  // A button entry takes SDL's button string and a trigger entry takes SDL's axis string, so index
  // 10 gives "lefttrigger".
  return QString::fromLatin1(control.button != SDL_CONTROLLER_BUTTON_INVALID
                                 ? SDL_GameControllerGetStringForButton(control.button)
                                 : SDL_GameControllerGetStringForAxis(control.trigger));
}

}  // namespace platform

SystemGamePads::SystemGamePads(const QString& mappings_folder) : mappings_folder_(mappings_folder) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl+C stays Qt's
  // If the subsystem fails to start, started_ stays false: Refresh does nothing, joyGetPos answers
  // false, and no player is ever connected.
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!started_) return;
  // Nobody reads SDL's event queue: every query updates the states itself.
  SDL_JoystickEventState(SDL_IGNORE);
  SDL_GameControllerEventState(SDL_IGNORE);
  (void)LoadUserMappings();  // a bad file leaves the pads unrecognised, nothing worse
  // Takes up the pads already attached, so they fill the players in SDL's device order, each with
  // its rest reading.
  Refresh();
}

SystemGamePads::~SystemGamePads() {
  // Closes every open handle before the subsystem is quit; Release leaves empty slots alone.
  for (Player& player : players_) Release(player);
  // Quits only what the constructor started, so SDL's count of subsystem starts stays balanced.
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

Status SystemGamePads::LoadUserMappings() {
  // With no subsystem or no folder there is nothing to load, and that counts as success.
  if (!started_ || mappings_folder_.isEmpty()) return Ok();
  platform::CheckedFile file = platform::OpenFolderFile(
      mappings_folder_, QString::fromLatin1(platform::kPadMappingsFile), platform::FolderAccess::kRead);
  // A missing file is the usual case and no error.
  if (file.problem == platform::FileProblem::kMissing) return Ok();
  // Any other problem with opening the file becomes an error carrying the file layer's text.
  if (!file) return Error{platform::ProblemText(file)};
  const Result<QByteArray> bytes = platform::ReadWhole(file, platform::kMaxPadMappingsBytes);
  TRY(bytes);
  if (bytes->isEmpty()) return Ok();  // SDL takes no empty memory
  // The 1 hands the stream to SDL to close, and the mappings are read during this call. A negative
  // return becomes an error with SDL's message.
  if (SDL_GameControllerAddMappingsFromRW(SDL_RWFromConstMem(bytes->constData(), int(bytes->size())), 1) < 0)
    return Error{QString::fromUtf8(SDL_GetError())};
  return Ok();
}

Status SystemGamePads::AddMapping(const QString& line) {
  // Static because it changes SDL's process-wide mapping list; a pad that is already attached
  // becomes recognised on the next Refresh.
  if (SDL_GameControllerAddMapping(line.toUtf8().constData()) < 0) return Error{QString::fromUtf8(SDL_GetError())};
  return Ok();
}

void SystemGamePads::Release(Player& player) {
  // Closes the controller before the joystick, then resets the slot to a default Player, so
  // instance goes back to -1.
  if (player.controller) SDL_GameControllerClose(player.controller);
  if (player.joystick) SDL_JoystickClose(player.joystick);
  player = Player{};
}

void SystemGamePads::Refresh() {
  if (!started_) return;
  SDL_JoystickUpdate();  // also notices pads plugged in or pulled out
  for (Player& player : players_)
    if (player.joystick && !SDL_JoystickGetAttached(player.joystick)) Release(player);
  for (int index = 0; index < SDL_NumJoysticks(); ++index) {
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(index);
    // A negative id means SDL gave none for this index, so the index is skipped.
    if (instance < 0) continue;
    // A pad that some player already holds keeps that player.
    auto serving =
        std::find_if(players_.begin(), players_.end(), [&](const Player& p) { return p.instance == instance; });
    bool taken_up = false;
    if (serving == players_.end()) {
      // A new pad takes the lowest free player: with players 1 and 3 held, it becomes player 2 (id
      // 1).
      serving = std::find_if(players_.begin(), players_.end(), [](const Player& p) { return !p.joystick; });
      if (serving == players_.end()) continue;  // five players already
      serving->joystick = SDL_JoystickOpen(index);
      // If opening fails, the slot stays free and the pad is tried again on the next Refresh.
      if (!serving->joystick) continue;
      serving->instance = instance;
      taken_up = true;
    }
    // Recognised from the start, or since a mapping for it came.
    if (!serving->controller && SDL_IsGameController(index)) {
      // If opening fails, the controller stays null and the pad goes on reading raw.
      serving->controller = SDL_GameControllerOpen(index);
      taken_up = true;
    }
    // The rest reading is taken again whenever the pad is taken up or becomes recognised, since
    // raw and mapped readings differ; Arrival hands this reading out.
    if (taken_up) Read(*serving, serving->rest);
  }
}

void SystemGamePads::NumberInSystemOrder() {
  // Starts from empty slots, and players are moved across, so each handle changes slot but is not
  // reopened.
  std::array<Player, platform::kPlayerCount> ordered;
  size_t next = 0;
  // Walks SDL's device list in order. Each player that matches an index moves to the next ordered
  // slot and its old slot is emptied, so the Release loop below does not close the moved handles.
  for (int index = 0; index < SDL_NumJoysticks(); ++index) {
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(index);
    for (Player& player : players_)
      if (player.joystick && player.instance == instance && next < ordered.size()) {
        ordered[next++] = player;
        player = Player{};
      }
  }
  for (Player& player : players_) Release(player);  // none left unless the list moved meanwhile
  // Pads now sit in players 1, 2 … with no gaps.
  players_ = ordered;
}

void SystemGamePads::Read(const Player& player, JoyInfo& info) const {
  // Starts from a default JoyInfo, so a missing pad, or a button that is not pressed, leaves the
  // default values.
  info = JoyInfo{};
  if (SDL_GameController* pad = player.controller) {
    info.x = platform::Unsigned(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX));
    info.y = platform::Unsigned(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
    info.z = platform::Unsigned(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX));
    // The d-pad moves X and Y only while the left stick rests.
    platform::AddCross(info, SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP),
                       SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN),
                       SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT),
                       SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
    // Bit b of the mask is kPadControls entry b. For example, the right trigger at 20000 is at
    // least 16384, so it sets bit 11.
    for (size_t b = 0; b < std::size(platform::kPadControls); ++b) {
      const platform::PadControl& control = platform::kPadControls[b];
      const bool pressed = control.button != SDL_CONTROLLER_BUTTON_INVALID
                               ? SDL_GameControllerGetButton(pad, control.button)
                               : SDL_GameControllerGetAxis(pad, control.trigger) >= platform::kTriggerPressed;
      if (pressed) info.buttons |= 1u << b;
    }
    return;
  }
  // An unrecognised pad reads raw from the joystick layer.
  SDL_Joystick* pad = player.joystick;
  if (!pad) return;
  info.x = platform::Axis(pad, 0);
  info.y = platform::Axis(pad, 1);
  // A missing third axis gives Z as 0, unlike a missing X or Y, which reads as centred.
  info.z = SDL_JoystickNumAxes(pad) > 2 ? platform::Axis(pad, 2) : 0;
  if (SDL_JoystickNumHats(pad) > 0) {
    const Uint8 hat = SDL_JoystickGetHat(pad, 0);
    // Only the first hat moves the cross.
    platform::AddCross(info, hat & SDL_HAT_UP, hat & SDL_HAT_DOWN, hat & SDL_HAT_LEFT, hat & SDL_HAT_RIGHT);
  }
  // The mask has 32 bits, so buttons past the 32nd are not read; button b sets bit b.
  const int buttons = std::min(SDL_JoystickNumButtons(pad), 32);
  for (int b = 0; b < buttons; ++b)
    if (SDL_JoystickGetButton(pad, b)) info.buttons |= 1u << b;
}

bool SystemGamePads::joyGetPos(int id, JoyInfo& info) {
  // Rejects ids outside 0..4 before refreshing.
  if (id < 0 || id >= platform::kPlayerCount || !started_) return false;
  // Refreshing on every call makes a newly plugged pad appear and a pulled-out pad stop answering,
  // without a separate call.
  Refresh();
  const Player& player = players_[size_t(id)];
  // A free player answers false and leaves `info` as it was.
  if (!player.joystick) return false;
  Read(player, info);
  return true;
}

PadArrival SystemGamePads::Arrival(int id) {
  if (id < 0 || id >= platform::kPlayerCount) return {};
  const Player& player = players_[size_t(id)];
  // Does not refresh, so this reports the slot as of the last Refresh. The key is instance + 1, so
  // the first pad (instance 0) gives 1, and `rest` is the reading taken when the pad was taken up.
  if (!player.joystick) return {};
  // SDL never gives an instance id twice in a process.
  return PadArrival{uint64_t(player.instance) + 1, player.rest};
}

bool SystemGamePads::Connected(int id) const {
  return id >= 0 && id < platform::kPlayerCount && players_[size_t(id)].joystick;
}

platform::PadDescription SystemGamePads::Describe(int id) const {
  if (!Connected(id)) return {};
  const Player& player = players_[size_t(id)];
  // 33 bytes hold the GUID's 32 hex digits and the terminating null.
  char guid[33] = {};
  SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(player.joystick), guid, sizeof guid);
  // A recognised pad gives its mapped name; a null name from SDL becomes an empty string.
  const char* name = player.controller ? SDL_GameControllerName(player.controller) : SDL_JoystickName(player.joystick);
  return platform::PadDescription{QString::fromUtf8(name ? name : ""), QString::fromLatin1(guid),
                                  player.controller != nullptr};
}

platform::RawPadState SystemGamePads::Raw(int id) const {
  platform::RawPadState state;
  if (!Connected(id)) return state;
  SDL_Joystick* pad = players_[size_t(id)].joystick;
  // Reads the joystick layer even for a recognised pad, and does not refresh, so the values are
  // the system's own as of the last SDL_JoystickUpdate.
  for (int b = 0; b < SDL_JoystickNumButtons(pad); ++b) state.buttons.push_back(SDL_JoystickGetButton(pad, b));
  for (int a = 0; a < SDL_JoystickNumAxes(pad); ++a) state.axes.push_back(SDL_JoystickGetAxis(pad, a));
  for (int h = 0; h < SDL_JoystickNumHats(pad); ++h) state.hats.push_back(SDL_JoystickGetHat(pad, h));
  return state;
}
