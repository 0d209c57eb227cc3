#pragma once

#include <string>

namespace base {

// The decimal separator of the user's regional settings, as UTF-8, read afresh each time;
// "." when the settings name none. On Windows it is the first character of the one the
// user chose in the settings, which may differ from their language's usual one (and from
// what the C runtime says); elsewhere it is that of LC_NUMERIC, which the program adopts
// from the environment at start.
std::string UserDecimalSeparator();

}  // namespace base
