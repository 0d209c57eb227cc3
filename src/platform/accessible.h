#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// What an object of a window is to assistive technology (screen readers, magnifiers,
// switch access). Each platform translates these into its own terms: AT-SPI2 roles on
// Linux desktops, MSAA roles on Windows.
enum class AccessibleRole : std::uint8_t {
  kFrame,   // a main window
  kDialog,  // a window that asks or tells something and waits for an answer
  kAlert,   // a dialog that reports a failure or a warning
  kPushButton,
  kSpinButton,  // a number field with steps
  kImage,
  kLabel,  // text that only shows something
};

// States, as bits of AccessibleObject::States.
namespace accessible_state {
inline constexpr std::uint32_t kEnabled = 1u << 0;  // takes the user's input
inline constexpr std::uint32_t kVisible = 1u << 1;  // meant to be shown
inline constexpr std::uint32_t kShowing = 1u << 2;  // visible and its window is shown
inline constexpr std::uint32_t kFocusable = 1u << 3;
inline constexpr std::uint32_t kFocused = 1u << 4;   // has the keyboard focus
inline constexpr std::uint32_t kActive = 1u << 5;    // a window that is the active one
inline constexpr std::uint32_t kEditable = 1u << 6;  // its text can be typed into
inline constexpr std::uint32_t kSingleLine = 1u << 7;
inline constexpr std::uint32_t kModal = 1u << 8;    // a window that keeps input from the others
inline constexpr std::uint32_t kDefault = 1u << 9;  // the button that Enter presses
inline constexpr std::uint32_t kResizable = 1u << 10;
}  // namespace accessible_state

// A number an object holds, with its range and the step by which the user changes it.
struct AccessibleValue {
  double current = 0;
  double minimum = 0;
  double maximum = 0;
  double step = 0;  // 0: any value in the range
};

// A rectangle of the window's inner area in pixels.
struct AccessibleRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// One object of a window as assistive technology sees it: the window itself (the root of
// its tree) or one of its controls. Objects are made and kept by the toolkit above the
// seam; the platform only reads them and forwards what a tool asks. An object lives as
// long as the window whose tree it is part of.
//
// Text offsets count characters (Unicode code points), not bytes, as both desktops'
// interfaces do; text is UTF-8.
//
// Every call comes from the application's own thread, from within a wait for events
// (Platform::WaitEvent) or, on systems that serve tools while long work looks for an end
// request (Platform::EndRequested), from within that look; a change is refused there, as
// typing waits for the work to end. So the toolkit's state is never seen half-changed.
class AccessibleObject {
 public:
  virtual ~AccessibleObject() = default;

  virtual AccessibleRole Role() const = 0;
  virtual std::string Name() const = 0;
  // A longer text that says what the object shows or does; empty for none.
  virtual std::string Description() const { return {}; }
  // accessible_state bits.
  virtual std::uint32_t States() const = 0;
  // Where the object lies in its window's inner area; the window's own object covers the
  // whole inner area.
  virtual AccessibleRect Bounds() const = 0;

  // The tree: null parent for the window's own object.
  virtual AccessibleObject* Parent() const = 0;
  virtual int ChildCount() const { return 0; }
  virtual AccessibleObject* Child(int /*index*/) const { return nullptr; }

  // A number, for objects that hold one.
  virtual std::optional<AccessibleValue> Value() const { return std::nullopt; }
  // Sets the number as the user would by typing it; false when the object refuses it.
  // Runs at once, and raises the events that the change causes.
  virtual bool SetValue(double /*value*/) { return false; }

  // Text, for objects whose text can be read character by character (a field).
  virtual std::optional<std::string> Text() const { return std::nullopt; }
  virtual int CaretOffset() const { return 0; }
  virtual bool SetCaretOffset(int /*offset*/) { return false; }
  // The selected characters [start, end); start == end when nothing is selected.
  virtual void Selection(int& start, int& end) const { start = end = CaretOffset(); }
  virtual bool SetSelection(int /*start*/, int /*end*/) { return false; }
  // Replaces the characters [start, end) by `text`, as typing would (the field's filter
  // applies); false when refused. Only for objects with kEditable.
  virtual bool ReplaceText(int /*start*/, int /*end*/, const std::string& /*text*/) {
    return false;
  }

  // The actions a tool may perform ("click" for a button).
  virtual int ActionCount() const { return 0; }
  virtual std::string ActionName(int /*index*/) const { return {}; }
  virtual std::string ActionDescription(int /*index*/) const { return {}; }
  // Performs the action. The platform never calls this while a tool waits for the answer
  // to its request: it answers the request first and delivers the action as an event
  // (Event::AccessibleAction), which the toolkit runs from its loop, so that a dialog the
  // action opens does not hold the tool.
  virtual void DoAction(int /*index*/) {}
};

// What changed in a window's tree, for the platform to announce.
struct AccessibleEvent {
  enum class Type : std::uint8_t {
    kFocusChanged,  // `object` took the keyboard focus (null: the window itself)
    kValueChanged,  // `object`'s Value changed
    kNameChanged,   // `object`'s Name changed
    kDescriptionChanged,
    kStatesChanged,  // some of `object`'s States changed (`states`: which bits)
    kBoundsChanged,  // `object` moved or changed size
    kTextInserted,   // `length` characters at `offset`: `text`
    kTextRemoved,    // `length` characters at `offset` were `text`
    kCaretMoved,     // the caret is at `offset`
    kSelectionChanged,
    kChildrenChanged,  // objects appeared among `object`'s children or left them
  };
  Type type = Type::kFocusChanged;
  AccessibleObject* object = nullptr;
  int offset = 0;
  int length = 0;
  std::string text;
  std::uint32_t states = 0;
};

}  // namespace platform
