#include "platform/sdl/accessibility/atk/atk_bridge.h"

#include <atk-bridge.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "build_info.h"
#include "platform/sdl/accessibility/atk/atk_objects.h"

namespace platform::accessibility {
namespace {

// --- ATK's process-wide table: the root, the toolkit's name, and the listeners ---
//
// at-spi2-atk learns of every change through listeners it adds with
// atk_add_global_event_listener, naming a signal as "toolkit:Type:signal"; the toolkit
// hooks them onto the signals' emissions.

struct Listener {
  guint signal_id;
  gulong hook_id;
};

// Never destroyed: a program may end its bridge from a static destructor, after this
// plugin's own statics are gone.
std::map<guint, Listener>& Listeners() {
  static auto* listeners = new std::map<guint, Listener>;
  return *listeners;
}

guint AddGlobalEventListener(GSignalEmissionHook listener, const gchar* event_type) {
  if (!listener || !event_type) return 0;
  gchar** parts = g_strsplit(event_type, ":", 3);
  guint id = 0;
  // The older "window:create" form is refused, so that the bridge asks for AtkWindow's
  // signals by their full names.
  if (g_strv_length(parts) == 3) {
    GType type = g_type_from_name(parts[1]);
    if (type) {
      // A signal is looked up by its type, whose class or interface must exist by then.
      if (G_TYPE_IS_INTERFACE(type)) {
        g_type_default_interface_ref(type);
      } else if (G_TYPE_IS_CLASSED(type)) {
        g_type_class_ref(type);
      }
      guint signal_id = g_signal_lookup(parts[2], type);
      if (signal_id) {
        static guint next_id = 1;
        gulong hook_id = g_signal_add_emission_hook(signal_id, 0, listener, nullptr, nullptr);
        id = next_id++;
        Listeners()[id] = Listener{signal_id, hook_id};
      }
    }
  }
  g_strfreev(parts);
  return id;
}

void RemoveGlobalEventListener(guint id) {
  auto found = Listeners().find(id);
  if (found == Listeners().end()) return;
  g_signal_remove_emission_hook(found->second.signal_id, found->second.hook_id);
  Listeners().erase(found);
}

// Keys reach the program through the display, not through ATK.
guint AddKeyEventListener(AtkKeySnoopFunc, gpointer) { return 0; }
void RemoveKeyEventListener(guint) {}

AtkObject* GetRoot() {
  AtkBridge* bridge = AtkBridge::current();
  return bridge ? bridge->application() : nullptr;
}

const gchar* GetToolkitName() { return "dashboard"; }
const gchar* GetToolkitVersion() { return build_info::kVersion; }

void InstallUtil() {
  // ATK asks its own base class, not a subclass, so the toolkit fills that in (once: the
  // class stays referenced for the life of the process).
  AtkUtilClass* util = ATK_UTIL_CLASS(g_type_class_ref(ATK_TYPE_UTIL));
  util->add_global_event_listener = AddGlobalEventListener;
  util->remove_global_event_listener = RemoveGlobalEventListener;
  util->add_key_event_listener = AddKeyEventListener;
  util->remove_key_event_listener = RemoveKeyEventListener;
  util->get_root = GetRoot;
  util->get_toolkit_name = GetToolkitName;
  util->get_toolkit_version = GetToolkitVersion;
  // The interfaces whose signals the bridge listens to must exist before it looks them up.
  g_type_ensure(ATK_TYPE_COMPONENT);
  g_type_ensure(ATK_TYPE_TEXT);
  g_type_ensure(ATK_TYPE_VALUE);
  g_type_ensure(ATK_TYPE_WINDOW);
  g_type_ensure(ATK_TYPE_ACTION);
  g_type_ensure(ATK_TYPE_EDITABLE_TEXT);
}

// The bridge sends the desktop's focus event for what ATK's focus tracker is told; the
// state change alone gives only the state's own event.
void TrackFocus(AtkObject* focused) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  atk_focus_tracker_notify(focused);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

}  // namespace

AtkBridge* AtkBridge::current_ = nullptr;

AtkBridge::AtkBridge(BridgeHost* host) : host_(host) {
  current_ = this;
  context_ = g_main_context_default();
  // The program's thread owns GLib's default context: its sources are served from the
  // program's wait and nowhere else.
  acquired_ = g_main_context_acquire(context_);
  InstallUtil();
  application_ = NewApplicationAccessible();
}

AtkBridge::~AtkBridge() {
  if (started_) atk_bridge_adaptor_cleanup();
  for (auto& [window, entry] : windows_) {
    for (auto& [object, accessible] : entry.objects) {
      if (AtkNode* node = NodeOf(accessible)) node->object = nullptr;
      g_object_unref(accessible);
    }
  }
  windows_.clear();
  order_.clear();
  if (application_) g_object_unref(application_);
  if (prepared_) {
    g_main_context_check(context_, max_priority_, gfds_.data(), static_cast<gint>(gfds_.size()));
  }
  if (acquired_) g_main_context_release(context_);
  current_ = nullptr;
}

bool AtkBridge::Start() {
  if (!acquired_) return false;
  started_ = atk_bridge_adaptor_init(nullptr, nullptr) == 0;
  return started_;
}

AtkObject* AtkBridge::WindowObject(int index) {
  if (index < 0 || index >= static_cast<int>(order_.size())) return nullptr;
  WindowId window = order_[static_cast<std::size_t>(index)];
  return Wrap(window, windows_[window].root);
}

int AtkBridge::WindowIndex(WindowId window) const {
  auto found = std::find(order_.begin(), order_.end(), window);
  return found == order_.end() ? -1 : static_cast<int>(found - order_.begin());
}

AtkObject* AtkBridge::Wrap(WindowId window, AccessibleObject* object) {
  auto entry = windows_.find(window);
  if (entry == windows_.end() || !object) return nullptr;
  AtkObject*& accessible = entry->second.objects[object];
  if (!accessible) accessible = NewAccessibleFor(this, window, object);
  return accessible;
}

void AtkBridge::AddWindow(WindowId window, AccessibleObject* root) {
  if (!root || windows_.count(window)) return;
  windows_[window].root = root;
  order_.push_back(window);
  AtkObject* accessible = Wrap(window, root);
  g_signal_emit_by_name(application_, "children-changed::add",
                        static_cast<guint>(order_.size() - 1), accessible);
}

void AtkBridge::RemoveWindow(WindowId window) {
  auto entry = windows_.find(window);
  if (entry == windows_.end()) return;
  int index = WindowIndex(window);
  AtkObject* root = Wrap(window, entry->second.root);
  g_object_ref(root);
  order_.erase(order_.begin() + index);
  g_signal_emit_by_name(root, "destroy");
  g_signal_emit_by_name(application_, "children-changed::remove", static_cast<guint>(index), root);
  // The toolkit's objects go with the window; clients that still hold ours learn that
  // they are defunct.
  std::unordered_map<AccessibleObject*, AtkObject*> objects;
  objects.swap(entry->second.objects);
  windows_.erase(entry);
  for (auto& [object, accessible] : objects) {
    if (accessible == focus_) focus_ = nullptr;
    if (AtkNode* node = NodeOf(accessible)) node->object = nullptr;
    atk_object_notify_state_change(accessible, ATK_STATE_DEFUNCT, TRUE);
    g_object_unref(accessible);
  }
  g_object_unref(root);
}

void AtkBridge::WindowShown(WindowId window, bool shown) {
  auto entry = windows_.find(window);
  if (entry == windows_.end()) return;
  AtkObject* root = Wrap(window, entry->second.root);
  if (shown) g_signal_emit_by_name(root, "create");
  atk_object_notify_state_change(root, ATK_STATE_VISIBLE, shown);
  atk_object_notify_state_change(root, ATK_STATE_SHOWING, shown);
}

void AtkBridge::SetFocus(WindowEntry& entry, AtkObject* focused) {
  AtkObject* old = entry.focused;
  entry.focused = focused;
  if (old && old != focused) {
    atk_object_notify_state_change(old, ATK_STATE_FOCUSED, FALSE);
    if (focus_ == old) focus_ = nullptr;
  }
  // Once per move: the toolkit tells a move both as such and as the states it changed.
  // A window that gets the focus back with it where it was is a move too, since the focus
  // was in another window meanwhile.
  if (!focused || focused == focus_) return;
  focus_ = focused;
  atk_object_notify_state_change(focused, ATK_STATE_FOCUSED, TRUE);
  TrackFocus(focused);
}

void AtkBridge::AnnounceChildren(WindowId window, AtkObject* parent) {
  AtkNode* node = NodeOf(parent);
  if (!node || !node->object) return;
  std::vector<AccessibleObject*> now;
  for (int i = 0; i < node->object->ChildCount(); ++i) now.push_back(node->object->Child(i));
  std::vector<AccessibleObject*>& before = node->children;
  // Those that left, at their old places (last first, so the places stay right), then
  // those that came, at their new ones.
  for (int i = static_cast<int>(before.size()) - 1; i >= 0; --i) {
    AccessibleObject* child = before[static_cast<std::size_t>(i)];
    if (std::find(now.begin(), now.end(), child) != now.end()) continue;
    g_signal_emit_by_name(parent, "children-changed::remove", static_cast<guint>(i),
                          Wrap(window, child));
  }
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (std::find(before.begin(), before.end(), now[i]) != before.end()) continue;
    g_signal_emit_by_name(parent, "children-changed::add", static_cast<guint>(i),
                          Wrap(window, now[i]));
  }
  before = std::move(now);
}

void AtkBridge::Notify(WindowId window, const AccessibleEvent& event) {
  auto entry = windows_.find(window);
  if (entry == windows_.end()) return;
  AccessibleObject* object = event.object ? event.object : entry->second.root;
  AtkObject* accessible = Wrap(window, object);
  using Type = AccessibleEvent::Type;
  switch (event.type) {
    case Type::kFocusChanged:
      SetFocus(entry->second, accessible);
      break;
    case Type::kValueChanged: {
      g_object_notify(G_OBJECT(accessible), "accessible-value");
      if (ATK_IS_VALUE(accessible)) {
        gdouble current = 0;
        atk_value_get_value_and_text(ATK_VALUE(accessible), &current, nullptr);
        g_signal_emit_by_name(accessible, "value-changed", current, "");
      }
      break;
    }
    case Type::kNameChanged:
      g_object_notify(G_OBJECT(accessible), "accessible-name");
      break;
    case Type::kDescriptionChanged:
      g_object_notify(G_OBJECT(accessible), "accessible-description");
      break;
    case Type::kStatesChanged: {
      std::uint32_t now = object->States();
      for (std::uint32_t bit = 1; bit != 0 && bit <= event.states; bit <<= 1) {
        if (!(event.states & bit)) continue;
        bool on = (now & bit) != 0;
        if (bit == accessible_state::kFocused) {
          // The focus has one owner per window: moving it clears the last one.
          if (on) {
            SetFocus(entry->second, accessible);
          } else if (entry->second.focused == accessible) {
            SetFocus(entry->second, nullptr);
          } else {
            atk_object_notify_state_change(accessible, ATK_STATE_FOCUSED, FALSE);
          }
          continue;
        }
        AtkStateType mapped[2];
        int count = AtkStatesFor(bit, mapped);
        for (int i = 0; i < count; ++i) atk_object_notify_state_change(accessible, mapped[i], on);
        // Screen readers follow windows by these.
        if (bit == accessible_state::kActive && ATK_IS_WINDOW(accessible)) {
          g_signal_emit_by_name(accessible, on ? "activate" : "deactivate");
        }
      }
      break;
    }
    case Type::kBoundsChanged: {
      AtkRectangle rect{};
      atk_component_get_extents(ATK_COMPONENT(accessible), &rect.x, &rect.y, &rect.width,
                                &rect.height, ATK_XY_SCREEN);
      g_signal_emit_by_name(accessible, "bounds-changed", &rect);
      break;
    }
    case Type::kTextInserted:
      if (ATK_IS_TEXT(accessible)) {
        g_signal_emit_by_name(accessible, "text-insert", event.offset, event.length,
                              ValidUtf8(event.text).c_str());
      }
      break;
    case Type::kTextRemoved:
      if (ATK_IS_TEXT(accessible)) {
        g_signal_emit_by_name(accessible, "text-remove", event.offset, event.length,
                              ValidUtf8(event.text).c_str());
      }
      break;
    case Type::kCaretMoved:
      if (ATK_IS_TEXT(accessible)) {
        g_signal_emit_by_name(accessible, "text-caret-moved", event.offset);
      }
      break;
    case Type::kSelectionChanged:
      if (ATK_IS_TEXT(accessible)) g_signal_emit_by_name(accessible, "text-selection-changed");
      break;
    case Type::kChildrenChanged:
      AnnounceChildren(window, accessible);
      break;
  }
}

void AtkBridge::PrepareWait(std::vector<pollfd>& fds, int& timeout_ms) {
  if (!acquired_) return;
  if (prepared_) {
    // A wait that was prepared and never dispatched: close that round first.
    for (GPollFD& gfd : gfds_) gfd.revents = 0;
    g_main_context_check(context_, max_priority_, gfds_.data(), static_cast<gint>(gfds_.size()));
    prepared_ = false;
  }
  gboolean ready = g_main_context_prepare(context_, &max_priority_);
  gint timeout = -1;
  if (gfds_.empty()) gfds_.resize(8);
  gint count;
  while ((count = g_main_context_query(context_, max_priority_, &timeout, gfds_.data(),
                                       static_cast<gint>(gfds_.size()))) >
         static_cast<gint>(gfds_.size())) {
    gfds_.resize(static_cast<std::size_t>(count));
  }
  gfds_.resize(static_cast<std::size_t>(count));
  prepared_ = true;
  if (ready) timeout = 0;
  first_fd_ = fds.size();
  for (const GPollFD& gfd : gfds_) {
    pollfd fd{};
    fd.fd = gfd.fd;
    fd.events = static_cast<short>(gfd.events);
    fds.push_back(fd);
  }
  if (timeout >= 0 && (timeout_ms < 0 || timeout < timeout_ms)) timeout_ms = timeout;
}

bool AtkBridge::Dispatch(const std::vector<pollfd>& fds) {
  if (!prepared_) return false;
  prepared_ = false;
  for (std::size_t i = 0; i < gfds_.size(); ++i) {
    std::size_t at = first_fd_ + i;
    gfds_[i].revents =
        at < fds.size() && fds[at].fd == gfds_[i].fd ? static_cast<gushort>(fds[at].revents) : 0;
  }
  if (g_main_context_check(context_, max_priority_, gfds_.data(),
                           static_cast<gint>(gfds_.size()))) {
    g_main_context_dispatch(context_);
    return true;
  }
  return false;
}

}  // namespace platform::accessibility

extern "C" __attribute__((visibility("default"))) platform::accessibility::Bridge*
dashboard_create_accessibility_bridge(platform::accessibility::BridgeHost* host) {
  using platform::accessibility::AtkBridge;
  // Called from C: a failure is said by null, as for a bus that can't be reached.
  return platform::accessibility::Guarded<platform::accessibility::Bridge*>(nullptr, [&] {
    if (!host || AtkBridge::current()) return static_cast<AtkBridge*>(nullptr);
    auto bridge = std::make_unique<AtkBridge>(host);
    return bridge->Start() ? bridge.release() : nullptr;
  });
}
