#pragma once

#include <string>
#include <vector>

#include "platform/sdl/accessibility/bridge.h"

// The bridge of the tests' own plugin (recording_bridge_plugin.cc): it notes every call
// the program makes of it, and turns a byte written to `action_pipe[1]` into an action
// that it asks of the program from its Dispatch, as a real bridge does when a tool asks.
// The tests read it through the pointer the plugin's recording_bridge_last() gives.
struct RecordingBridge : platform::accessibility::Bridge {
  platform::accessibility::BridgeHost* host = nullptr;
  // What the host said when the bridge was made.
  std::string application_name;
  // "add <window>", "remove <window>", "shown <window> <0|1>", "notify <window> <type>".
  std::vector<std::string> calls;
  // The root last added, and its window: the object of the actions it asks for.
  platform::WindowId window = 0;
  platform::AccessibleObject* root = nullptr;
  int action_pipe[2] = {-1, -1};
  int waits = 0;
};

// Written to `action_pipe[1]`: a tool's request that the bridge serves without an action,
// as a value set through the bridge.
inline constexpr char kChangeWithoutAction = 0x7f;

// The plugin refuses to make a bridge for an application of this name.
inline constexpr char kRefusedApplication[] = "refused";
