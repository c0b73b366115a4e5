#pragma once
// A virtual game pad for the tests, attached and detached through SDL's
// joystick layer (SDL's joystick subsystem must be initialised).
#include <SDL.h>

#include <QString>

// A virtual pad, attached as SDL's own tests attach one. Of the type
// "unknown" SDL has no mapping for it, so it reads raw until one is added;
// of the type "game controller" SDL maps it itself (buttons in SDL's order).
struct VirtualPad {
  SDL_Joystick* handle = nullptr;
  explicit VirtualPad(Uint16 product, SDL_JoystickType type = SDL_JOYSTICK_TYPE_UNKNOWN, int axes = 2, int buttons = 12,
                      int hats = 1, const char* name = "virtual pad") {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = Uint16(type);
    desc.naxes = Uint16(axes);
    desc.nbuttons = Uint16(buttons);
    desc.nhats = Uint16(hats);
    desc.vendor_id = 0x7a70;
    desc.product_id = product;
    desc.name = name;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index >= 0) handle = SDL_JoystickOpen(index);
  }
  ~VirtualPad() { Unplug(); }
  // Device indexes move when other pads go: find this one's.
  void Unplug() {
    if (!handle) return;
    const SDL_JoystickID instance = SDL_JoystickInstanceID(handle);
    SDL_JoystickClose(handle);
    handle = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == instance) SDL_JoystickDetachVirtual(i);
  }
  QString Guid() const {
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(handle), guid, sizeof guid);
    return QString::fromLatin1(guid);
  }
  void Stick(int x, int y) {
    SDL_JoystickSetVirtualAxis(handle, 0, Sint16(x));
    SDL_JoystickSetVirtualAxis(handle, 1, Sint16(y));
  }
  void Button(int b, bool down) { SDL_JoystickSetVirtualButton(handle, b, down ? SDL_PRESSED : SDL_RELEASED); }
  void Axis(int a, int value) { SDL_JoystickSetVirtualAxis(handle, a, Sint16(value)); }
  void Hat(Uint8 value) { SDL_JoystickSetVirtualHat(handle, 0, value); }
};
