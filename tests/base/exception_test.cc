/*
 * Tests the exception chain. Each base::Exception may hold a shared inner one, and
 * InnermostMessage and FailureMessage walk the chain to the deepest non-empty text. ClassName and
 * FailureKind name the kind. Standard exceptions are mapped as well: std::bad_alloc reports as
 * EOutOfMemory with a fixed text, and other std::exception types report as Exception with their
 * what().
 */
#include "base/exception.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>
#include <string>

namespace base {
namespace {

// Chains are built from the inside out: the innermost Wrap is evaluated first and becomes the
// inner of the next one.
std::shared_ptr<const Exception> Wrap(std::string message,
                                      std::shared_ptr<const Exception> inner = nullptr) {
  return std::make_shared<Exception>(std::move(message), std::move(inner));
}

TEST(InnermostMessageTest, TakesTheDeepestFailureThatHasText) {
  const struct {
    const char* name;
    std::shared_ptr<const Exception> failure;
    const char* expected;
  } cases[] = {
      {"alone", Wrap("outer"), "outer"},
      {"one level", Wrap("outer", Wrap("inner")), "inner"},
      {"three levels", Wrap("outer", Wrap("middle", Wrap("deepest"))), "deepest"},
      // An innermost failure without text gives way to the outer one, not to the middle.
      {"empty innermost", Wrap("outer", Wrap("middle", Wrap(""))), "outer"},
      {"all empty", Wrap("", Wrap("")), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InnermostMessage(*c.failure), c.expected);
  }
}

TEST(ExceptionTest, KindsKeepTheirMessageAndName) {
  const EFOpenError open("Cannot open file \"x\". No such file or directory");
  EXPECT_STREQ(open.what(), "Cannot open file \"x\". No such file or directory");
  EXPECT_EQ(open.ClassName(), "EFOpenError");
  EXPECT_EQ(EAbort("quiet").ClassName(), "EAbort");
  EXPECT_EQ(EOutOfMemory("out").ClassName(), "EOutOfMemory");
  EXPECT_EQ(EReadError("short").ClassName(), "EReadError");
  // Calling ClassName through a base reference shows that it follows the object's dynamic type.
  const Exception& as_root = open;
  EXPECT_EQ(as_root.ClassName(), "EFOpenError");
}

TEST(FailureMessageTest, ShowsTheInnermostNonEmptyMessage) {
  const auto inner = std::make_shared<EFOpenError>("inner");
  const auto middle = std::make_shared<Exception>("middle", inner);
  EXPECT_EQ(FailureMessage(Exception("outer", middle)), "inner");
  const auto empty_inner = std::make_shared<Exception>("");
  EXPECT_EQ(FailureMessage(Exception("outer", empty_inner)), "outer");
  EXPECT_EQ(FailureMessage(Exception("alone")), "alone");
  EXPECT_EQ(FailureMessage(std::runtime_error("plain")), "plain");
  // bad_alloc's own what() text varies by library, so a fixed message is expected instead.
  EXPECT_EQ(FailureMessage(std::bad_alloc()), "Out of memory");
}

TEST(FailureKindTest, NamesOurKindsAndTheStandardOnes) {
  EXPECT_EQ(FailureKind(EFOpenError("x")), "EFOpenError");
  EXPECT_EQ(FailureKind(std::bad_alloc()), "EOutOfMemory");
  // Standard exceptions other than bad_alloc fall back to the root kind's name.
  EXPECT_EQ(FailureKind(std::runtime_error("x")), "Exception");
}

}  // namespace
}  // namespace base
