#include "platform/sdl/accessibility/status_watch.h"

#include <dbus/dbus.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace platform::accessibility {
namespace {

constexpr char kLauncher[] = "org.a11y.Bus";
constexpr char kLauncherPath[] = "/org/a11y/bus";
constexpr char kStatus[] = "org.a11y.Status";
constexpr char kProperties[] = "org.freedesktop.DBus.Properties";

// A change of the properties, and the launcher's coming and going. Added before the
// question is asked, so that no change falls between the answer and the watching.
constexpr char kChangesRule[] =
    "type='signal',sender='org.a11y.Bus',path='/org/a11y/bus',"
    "interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
    "arg0='org.a11y.Status'";
constexpr char kLauncherRule[] =
    "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
    "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='org.a11y.Bus'";

std::uint64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000 +
         static_cast<std::uint64_t>(now.tv_nsec) / 1000000;
}

// `text` as a value of a D-Bus address, whose syntax escapes all but a few characters.
std::string EscapeAddressValue(const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string escaped;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || std::strchr("-_/.\\*", c) != nullptr) {
      escaped += c;
    } else {
      escaped += '%';
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 15];
    }
  }
  return escaped;
}

// Sends `message` and lets it go.
void SendAndForget(DBusConnection* connection, DBusMessage* message) {
  if (message == nullptr) return;
  dbus_message_set_no_reply(message, TRUE);
  dbus_connection_send(connection, message, nullptr);
  dbus_message_unref(message);
}

DBusHandlerResult FilterMessage(DBusConnection* /*connection*/, DBusMessage* message, void* self) {
  return static_cast<StatusWatch*>(self)->HandleMessage(message)
             ? DBUS_HANDLER_RESULT_HANDLED
             : DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

}  // namespace

std::optional<std::string> StatusWatch::SessionBusAddress() {
  if (const char* refused = std::getenv("NO_AT_BRIDGE");
      refused != nullptr && std::strcmp(refused, "1") == 0) {
    return std::nullopt;
  }
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
      address != nullptr && *address != '\0') {
    // An address that would launch a bus of its own (autolaunch:) is not taken: a program
    // nobody listens to must not leave a bus behind.
    if (std::strstr(address, "autolaunch:") != nullptr) return std::nullopt;
    return std::string(address);
  }
  const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
  if (runtime_dir == nullptr || *runtime_dir != '/') return std::nullopt;
  const std::string socket = std::string(runtime_dir) + "/bus";
  struct stat info {};
  if (stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) return std::nullopt;
  return "unix:path=" + EscapeAddressValue(socket);
}

std::unique_ptr<StatusWatch> StatusWatch::StartForSession() {
  const std::optional<std::string> address = SessionBusAddress();
  if (!address.has_value()) return nullptr;
  return Start(*address);
}

std::unique_ptr<StatusWatch> StatusWatch::Start(const std::string& address) {
  DBusError error;
  dbus_error_init(&error);
  // A private connection: libdbus's shared one is the process's, and may be another
  // library's. Opening connects the socket; the handshake runs in the wait.
  DBusConnection* connection = dbus_connection_open_private(address.c_str(), &error);
  dbus_error_free(&error);
  if (connection == nullptr) return nullptr;
  dbus_connection_set_exit_on_disconnect(connection, FALSE);
  std::unique_ptr<StatusWatch> watch(new StatusWatch(connection));
  if (!watch->Connected()) return nullptr;
  return watch;
}

StatusWatch::StatusWatch(DBusConnection* connection) : connection_(connection) {
  if (!dbus_connection_set_watch_functions(connection_, &AddWatch, &RemoveWatch, &ToggleWatch, this,
                                           nullptr) ||
      !dbus_connection_set_timeout_functions(connection_, &AddTimeout, &RemoveTimeout,
                                             &ToggleTimeout, this, nullptr) ||
      !dbus_connection_add_filter(connection_, &FilterMessage, this, nullptr)) {
    Close();
    return;
  }
  // The bus's greeting comes first, as the bus requires; its answer (the connection's
  // name) is not needed. The rest is queued behind it and sent as the socket takes it.
  SendAndForget(connection_, dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                          DBUS_INTERFACE_DBUS, "Hello"));
  // Without an error to fill, adding a rule sends it without waiting for the answer.
  dbus_bus_add_match(connection_, kChangesRule, nullptr);
  dbus_bus_add_match(connection_, kLauncherRule, nullptr);
  Ask();
}

StatusWatch::~StatusWatch() { Close(); }

void StatusWatch::Close() {
  if (pending_ != nullptr) {
    dbus_pending_call_cancel(pending_);
    dbus_pending_call_unref(pending_);
    pending_ = nullptr;
  }
  if (connection_ == nullptr) return;
  DBusConnection* connection = connection_;
  connection_ = nullptr;
  dbus_connection_remove_filter(connection, &FilterMessage, this);
  dbus_connection_close(connection);
  dbus_connection_set_watch_functions(connection, nullptr, nullptr, nullptr, nullptr, nullptr);
  dbus_connection_set_timeout_functions(connection, nullptr, nullptr, nullptr, nullptr, nullptr);
  dbus_connection_unref(connection);
  watches_.clear();
  timeouts_.clear();
  prepared_.clear();
}

void StatusWatch::Ask() {
  if (connection_ == nullptr) return;
  if (pending_ != nullptr) {
    // A newer question replaces one not yet answered.
    dbus_pending_call_cancel(pending_);
    dbus_pending_call_unref(pending_);
    pending_ = nullptr;
  }
  DBusMessage* message =
      dbus_message_new_method_call(kLauncher, kLauncherPath, kProperties, "GetAll");
  if (message == nullptr) return;
  const char* interface = kStatus;
  // Asking must not start the launcher: that would bring the accessibility bus to every
  // session that has none. When it starts later, NameOwnerChanged says so.
  dbus_message_set_auto_start(message, FALSE);
  if (dbus_message_append_args(message, DBUS_TYPE_STRING, &interface, DBUS_TYPE_INVALID) &&
      dbus_connection_send_with_reply(connection_, message, &pending_, DBUS_TIMEOUT_INFINITE) &&
      pending_ != nullptr) {
    if (!dbus_pending_call_set_notify(pending_, &OnReply, this, nullptr)) {
      dbus_pending_call_cancel(pending_);
      dbus_pending_call_unref(pending_);
      pending_ = nullptr;
    }
  }
  dbus_message_unref(message);
}

void StatusWatch::OnReply(DBusPendingCall* pending, void* self_pointer) {
  auto* self = static_cast<StatusWatch*>(self_pointer);
  DBusMessage* reply = dbus_pending_call_steal_reply(pending);
  if (pending == self->pending_) {
    dbus_pending_call_unref(self->pending_);
    self->pending_ = nullptr;
  }
  ++self->answers_;
  if (reply == nullptr) return;
  self->Answer(reply);
  dbus_message_unref(reply);
}

void StatusWatch::Answer(DBusMessage* reply) {
  // An error (no launcher, an older one without the interface) leaves things as they are.
  if (dbus_message_get_type(reply) != DBUS_MESSAGE_TYPE_METHOD_RETURN) return;
  DBusMessageIter iter;
  if (!dbus_message_iter_init(reply, &iter)) return;
  ReadProperties(&iter);
}

void StatusWatch::ReadProperties(void* iter_pointer) {
  auto* iter = static_cast<DBusMessageIter*>(iter_pointer);
  if (dbus_message_iter_get_arg_type(iter) != DBUS_TYPE_ARRAY ||
      dbus_message_iter_get_element_type(iter) != DBUS_TYPE_DICT_ENTRY) {
    return;
  }
  DBusMessageIter entries;
  dbus_message_iter_recurse(iter, &entries);
  for (; dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY;
       dbus_message_iter_next(&entries)) {
    DBusMessageIter entry;
    dbus_message_iter_recurse(&entries, &entry);
    if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING) continue;
    const char* name = nullptr;
    dbus_message_iter_get_basic(&entry, &name);
    if (std::strcmp(name, "IsEnabled") != 0 && std::strcmp(name, "ScreenReaderEnabled") != 0) {
      continue;
    }
    if (!dbus_message_iter_next(&entry) ||
        dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT) {
      continue;
    }
    DBusMessageIter value;
    dbus_message_iter_recurse(&entry, &value);
    if (dbus_message_iter_get_arg_type(&value) != DBUS_TYPE_BOOLEAN) continue;
    dbus_bool_t on = FALSE;
    dbus_message_iter_get_basic(&value, &on);
    if (on) enabled_ = true;
  }
}

bool StatusWatch::HandleMessage(DBusMessage* message) {
  if (dbus_message_is_signal(message, DBUS_INTERFACE_LOCAL, "Disconnected")) {
    // The session ended or its bus went away: nobody will say that anything is on.
    return true;
  }
  if (dbus_message_is_signal(message, kProperties, "PropertiesChanged") &&
      dbus_message_has_path(message, kLauncherPath)) {
    DBusMessageIter iter;
    const char* interface = nullptr;
    if (!dbus_message_iter_init(message, &iter) ||
        dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_STRING) {
      return true;
    }
    dbus_message_iter_get_basic(&iter, &interface);
    if (std::strcmp(interface, kStatus) != 0 || !dbus_message_iter_next(&iter)) {
      return true;
    }
    ReadProperties(&iter);
    // Properties named as changed without their values are asked for again.
    if (dbus_message_iter_next(&iter) && dbus_message_iter_get_arg_type(&iter) == DBUS_TYPE_ARRAY) {
      DBusMessageIter names;
      dbus_message_iter_recurse(&iter, &names);
      if (dbus_message_iter_get_arg_type(&names) == DBUS_TYPE_STRING) Ask();
    }
    return true;
  }
  if (dbus_message_is_signal(message, DBUS_INTERFACE_DBUS, "NameOwnerChanged")) {
    const char* name = nullptr;
    const char* old_owner = nullptr;
    const char* new_owner = nullptr;
    if (dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING,
                              &old_owner, DBUS_TYPE_STRING, &new_owner, DBUS_TYPE_INVALID) &&
        std::strcmp(name, kLauncher) == 0 && *new_owner != '\0') {
      // The launcher has started: it knows the properties now.
      Ask();
    }
    return true;
  }
  return false;
}

void StatusWatch::PrepareWait(std::vector<pollfd>& fds, int& timeout_ms) {
  first_fd_ = fds.size();
  prepared_.clear();
  if (connection_ == nullptr) return;
  for (DBusWatch* watch : watches_) {
    if (!dbus_watch_get_enabled(watch)) continue;
    const unsigned flags = dbus_watch_get_flags(watch);
    short events = 0;
    if ((flags & DBUS_WATCH_READABLE) != 0) events |= POLLIN;
    if ((flags & DBUS_WATCH_WRITABLE) != 0) events |= POLLOUT;
    fds.push_back(pollfd{dbus_watch_get_unix_fd(watch), events, 0});
    prepared_.push_back(watch);
  }
  // Messages already read and not yet handled need no wait.
  if (dbus_connection_get_dispatch_status(connection_) == DBUS_DISPATCH_DATA_REMAINS) {
    timeout_ms = 0;
  }
  const std::uint64_t now = NowMs();
  for (const Timeout& timeout : timeouts_) {
    if (!dbus_timeout_get_enabled(timeout.timeout)) continue;
    const int left = timeout.deadline_ms <= now ? 0 : static_cast<int>(timeout.deadline_ms - now);
    if (timeout_ms < 0 || left < timeout_ms) timeout_ms = left;
  }
}

void StatusWatch::Dispatch(const std::vector<pollfd>& fds) {
  if (connection_ == nullptr) return;
  // Keeps the connection while libdbus may call back and drop the last other reference.
  dbus_connection_ref(connection_);
  DBusConnection* connection = connection_;
  const std::vector<DBusWatch*> prepared = std::move(prepared_);
  prepared_.clear();
  for (std::size_t i = 0; i < prepared.size() && first_fd_ + i < fds.size(); ++i) {
    const short revents = fds[first_fd_ + i].revents;
    if (revents == 0) continue;
    // Handling one watch may have removed another.
    if (std::find(watches_.begin(), watches_.end(), prepared[i]) == watches_.end()) continue;
    unsigned flags = 0;
    if ((revents & POLLIN) != 0) flags |= DBUS_WATCH_READABLE;
    if ((revents & POLLOUT) != 0) flags |= DBUS_WATCH_WRITABLE;
    if ((revents & POLLERR) != 0) flags |= DBUS_WATCH_ERROR;
    if ((revents & POLLHUP) != 0) flags |= DBUS_WATCH_HANGUP;
    dbus_watch_handle(prepared[i], flags);
  }
  const std::uint64_t now = NowMs();
  for (std::size_t i = 0; i < timeouts_.size(); ++i) {
    Timeout& timeout = timeouts_[i];
    if (!dbus_timeout_get_enabled(timeout.timeout) || timeout.deadline_ms > now) continue;
    timeout.deadline_ms =
        now + static_cast<std::uint64_t>(dbus_timeout_get_interval(timeout.timeout));
    DBusTimeout* handle = timeout.timeout;
    dbus_timeout_handle(handle);
  }
  while (dbus_connection_get_dispatch_status(connection) == DBUS_DISPATCH_DATA_REMAINS) {
    dbus_connection_dispatch(connection);
  }
  const bool lost = !dbus_connection_get_is_connected(connection);
  dbus_connection_unref(connection);
  if (lost) Close();
}

unsigned StatusWatch::AddWatch(DBusWatch* watch, void* self) {
  static_cast<StatusWatch*>(self)->watches_.push_back(watch);
  return TRUE;
}

void StatusWatch::RemoveWatch(DBusWatch* watch, void* self_pointer) {
  auto& watches = static_cast<StatusWatch*>(self_pointer)->watches_;
  watches.erase(std::remove(watches.begin(), watches.end(), watch), watches.end());
}

void StatusWatch::ToggleWatch(DBusWatch* /*watch*/, void* /*self*/) {
  // PrepareWait reads whether each watch is enabled.
}

unsigned StatusWatch::AddTimeout(DBusTimeout* timeout, void* self) {
  static_cast<StatusWatch*>(self)->timeouts_.push_back(
      Timeout{timeout, NowMs() + static_cast<std::uint64_t>(dbus_timeout_get_interval(timeout))});
  return TRUE;
}

void StatusWatch::RemoveTimeout(DBusTimeout* timeout, void* self_pointer) {
  auto& timeouts = static_cast<StatusWatch*>(self_pointer)->timeouts_;
  timeouts.erase(std::remove_if(timeouts.begin(), timeouts.end(),
                                [timeout](const Timeout& t) { return t.timeout == timeout; }),
                 timeouts.end());
}

void StatusWatch::ToggleTimeout(DBusTimeout* timeout, void* self_pointer) {
  // An enabled timeout counts its interval afresh.
  for (Timeout& t : static_cast<StatusWatch*>(self_pointer)->timeouts_) {
    if (t.timeout == timeout) {
      t.deadline_ms = NowMs() + static_cast<std::uint64_t>(dbus_timeout_get_interval(timeout));
    }
  }
}

}  // namespace platform::accessibility
