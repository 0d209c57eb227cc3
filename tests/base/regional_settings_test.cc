#include "base/regional_settings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <initializer_list>
#include <string>

namespace base {
namespace {

// Sets LC_NUMERIC to the first of `names` that the C library knows, for the life of the
// object; nothing when it knows none of them.
class NumericLocale {
 public:
  explicit NumericLocale(std::initializer_list<const char*> names)
      : saved_(std::setlocale(LC_NUMERIC, nullptr)) {
    for (const char* name : names) {
      if (std::setlocale(LC_NUMERIC, name) != nullptr) {
        set_ = true;
        break;
      }
    }
  }
  ~NumericLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
  NumericLocale(const NumericLocale&) = delete;
  NumericLocale& operator=(const NumericLocale&) = delete;
  bool Set() const { return set_; }

 private:
  std::string saved_;
  bool set_ = false;
};

// Locales whose decimal separator is the comma, by the names the C libraries know them.
constexpr std::initializer_list<const char*> kCommaLocales = {
    "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "German_Germany.1252", "de-DE"};

#if !defined(_WIN32)
TEST(UserDecimalSeparatorTest, IsTheFullStopInTheCLocale) {
  // The tests run in the C locale.
  EXPECT_EQ(UserDecimalSeparator(), ".");
}

TEST(UserDecimalSeparatorTest, IsThatOfTheNumericLocale) {
  const NumericLocale comma(kCommaLocales);
  if (!comma.Set()) GTEST_SKIP() << "no locale with a decimal comma is installed";
  EXPECT_EQ(UserDecimalSeparator(), ",");
}
#else
// The user's settings, not the C runtime's locale: the runtime knows only the defaults of
// a locale's name, never the separator that the user chose in the settings.
TEST(UserDecimalSeparatorTest, IsTheUsersSettingWhateverTheCRuntimesLocale) {
  const std::string users = UserDecimalSeparator();
  ASSERT_FALSE(users.empty());
  const NumericLocale comma(kCommaLocales);
  if (!comma.Set()) GTEST_SKIP() << "the C runtime knows no locale with a decimal comma";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  EXPECT_EQ(UserDecimalSeparator(), users);
  const NumericLocale point({"C"});
  EXPECT_EQ(UserDecimalSeparator(), users);
}
#endif

}  // namespace
}  // namespace base
