#pragma once
#include <QHash>
#include <QObject>
#include <bitset>
#include <cstdint>

#include "model/services.h"

class QKeyEvent;

namespace platform {
// The virtual-key code of a key event, or 0 for a key without one.
int VirtualKeyOf(const QKeyEvent& event);
}  // namespace platform

// The keys held down in the application's windows, by Windows virtual-key
// code. An event filter on the application that whoever owns it installs;
// it keeps what it has seen for as long as it lives.
class KeyboardState : public QObject, public KeyState {
 public:
  explicit KeyboardState(QObject* parent = nullptr);
  // Watches the key presses and releases of every window from now on.
  void Install();

  bool IsDown(int virtual_key) override { return GetKeyState(virtual_key) & 0x80; }
  // 0xFF80 (bit 0x80 set) while the key is held down, else 0.
  int16_t GetKeyState(int virtual_key) const;
  // Forgets every held key: done when the application loses the focus,
  // since the releases then go elsewhere, and when a run starts, since a
  // release may be lost while a window closes on the key's press.
  void ReleaseAll();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::bitset<256> held_;
  // The code each physical key was pressed as, so that its release finds it
  // even when a modifier has changed the key's meaning meanwhile (Shift+1).
  QHash<quint32, int> pressed_as_;
};
