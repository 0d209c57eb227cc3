#pragma once

#include <string>
#include <string_view>

namespace ui {

// The application's title from the full path of its executable: the file name after the
// last path separator, cut at its first full stop, every character after the first
// lowered ("/usr/bin/DASHBOARD.EXE" gives "Dashboard"). The first character is kept as
// it is, so "dashboard" stays "dashboard". Lower cases are Unicode's simple ones, one
// character for one, in every script; bytes that aren't well-formed UTF-8 are kept as
// they are.
std::string TitleFromExecutablePath(std::string_view path);

}  // namespace ui
