/*
 * Runs a private dbus-daemon in a scratch folder and a forked launcher that serves org.a11y.Status
 * on it. FakeSessionBus::Start must succeed first, since FakeLauncher::Start connects to the
 * address it read from the daemon. The launcher child talks to the test only through pipes: the
 * test writes command bytes, the child writes one byte per GetAll it answered, and a ready byte
 * marks that it owns org.a11y.Bus. Each helper process is ended with SIGTERM and reaped in Stop or
 * the destructor.
 */
#include "fake_session_bus.h"

#include <dbus/dbus.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace platform::testing {
namespace {

// Writes an a{sv} dictionary. With `both` set, both properties go in; otherwise false values are
// skipped, so is_enabled=true and screen_reader=false give only IsEnabled, and two false values
// give an empty dictionary.
void AppendBooleans(DBusMessageIter* iter, bool is_enabled, bool screen_reader, bool both) {
  DBusMessageIter array;
  dbus_message_iter_open_container(iter, DBUS_TYPE_ARRAY, "{sv}", &array);
  const char* names[] = {"IsEnabled", "ScreenReaderEnabled"};
  const bool values[] = {is_enabled, screen_reader};
  for (int i = 0; i < 2; ++i) {
    // A change names only the property that changed.
    if (!both && !values[i]) continue;
    DBusMessageIter entry;
    DBusMessageIter variant;
    dbus_message_iter_open_container(&array, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &names[i]);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "b", &variant);
    dbus_bool_t value = values[i] ? TRUE : FALSE;
    dbus_message_iter_append_basic(&variant, DBUS_TYPE_BOOLEAN, &value);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(&array, &entry);
  }
  dbus_message_iter_close_container(iter, &array);
}

// The launcher child's copy of the properties; commands only ever turn them on.
struct LauncherState {
  bool is_enabled = false;
  bool screen_reader = false;
  bool answer_error = false;
};

// Answers one message to the launcher; true when it was a question for the properties.
bool Serve(DBusConnection* connection, DBusMessage* message, const LauncherState& state) {
  // Signals and replies get no answer and don't count as questions.
  if (dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_METHOD_CALL) return false;
  DBusMessage* reply = nullptr;
  bool question = false;
  if (dbus_message_is_method_call(message, DBUS_INTERFACE_PROPERTIES, "GetAll")) {
    question = true;
    if (state.answer_error) {
      reply = dbus_message_new_error(message, DBUS_ERROR_FAILED, "refused by the test");
    } else {
      reply = dbus_message_new_method_return(message);
      DBusMessageIter iter;
      dbus_message_iter_init_append(reply, &iter);
      AppendBooleans(&iter, state.is_enabled, state.screen_reader, true);
    }
  } else {
    // Any other method gets an error, so a caller is not left waiting for a reply.
    reply = dbus_message_new_error(message, DBUS_ERROR_UNKNOWN_METHOD, "not here");
  }
  dbus_connection_send(connection, reply, nullptr);
  dbus_message_unref(reply);
  return question;
}

// With `naming_only`, the changed dictionary is empty and IsEnabled is listed as invalidated, so a
// client learns of the change only by asking GetAll again.
void Announce(DBusConnection* connection, const LauncherState& state, bool naming_only) {
  DBusMessage* signal =
      dbus_message_new_signal("/org/a11y/bus", DBUS_INTERFACE_PROPERTIES, "PropertiesChanged");
  DBusMessageIter iter;
  dbus_message_iter_init_append(signal, &iter);
  const char* interface = "org.a11y.Status";
  dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &interface);
  AppendBooleans(&iter, naming_only ? false : state.is_enabled,
                 naming_only ? false : state.screen_reader, false);
  DBusMessageIter invalidated;
  dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "s", &invalidated);
  if (naming_only) {
    const char* name = "IsEnabled";
    dbus_message_iter_append_basic(&invalidated, DBUS_TYPE_STRING, &name);
  }
  dbus_message_iter_close_container(&iter, &invalidated);
  dbus_connection_send(connection, signal, nullptr);
  dbus_message_unref(signal);
}

// Runs in the forked child and never returns. Any failure to connect, register or become the
// primary owner of org.a11y.Bus exits with 1, which closes the ready pipe so the parent's read
// sees end of file.
[[noreturn]] void RunLauncher(const std::string& address, LauncherState state, int commands,
                              int answers, int ready) {
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* connection = dbus_connection_open_private(address.c_str(), &error);
  if (connection == nullptr || !dbus_bus_register(connection, &error) ||
      dbus_bus_request_name(connection, "org.a11y.Bus", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) !=
          DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
    _exit(1);
  }
  // The ready byte is written only once the name is owned, so the parent's Start returns only when
  // the name can be reached.
  const char byte = 'r';
  if (write(ready, &byte, 1) != 1) _exit(1);
  close(ready);
  int bus_fd = -1;
  dbus_connection_get_unix_fd(connection, &bus_fd);
  for (;;) {
    // Queued messages are drained and the replies flushed before sleeping, because poll does not
    // wake for data libdbus has already read.
    while (DBusMessage* message = dbus_connection_pop_message(connection)) {
      if (Serve(connection, message, state)) {
        const char answered = 'a';
        if (write(answers, &answered, 1) != 1) _exit(1);
      }
      dbus_message_unref(message);
    }
    dbus_connection_flush(connection);
    pollfd fds[2] = {{bus_fd, POLLIN, 0}, {commands, POLLIN, 0}};
    // No timeout: the child sleeps until the bus or the test has something for it.
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents != 0) {
      char command = 0;
      // A read of 0 means the parent closed its end of the commands pipe, so the child exits.
      if (read(commands, &command, 1) != 1) _exit(0);
      // 'S' turns on only ScreenReaderEnabled; 'I' turns on IsEnabled but announces it by name
      // only.
      if (command == 'E') state.is_enabled = true;
      if (command == 'S') state.screen_reader = true;
      if (command == 'I') state.is_enabled = true;
      Announce(connection, state, command == 'I');
      dbus_connection_flush(connection);
    }
    // Reads without blocking into the message queue; a false result means the connection is gone.
    if (fds[0].revents != 0 && !dbus_connection_read_write(connection, 0)) _exit(0);
  }
}

}  // namespace

// The daemon is stopped before its folder, which holds its socket and log, is removed.
FakeSessionBus::~FakeSessionBus() {
  Stop();
  if (!dir_.empty()) std::filesystem::remove_all(dir_);
}

bool FakeSessionBus::Start(std::string& error) {
  if (access("/usr/bin/dbus-daemon", X_OK) != 0) {
    error = "dbus-daemon is not installed (Debian: dbus-daemon)";
    return false;
  }
  char pattern[] = "/tmp/fake-session-bus-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    error = "no scratch folder";
    return false;
  }
  dir_ = pattern;
  std::filesystem::create_directories(dir_ + "/services");
  // Activating org.a11y.Bus only runs touch, leaving the `activated` file that Activated looks
  // for.
  std::ofstream(dir_ + "/services/org.a11y.Bus.service")
      << "[D-BUS Service]\nName=org.a11y.Bus\nExec=/usr/bin/touch " << dir_ << "/activated\n";
  // A session bus listening on a socket in the scratch folder, with a default policy that allows
  // sending, receiving, eavesdropping and owning any name.
  std::ofstream(dir_ + "/bus.conf")
      << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig><type>session</type><listen>unix:dir="
      << dir_ << "</listen><servicedir>" << dir_
      << "/services</servicedir><policy context=\"default\"><allow send_destination=\"*\" "
         "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow receive_sender=\"*\"/>"
         "<allow own=\"*\"/></policy></busconfig>\n";
  int address_pipe[2];
  if (pipe(address_pipe) != 0) {
    error = "no pipe";
    return false;
  }
  // Built before fork, so the child only has to redirect descriptors and exec.
  const std::string config = "--config-file=" + dir_ + "/bus.conf";
  pid_ = fork();
  if (pid_ == 0) {
    close(address_pipe[0]);
    // Descriptor 3 becomes the pipe, matching --print-address=3 below.
    dup2(address_pipe[1], 3);
    // Its complaints (it can't raise its limit of descriptors, as a user) stay in its log.
    const int log =
        open((dir_ + "/bus.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (log >= 0) dup2(log, 2);
    execl("/usr/bin/dbus-daemon", "dbus-daemon", config.c_str(), "--nofork", "--print-address=3",
          static_cast<char*>(nullptr));
    // Reached only when exec fails; the exit closes the pipe, so the parent reads end of file.
    _exit(127);
  }
  close(address_pipe[1]);
  char buffer[512];
  std::string text;
  ssize_t count = 0;
  // The address is the first line; reading stops at the first newline or at end of file.
  while (text.find('\n') == std::string::npos &&
         (count = read(address_pipe[0], buffer, sizeof(buffer))) > 0) {
    text.append(buffer, static_cast<std::size_t>(count));
  }
  close(address_pipe[0]);
  // No full line means the daemon died or printed nothing, so it is stopped and reaped.
  if (text.find('\n') == std::string::npos) {
    error = "dbus-daemon said no address";
    Stop();
    return false;
  }
  address_ = text.substr(0, text.find('\n'));
  return true;
}

void FakeSessionBus::Stop() {
  // pid_ is reset after reaping, so calling Stop again, or the destructor after Stop, does
  // nothing.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

bool FakeSessionBus::Activated() const { return access((dir_ + "/activated").c_str(), F_OK) == 0; }

FakeLauncher::~FakeLauncher() {
  if (pid_ <= 0) return;
  // Closing the commands pipe alone would make the child exit on its next read; SIGTERM also ends
  // it while it is blocked elsewhere.
  close(commands_);
  close(answers_pipe_);
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

bool FakeLauncher::Start(const std::string& address, bool is_enabled, bool screen_reader_enabled,
                         Answer answer) {
  int commands[2];
  int answers[2];
  int ready[2];
  // commands go parent to child, answers and ready go child to parent.
  if (pipe(commands) != 0 || pipe(answers) != 0 || pipe(ready) != 0) return false;
  pid_ = fork();
  if (pid_ == 0) {
    close(commands[1]);
    close(answers[0]);
    close(ready[0]);
    // RunLauncher is [[noreturn]], so the child never reaches the parent's code below.
    RunLauncher(address, LauncherState{is_enabled, screen_reader_enabled, answer == Answer::kError},
                commands[0], answers[1], ready[1]);
  }
  close(commands[0]);
  close(answers[1]);
  close(ready[1]);
  commands_ = commands[1];
  answers_pipe_ = answers[0];
  // Non-blocking, so Answers can drain whatever has arrived without waiting.
  fcntl(answers_pipe_, F_SETFL, O_NONBLOCK);
  char byte = 0;
  // Blocks until the child owns its name (one byte) or has exited (end of file, so false).
  const bool started = read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  return started;
}

void FakeLauncher::Command(char command) {
  [[maybe_unused]] const ssize_t written = write(commands_, &command, 1);
}

void FakeLauncher::TurnOn(bool screen_reader) { Command(screen_reader ? 'S' : 'E'); }

void FakeLauncher::TurnOnNamingOnly() { Command('I'); }

// Adds every byte waiting now to the running count: one earlier answer plus two pending bytes
// gives 3.
int FakeLauncher::Answers() {
  char bytes[64];
  ssize_t count = 0;
  while ((count = read(answers_pipe_, bytes, sizeof(bytes))) > 0)
    answers_ += static_cast<int>(count);
  return answers_;
}

}  // namespace platform::testing
