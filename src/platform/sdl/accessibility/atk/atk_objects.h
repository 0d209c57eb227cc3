#pragma once

#include <atk/atk.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/accessible.h"
#include "platform/platform.h"

namespace platform::accessibility {

class AtkBridge;

// What an ATK object of ours knows: the toolkit's object it shows (null once its window's
// tree is gone, after which the ATK object only says that it is defunct, for the clients
// that still hold it), and copies of the strings that ATK borrows from it.
struct AtkNode {
  AtkBridge* bridge = nullptr;
  WindowId window = 0;
  AccessibleObject* object = nullptr;
  // The children as last announced, to tell which came and went.
  std::vector<AccessibleObject*> children;
  std::string name;
  std::string description;
  std::string action_name;
  std::string action_description;
};

// Makes the ATK object for `object`, of a type with the interfaces the object has: value
// where it holds a number, text where it has text, editable text where that text is
// editable, window for a window's own object. The caller owns the one reference.
AtkObject* NewAccessibleFor(AtkBridge* bridge, WindowId window, AccessibleObject* object);
// The node of an object made by NewAccessibleFor; null for any other object.
AtkNode* NodeOf(AtkObject* accessible);

// The application's object: the root of the process's tree, whose children are the
// windows.
AtkObject* NewApplicationAccessible();

// ATK's terms for ours.
AtkRole AtkRoleFor(AccessibleRole role);
// Each ATK state that `state_bit` (one accessible_state bit) stands for; at most two.
int AtkStatesFor(std::uint32_t state_bit, AtkStateType out[2]);

// `text` as valid UTF-8 for ATK and D-Bus, which end the process on anything else: each byte
// that is not well-formed UTF-8 becomes U+FFFD, so that each stays one character, as the
// toolkit counts the offsets it gives.
std::string ValidUtf8(std::string_view text);

// Runs `call`, answering `failure` when it throws. Everything that ATK calls runs inside
// GLib's and libdbus's C frames, which an exception must not cross: the toolkit's object
// may fail (out of memory, a font that can't be measured), and the tool that asked then
// learns that its call failed.
template <typename Result, typename Call>
Result Guarded(Result failure, Call&& call) noexcept {
  try {
    return call();
  } catch (...) {
    return failure;
  }
}

// Text units for the text interface, in characters: the unit of `granularity` around
// `offset` of `text`, as [start, end).
void TextUnitAt(const std::u32string& text, int offset, AtkTextGranularity granularity, int& start,
                int& end);

}  // namespace platform::accessibility
