/*
 * Tracks which keys are held, by Windows virtual-key code, from the Qt key events the filter sees
 * on the application. VirtualKeyOf maps a Qt key and its keypad flag to a code. eventFilter
 * records each press by its native scan code, so the matching release clears the same code, and
 * GetKeyState answers from the bitset. ReleaseAll empties both records when the application
 * deactivates or when the owner asks.
 */
#include "platform/key_state.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <bitset>

namespace platform {
namespace {

// An unmapped key gives 0, which both GetKeyState and eventFilter ignore.
int VirtualKeyOfQtKey(int key, bool keypad) {
  if ((key >= Qt::Key_A && key <= Qt::Key_Z)) return key;  // the same codes, 0x41..0x5A
  // Keypad digits move to 0x60..0x69, so keypad 7 gives 0x67; the main row keeps the codes
  // 0x30..0x39.
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return keypad ? 0x60 + (key - Qt::Key_0) : key;
  // F1 gives 0x70 and F24 gives 0x87.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Clear: return 0x0C;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Print: return 0x2C;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Meta: return 0x5B;
    case Qt::Key_Menu: return 0x5D;
    // The keypad flag tells the keypad's operator keys from those of the main keyboard.
    case Qt::Key_Asterisk: return keypad ? 0x6A : 0xBA;
    case Qt::Key_Plus: return keypad ? 0x6B : 0xBB;
    case Qt::Key_Minus: return keypad ? 0x6D : 0xBD;
    case Qt::Key_Period: return keypad ? 0x6E : 0xBE;
    case Qt::Key_Slash: return keypad ? 0x6F : 0xBF;
    case Qt::Key_NumLock: return 0x90;
    case Qt::Key_ScrollLock: return 0x91;
    case Qt::Key_Comma: return 0xBC;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 0xBA;
    case Qt::Key_At:
    case Qt::Key_QuoteLeft: return 0xC0;
    case Qt::Key_BracketLeft: return 0xDB;
    case Qt::Key_Backslash:
    case Qt::Key_yen: return 0xDC;
    case Qt::Key_BracketRight: return 0xDD;
    case Qt::Key_AsciiCircum:
    case Qt::Key_Apostrophe: return 0xDE;
    case Qt::Key_Underscore: return 0xE2;
    default: return 0;
  }
}

}  // namespace

int VirtualKeyOf(const QKeyEvent& event) {
  // Only the keypad modifier changes the code; Shift and the other modifiers are ignored.
  return VirtualKeyOfQtKey(event.key(), event.modifiers() & Qt::KeypadModifier);
}

}  // namespace platform

KeyboardState::KeyboardState(QObject* parent) : QObject(parent) {}

void KeyboardState::Install() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

int16_t KeyboardState::GetKeyState(int virtual_key) const {
  // Code 0 and codes outside 1..255 read as up. As an int16_t, 0xFF80 is negative, so a held key
  // has both the sign bit and bit 0x80 set.
  return virtual_key > 0 && virtual_key < int(held_.size()) && held_[size_t(virtual_key)] ? int16_t(0xFF80) : 0;
}

void KeyboardState::ReleaseAll() {
  held_.reset();
  // Clearing this too means that a later release of a forgotten key finds no entry and clears
  // nothing.
  pressed_as_.clear();
}

bool KeyboardState::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto* key = static_cast<QKeyEvent*>(event);
      const bool down = event->type() == QEvent::KeyPress;
      // Auto-repeat sends release and press pairs while the key stays down.
      // A repeated press still says the key is down: a key held since
      // before the state was forgotten counts again once it repeats.
      const quint32 scan = key->nativeScanCode();
      // Auto-repeat releases are always dropped. A repeated press is dropped only while its scan
      // code is still recorded, so after ReleaseAll the next repeat marks the key down again.
      if (key->isAutoRepeat() && (!down || (scan != 0 && pressed_as_.contains(scan)))) break;
      int vk = platform::VirtualKeyOf(*key);
      // Scan code 0 means the platform gave none; such a key maps from its event alone, on press
      // and on release.
      if (scan != 0) {
        if (down)
          pressed_as_.insert(scan, vk);
        else
          vk = pressed_as_.take(scan);
      }
      if (vk > 0 && vk < int(held_.size())) held_[size_t(vk)] = down;
      break;
    }
    case QEvent::ApplicationDeactivate: ReleaseAll(); break;
    default: break;
  }
  // The event is never consumed; it goes on to the watched object as usual.
  return QObject::eventFilter(watched, event);
}
