#pragma once
#include <cstdint>

#include "interpreter/services.h"

class QKeyEvent;

namespace platform {

// The state of the key with a Windows virtual-key code: 0xFF80 (bit 0x80
// set) while it is held down in one of the application's windows, else 0.
int16_t GetKeyState(int virtual_key);

// The virtual-key code of a key event, or 0 for a key without one.
int VirtualKeyOf(const QKeyEvent& event);

// Feeds GetKeyState from the key presses and releases of every window of the
// application. Installs itself on the application once; safe to call again.
void InstallKeyStateFilter();

// Forgets every held key (also done when the application loses the focus,
// since the releases then go elsewhere).
void ReleaseAllKeys();

}  // namespace platform

// The key state of a real run.
class SystemKeys : public KeyState {
 public:
  SystemKeys() { platform::InstallKeyStateFilter(); }
  bool IsDown(int virtual_key) override { return platform::GetKeyState(virtual_key) & 0x80; }
};
