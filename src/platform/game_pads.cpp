#include "platform/game_pads.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace platform {
namespace {

// SDL's joystick layer, started on first use. Its events are not queued:
// every query updates the states itself.
bool Started() {
  static const bool started = [] {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl+C stays Qt's
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
    SDL_JoystickEventState(SDL_IGNORE);
    return true;
  }();
  return started;
}

// Pads stay open while they are plugged in; keyed by SDL's instance id, so a
// pad that comes back is opened afresh.
std::map<SDL_JoystickID, SDL_Joystick*> open_pads;

SDL_Joystick* PadAt(int index) {
  const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(index);
  if (instance < 0) return nullptr;
  auto it = open_pads.find(instance);
  if (it != open_pads.end() && SDL_JoystickGetAttached(it->second)) return it->second;
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  if (pad) open_pads[instance] = pad;
  return pad;
}

// Closes the pads that have gone away.
void ForgetUnplugged() {
  for (auto it = open_pads.begin(); it != open_pads.end();) {
    if (SDL_JoystickGetAttached(it->second)) {
      ++it;
    } else {
      SDL_JoystickClose(it->second);
      it = open_pads.erase(it);
    }
  }
}

uint32_t Axis(SDL_Joystick* pad, int axis) {
  if (axis >= SDL_JoystickNumAxes(pad)) return 32768;
  return uint32_t(int(SDL_JoystickGetAxis(pad, axis)) + 32768);
}

// A stick counts as resting well inside the halfway mark that directions need.
bool Resting(uint32_t position) { return std::abs(int(position) - 32768) < 8192; }

}  // namespace

uint32_t joyGetPos(int id, JoyInfo& info) {
  if (id < 0 || !Started()) return kJoyUnplugged;
  SDL_JoystickUpdate();  // also notices pads plugged in or pulled out
  ForgetUnplugged();
  if (id >= SDL_NumJoysticks()) return kJoyUnplugged;
  SDL_Joystick* pad = PadAt(id);
  if (!pad) return kJoyUnplugged;
  info.x = Axis(pad, 0);
  info.y = Axis(pad, 1);
  info.z = SDL_JoystickNumAxes(pad) > 2 ? Axis(pad, 2) : 0;
  if (SDL_JoystickNumHats(pad) > 0) {
    const Uint8 hat = SDL_JoystickGetHat(pad, 0);
    if (Resting(info.x) && (hat & (SDL_HAT_LEFT | SDL_HAT_RIGHT))) info.x = (hat & SDL_HAT_LEFT) ? 0 : 65535;
    if (Resting(info.y) && (hat & (SDL_HAT_UP | SDL_HAT_DOWN))) info.y = (hat & SDL_HAT_UP) ? 0 : 65535;
  }
  info.buttons = 0;
  const int buttons = std::min(SDL_JoystickNumButtons(pad), 32);
  for (int b = 0; b < buttons; ++b)
    if (SDL_JoystickGetButton(pad, b)) info.buttons |= 1u << b;
  return kJoyNoError;
}

}  // namespace platform
