#pragma once

#include <poll.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct DBusConnection;
struct DBusMessage;
struct DBusPendingCall;
struct DBusTimeout;
struct DBusWatch;

namespace platform::accessibility {

// The session's word on whether assistive technology is on: the properties IsEnabled and
// ScreenReaderEnabled of org.a11y.Status, which the accessibility bus's launcher
// (org.a11y.Bus on the session bus) keeps. It is all the program asks of the desktop while
// nobody listens, so that a screen reader turned on while the program runs finds it, as it
// finds GTK's programs; the bridge (and its libraries, and its connection to the
// accessibility bus) comes only once either is true.
//
// Nothing blocks: the connection's handshake, the question and its answer all go through
// the caller's wait (PrepareWait, Dispatch), on the caller's thread. The launcher is never
// started for the question: when it isn't running, the watch waits for it to appear. A
// missing launcher, an error or a lost connection leave assistive technology off, silently.
class StatusWatch {
 public:
  ~StatusWatch();
  StatusWatch(const StatusWatch&) = delete;
  StatusWatch& operator=(const StatusWatch&) = delete;

  // Starts watching on the session bus at `address`; null when it can't be reached.
  static std::unique_ptr<StatusWatch> Start(const std::string& address);
  // Starts watching on the session's bus, when the session has one (SessionBusAddress)
  // and accessibility is not refused; null otherwise, having made no connection.
  static std::unique_ptr<StatusWatch> StartForSession();

  // The session bus's address: DBUS_SESSION_BUS_ADDRESS, or the user's bus in
  // $XDG_RUNTIME_DIR/bus where that socket exists. Nothing otherwise: no bus is ever
  // started for the program (D-Bus would launch one on X11 by itself, or for an address
  // that says autolaunch:). Also nothing when
  // NO_AT_BRIDGE=1, which refuses accessibility to every program, GTK's as well.
  static std::optional<std::string> SessionBusAddress();

  // Whether either property has been true (the watch doesn't turn back off: the bridge,
  // once there, stays).
  bool Enabled() const { return enabled_; }
  // How many answers to the question have come, errors included (for tests).
  int Answers() const { return answers_; }
  // Whether the connection still stands.
  bool Connected() const { return connection_ != nullptr; }

  // The wait: adds the connection's descriptors to `fds` and may shorten `timeout_ms`
  // (negative: none); then serves what arrived, reading the same entries of `fds`.
  void PrepareWait(std::vector<pollfd>& fds, int& timeout_ms);
  void Dispatch(const std::vector<pollfd>& fds);

  // From the connection's filter: takes a message that concerns the watch; false for
  // others.
  bool HandleMessage(DBusMessage* message);

 private:
  explicit StatusWatch(DBusConnection* connection);

  // Asks the launcher for both properties, without starting it.
  void Ask();
  void Answer(DBusMessage* reply);
  // Takes the properties of an a{sv} at `iter`.
  void ReadProperties(void* iter);
  void Close();

  static void OnReply(DBusPendingCall* pending, void* self);
  static unsigned AddWatch(DBusWatch* watch, void* self);
  static void RemoveWatch(DBusWatch* watch, void* self);
  static void ToggleWatch(DBusWatch* watch, void* self);
  static unsigned AddTimeout(DBusTimeout* timeout, void* self);
  static void RemoveTimeout(DBusTimeout* timeout, void* self);
  static void ToggleTimeout(DBusTimeout* timeout, void* self);

  struct Timeout {
    DBusTimeout* timeout;
    std::uint64_t deadline_ms;
  };

  DBusConnection* connection_ = nullptr;
  DBusPendingCall* pending_ = nullptr;
  std::vector<DBusWatch*> watches_;
  std::vector<Timeout> timeouts_;
  // The watches in the order PrepareWait added them, from fds[first_fd_] on.
  std::vector<DBusWatch*> prepared_;
  std::size_t first_fd_ = 0;
  bool enabled_ = false;
  int answers_ = 0;
};

}  // namespace platform::accessibility
