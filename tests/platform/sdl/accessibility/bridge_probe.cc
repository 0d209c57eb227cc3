// A program that shows a small fixed window tree through the accessibility bridge plugin,
// for a client on the accessibility bus to read and drive. It stands in for the toolkit and
// the platform: a fake host and a fake tree, served from a poll() loop of its own, as the
// program's wait does.
//
//   bridge_probe PLUGIN
//
// Commands on standard input, one a line:
//   focus NAME          the object called NAME takes the focus ("Form2": the window itself)
//   value N             the field takes the number N as if typed
//   name TEXT           the button is renamed
//   move                the button moves 5 pixels to the right
//   describe TEXT       the picture's description changes
//   label               a label appears in the window (its text readable, not editable)
//   unlabel             the label leaves it
//   dialog              an alert opens and takes the focus
//   undialog            the alert closes, giving the focus back to the window
//   deactivate          the window stops being the active one
//   modal               the window stops taking input, as while another is shown modally
//   unmodal             it takes input again
//   disable / enable    the button stops / starts taking input
//   fail / unfail       the field's every call throws, as an object failing within would
//   badname             the button's name gets a byte that is not UTF-8
//   badtext             the field's text gets one
//   unshow              the picture shows nothing any more
//   release             the action that is running ends
//   remove              the window's tree goes
//   quit
//   exit                the process exits at once, the bridge still holding the window
// Reports on standard output, one a line: "ready", "posted NAME INDEX" (an action was asked
// for), "running NAME INDEX" and "ran NAME INDEX" (the probe runs it from its loop, and it
// holds the loop until the client says "release", as a dialog that it opens would), "value
// N", "text TEXT", "removed", "bye".
#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sdl/accessibility/bridge.h"

namespace {

using platform::AccessibleEvent;
using platform::AccessibleObject;
using platform::AccessibleRect;
using platform::AccessibleRole;
using platform::AccessibleValue;
using platform::WindowId;
namespace state = platform::accessible_state;

constexpr WindowId kWindow = 7;
constexpr WindowId kDialog = 8;

platform::accessibility::Bridge* g_bridge = nullptr;
// Whether the field's calls throw.
bool g_failing = false;

void FailIfAsked() {
  if (g_failing) throw std::runtime_error("the field fails");
}

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Ends the bridge when the process exits, as a program does whose platform is a static
// object: after the plugin's own statics are gone.
struct EndAtExit {
  ~EndAtExit() {
    if (!g_bridge) return;
    delete g_bridge;
    g_bridge = nullptr;
    Say("bye");
  }
};

void Raise(AccessibleEvent event) {
  if (g_bridge) g_bridge->Notify(kWindow, event);
}

class FakeObject : public AccessibleObject {
 public:
  FakeObject(AccessibleRole role, std::string name, AccessibleRect bounds, std::uint32_t states)
      : role_(role), name_(std::move(name)), bounds_(bounds), states_(states) {}

  AccessibleRole Role() const override { return role_; }
  std::string Name() const override { return name_; }
  std::string Description() const override { return description_; }
  std::uint32_t States() const override { return states_; }
  AccessibleRect Bounds() const override { return bounds_; }
  AccessibleObject* Parent() const override { return parent_; }
  int ChildCount() const override { return static_cast<int>(children_.size()); }
  AccessibleObject* Child(int index) const override {
    return index >= 0 && index < ChildCount() ? children_[static_cast<std::size_t>(index)]
                                              : nullptr;
  }
  int ActionCount() const override { return static_cast<int>(actions_.size()); }
  std::string ActionName(int index) const override {
    return index >= 0 && index < ActionCount() ? actions_[static_cast<std::size_t>(index)]
                                               : std::string();
  }
  std::string ActionDescription(int index) const override {
    return index >= 0 && index < ActionCount() ? "Presses " + name_ : std::string();
  }
  void DoAction(int) override {
    // The bridge must only post actions; running one inside a tool's request is a fault.
    Say("FAULT: action run inside a request");
    std::abort();
  }

  void Add(FakeObject* child) {
    child->parent_ = this;
    children_.push_back(child);
  }
  void RemoveLast() { children_.pop_back(); }
  void SetStates(std::uint32_t states) {
    std::uint32_t changed = states ^ states_;
    states_ = states;
    AccessibleEvent event;
    event.type = AccessibleEvent::Type::kStatesChanged;
    event.object = parent_ ? this : nullptr;
    event.states = changed;
    Raise(event);
  }

  AccessibleRole role_;
  std::string name_;
  std::string description_;
  AccessibleRect bounds_;
  std::uint32_t states_;
  FakeObject* parent_ = nullptr;
  std::vector<FakeObject*> children_;
  std::vector<std::string> actions_;
};

// A label: its text is its name, to be read.
class FakeLabel : public FakeObject {
 public:
  using FakeObject::FakeObject;
  std::optional<std::string> Text() const override { return name_; }
};

// A number field: its text is the number; it takes digits only, and numbers in its range.
class FakeSpin : public FakeObject {
 public:
  using FakeObject::FakeObject;

  std::string Name() const override {
    FailIfAsked();
    return FakeObject::Name();
  }
  std::optional<AccessibleValue> Value() const override {
    FailIfAsked();
    return AccessibleValue{static_cast<double>(value_), 0, 10, 1};
  }
  bool SetValue(double value) override {
    FailIfAsked();
    if (value < 0 || value > 10 || value != static_cast<int>(value)) return false;
    SetText(std::to_string(static_cast<int>(value)));
    return true;
  }
  std::optional<std::string> Text() const override {
    FailIfAsked();
    return text_;
  }
  int CaretOffset() const override {
    FailIfAsked();
    return caret_;
  }
  bool SetCaretOffset(int offset) override {
    FailIfAsked();
    if (offset < 0 || offset > static_cast<int>(text_.size())) return false;
    caret_ = anchor_ = offset;
    AccessibleEvent event;
    event.type = AccessibleEvent::Type::kCaretMoved;
    event.object = this;
    event.offset = offset;
    Raise(event);
    return true;
  }
  void Selection(int& start, int& end) const override {
    start = std::min(anchor_, caret_);
    end = std::max(anchor_, caret_);
  }
  bool SetSelection(int start, int end) override {
    FailIfAsked();
    int size = static_cast<int>(text_.size());
    if (start < 0 || end < start || end > size) return false;
    anchor_ = start;
    caret_ = end;
    AccessibleEvent event;
    event.type = AccessibleEvent::Type::kSelectionChanged;
    event.object = this;
    Raise(event);
    return true;
  }
  bool ReplaceText(int start, int end, const std::string& text) override {
    FailIfAsked();
    int size = static_cast<int>(text_.size());
    if (start < 0 || end < start || end > size) return false;
    for (char c : text) {
      if (c < '0' || c > '9') return false;
    }
    std::string next = text_.substr(0, static_cast<std::size_t>(start)) + text +
                       text_.substr(static_cast<std::size_t>(end));
    if (next.empty() || std::stoi(next) > 10) return false;
    SetText(next);
    return true;
  }

  void SetText(const std::string& text) {
    AccessibleEvent removed;
    removed.type = AccessibleEvent::Type::kTextRemoved;
    removed.object = this;
    removed.length = static_cast<int>(text_.size());
    removed.text = text_;
    text_ = text;
    value_ = std::stoi(text_);
    caret_ = anchor_ = static_cast<int>(text_.size());
    Raise(removed);
    AccessibleEvent inserted = removed;
    inserted.type = AccessibleEvent::Type::kTextInserted;
    inserted.length = static_cast<int>(text_.size());
    inserted.text = text_;
    Raise(inserted);
    AccessibleEvent value;
    value.type = AccessibleEvent::Type::kValueChanged;
    value.object = this;
    Raise(value);
    Say("value " + std::to_string(value_));
    Say("text " + text_);
  }

  int value_ = 5;
  std::string text_ = "5";
  int caret_ = 1;
  int anchor_ = 1;
};

struct PostedAction {
  AccessibleObject* object;
  int index;
};

class FakeHost : public platform::accessibility::BridgeHost {
 public:
  std::string ApplicationName() const override { return "bridge-probe"; }
  bool InnerOrigin(WindowId window, int& x, int& y) const override {
    if (window != kWindow) return false;
    x = 100;
    y = 50;
    return true;
  }
  void PostAction(WindowId window, AccessibleObject* object, int action) override {
    if (window != kWindow) return;
    Say("posted " + object->Name() + " " + std::to_string(action));
    posted.push_back({object, action});
  }

  std::deque<PostedAction> posted;
};

constexpr std::uint32_t kControl = state::kEnabled | state::kVisible | state::kShowing;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bridge_probe PLUGIN\n");
    return 2;
  }
  void* plugin = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!plugin) {
    std::fprintf(stderr, "bridge_probe: %s\n", dlerror());
    return 1;
  }
  auto create = reinterpret_cast<DashboardCreateBridge>(
      dlsym(plugin, "dashboard_create_accessibility_bridge"));
  if (!create) {
    std::fprintf(stderr, "bridge_probe: the plugin has no entry point\n");
    return 1;
  }

  FakeObject frame(AccessibleRole::kFrame, "Form2", {0, 0, 300, 200},
                   kControl | state::kActive | state::kResizable);
  FakeObject button(AccessibleRole::kPushButton, "BitBtn1", {10, 20, 80, 25},
                    kControl | state::kFocusable | state::kDefault);
  button.actions_ = {"click"};
  FakeSpin spin(AccessibleRole::kSpinButton, "spin", {120, 20, 60, 22},
                kControl | state::kFocusable | state::kEditable | state::kSingleLine);
  FakeObject picture(AccessibleRole::kImage, "", {10, 60, 200, 100}, kControl);
  picture.description_ = "A road seen from behind the car";
  FakeLabel label(AccessibleRole::kLabel, "Loaded", {10, 170, 100, 16}, kControl);
  FakeObject dialog(AccessibleRole::kAlert, "probe", {0, 0, 200, 100},
                    kControl | state::kActive | state::kModal);
  FakeObject ok(AccessibleRole::kPushButton, "OK", {60, 60, 80, 25},
                kControl | state::kFocusable | state::kFocused);
  ok.actions_ = {"click"};
  dialog.Add(&ok);
  frame.Add(&button);
  frame.Add(&spin);
  frame.Add(&picture);

  static FakeHost host;
  static EndAtExit end_at_exit;
  g_bridge = create(&host);
  if (!g_bridge) {
    std::fprintf(stderr, "bridge_probe: no bridge (no accessibility bus?)\n");
    return 1;
  }
  g_bridge->AddWindow(kWindow, &frame);
  g_bridge->WindowShown(kWindow, true);
  Say("ready");

  std::string input;
  bool running = true;
  bool removed = false;
  while (running) {
    std::vector<pollfd> fds{{STDIN_FILENO, POLLIN, 0}};
    int timeout = -1;
    g_bridge->PrepareWait(fds, timeout);
    if (poll(fds.data(), fds.size(), timeout) < 0) continue;
    g_bridge->Dispatch(fds);

    // Posted actions run from the loop, after the tool had its answer. Each holds the loop
    // until the client releases it, as a dialog that the action opens would: a client
    // still waiting for its answer then never gets it.
    while (!host.posted.empty()) {
      PostedAction action = host.posted.front();
      host.posted.pop_front();
      std::string what = action.object->Name() + " " + std::to_string(action.index);
      Say("running " + what);
      std::size_t released;
      while ((released = input.find("release\n")) == std::string::npos) {
        char buffer[256];
        ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) return 1;
        input.append(buffer, static_cast<std::size_t>(got));
      }
      input.erase(released, 8);
      Say("ran " + what);
    }

    if (fds[0].revents & (POLLIN | POLLHUP)) {
      char buffer[256];
      ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
      if (got <= 0) break;
      input.append(buffer, static_cast<std::size_t>(got));
    }
    for (std::size_t end; (end = input.find('\n')) != std::string::npos;) {
      std::string line = input.substr(0, end);
      input.erase(0, end + 1);
      std::string word = line.substr(0, line.find(' '));
      std::string rest = line.size() > word.size() ? line.substr(word.size() + 1) : "";
      AccessibleEvent event;
      if (word == "focus") {
        FakeObject* target = rest == "BitBtn1" ? &button : rest == "spin" ? &spin : nullptr;
        FakeObject* old = button.states_ & state::kFocused ? &button
                          : spin.states_ & state::kFocused ? &spin
                                                           : nullptr;
        // As the toolkit does: the move, then each object's changed state.
        for (FakeObject* o : {static_cast<FakeObject*>(&button), static_cast<FakeObject*>(&spin)})
          o->states_ &= ~state::kFocused;
        if (target) target->states_ |= state::kFocused;
        event.type = AccessibleEvent::Type::kFocusChanged;
        event.object = target;
        Raise(event);
        for (FakeObject* changed : {old, target}) {
          if (!changed || old == target) continue;
          AccessibleEvent states;
          states.type = AccessibleEvent::Type::kStatesChanged;
          states.object = changed;
          states.states = state::kFocused;
          Raise(states);
        }
      } else if (word == "dialog") {
        // A dialog takes the focus, then leaves and gives it back to the window.
        g_bridge->AddWindow(kDialog, &dialog);
        g_bridge->WindowShown(kDialog, true);
        event.type = AccessibleEvent::Type::kFocusChanged;
        event.object = &ok;
        g_bridge->Notify(kDialog, event);
      } else if (word == "undialog") {
        g_bridge->WindowShown(kDialog, false);
        g_bridge->RemoveWindow(kDialog);
        event.type = AccessibleEvent::Type::kFocusChanged;
        event.object = (button.states_ & state::kFocused) ? &button : &spin;
        Raise(event);
      } else if (word == "value") {
        spin.SetValue(std::stod(rest));
      } else if (word == "name") {
        button.name_ = rest;
        event.type = AccessibleEvent::Type::kNameChanged;
        event.object = &button;
        Raise(event);
      } else if (word == "label" || word == "unlabel") {
        if (word == "label") {
          frame.Add(&label);
        } else {
          frame.RemoveLast();
        }
        event.type = AccessibleEvent::Type::kChildrenChanged;
        event.object = nullptr;
        Raise(event);
      } else if (word == "move") {
        button.bounds_.x += 5;
        event.type = AccessibleEvent::Type::kBoundsChanged;
        event.object = &button;
        Raise(event);
      } else if (word == "describe") {
        picture.description_ = rest;
        event.type = AccessibleEvent::Type::kDescriptionChanged;
        event.object = &picture;
        Raise(event);
      } else if (word == "deactivate") {
        frame.SetStates(frame.states_ & ~state::kActive);
      } else if (word == "modal") {
        frame.SetStates(frame.states_ & ~state::kEnabled);
      } else if (word == "unmodal") {
        frame.SetStates(frame.states_ | state::kEnabled);
      } else if (word == "disable") {
        button.SetStates(button.states_ & ~state::kEnabled);
      } else if (word == "enable") {
        button.SetStates(button.states_ | state::kEnabled);
      } else if (word == "fail" || word == "unfail") {
        g_failing = word == "fail";
        Say(word);
      } else if (word == "badname") {
        button.name_ = "Bad\xffName";
        event.type = AccessibleEvent::Type::kNameChanged;
        event.object = &button;
        Raise(event);
      } else if (word == "unshow") {
        picture.SetStates(picture.states_ & ~(state::kShowing | state::kVisible));
        Say("unshown");
      } else if (word == "badtext") {
        // A lead byte without its continuation: one character, as the toolkit counts it.
        spin.SetText(
            "1\xe2"
            "2");
      } else if (word == "remove") {
        g_bridge->RemoveWindow(kWindow);
        removed = true;
        Say("removed");
      } else if (word == "quit") {
        running = false;
      } else if (word == "exit") {
        // The window still shown: the bridge ends with it in place.
        std::exit(0);
      }
    }
  }
  if (!removed) g_bridge->RemoveWindow(kWindow);
  delete g_bridge;
  g_bridge = nullptr;
  Say("bye");
  return 0;
}
