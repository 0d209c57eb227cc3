#pragma once

#include <exception>
#include <memory>
#include <string>

namespace base {

// The root of every failure the application raises on purpose. A failure carries
// its message and, optionally, the failure that caused it; the report of failures
// shows the innermost non-empty message of that chain.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  Exception(std::string message, std::shared_ptr<const Exception> inner)
      : message_(std::move(message)), inner_(std::move(inner)) {}

  const std::string& Message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

  // The failure this one wraps, or null.
  const std::shared_ptr<const Exception>& InnerException() const { return inner_; }

  // The kind's name as the user may see it ("EFOpenError", ...).
  virtual std::string ClassName() const { return "Exception"; }

 private:
  std::string message_;
  std::shared_ptr<const Exception> inner_;
};

// A silent failure: it unwinds like any other but the report shows nothing.
class EAbort : public Exception {
 public:
  using Exception::Exception;
  std::string ClassName() const override { return "EAbort"; }
};

// A file could not be opened.
class EFOpenError : public Exception {
 public:
  using Exception::Exception;
  std::string ClassName() const override { return "EFOpenError"; }
};

// What was opened could not be read: a file that the system fails to read, or a stored
// description that does not hold what it must.
class EReadError : public Exception {
 public:
  using Exception::Exception;
  std::string ClassName() const override { return "EReadError"; }
};

// Memory for a drawing or a picture could not be had.
class EOutOfMemory : public Exception {
 public:
  using Exception::Exception;
  std::string ClassName() const override { return "EOutOfMemory"; }
};

// The message of the innermost failure of the chain when it has text; otherwise
// the failure's own message.
std::string InnermostMessage(const Exception& e);

// What a failure says to the user: the innermost non-empty message of its chain for our
// own failures, a plain sentence for the standard library's.
std::string FailureMessage(const std::exception& failure);

// The failure's kind as a developer knows it ("EFOpenError", "EOutOfMemory", ...); the
// standard library's failures are named as the kinds of ours they stand for.
std::string FailureKind(const std::exception& failure);

}  // namespace base
