#pragma once

namespace base {

// Unicode's simple lower case of `c`, one character for one, in every script, from the
// case tables that the system maintains (the C library's on POSIX systems, the system's
// own on Windows), so that a name is lowered as the system's own tools lower it. The
// process's locale plays no part and is never touched. Characters without a lower case,
// and values that are no characters, come back as they are; without any Unicode tables
// in the system only the letters A to Z are lowered.
char32_t LowerCodePoint(char32_t c);

}  // namespace base
