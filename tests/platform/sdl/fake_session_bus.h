#pragma once

#include <sys/types.h>

#include <string>

// A private session bus for the tests (dbus-daemon, started and ended by the test) and a
// stand-in for the accessibility bus's launcher on it: a child process that owns
// org.a11y.Bus and answers for org.a11y.Status's IsEnabled and ScreenReaderEnabled, as
// at-spi2-core's launcher does, without any accessibility bus behind it.

namespace platform::testing {

class FakeSessionBus {
 public:
  FakeSessionBus() = default;
  ~FakeSessionBus();
  FakeSessionBus(const FakeSessionBus&) = delete;
  FakeSessionBus& operator=(const FakeSessionBus&) = delete;

  // Starts the bus; false (with `error` set) when dbus-daemon is missing or fails. The
  // bus would start org.a11y.Bus on demand, by a program that only leaves a mark
  // (Activated).
  bool Start(std::string& error);
  // Ends the bus, as when the session ends.
  void Stop();
  const std::string& address() const { return address_; }
  // Whether anyone asked the bus to start the launcher.
  bool Activated() const;

 private:
  std::string dir_;
  std::string address_;
  pid_t pid_ = -1;
};

class FakeLauncher {
 public:
  enum class Answer { kProperties, kError };

  FakeLauncher() = default;
  ~FakeLauncher();
  FakeLauncher(const FakeLauncher&) = delete;
  FakeLauncher& operator=(const FakeLauncher&) = delete;

  // Starts serving on the bus at `address` with the properties given; returns once it owns
  // its name. kError answers every question with an error.
  bool Start(const std::string& address, bool is_enabled, bool screen_reader_enabled,
             Answer answer = Answer::kProperties);
  // Changes of the properties, announced as at-spi2-core's launcher does (PropertiesChanged
  // with the new value) or only named as changed (the value left to be asked for).
  void TurnOn(bool screen_reader);
  void TurnOnNamingOnly();
  // How many questions for the properties it has answered so far.
  int Answers();

 private:
  void Command(char command);

  pid_t pid_ = -1;
  int commands_ = -1;
  int answers_pipe_ = -1;
  int answers_ = 0;
};

}  // namespace platform::testing
