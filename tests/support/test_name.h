#pragma once

#include <string>
#include <string_view>

// Names for the rows of parameterised tests. CTest names each row by what the row's PrintTo
// prints, so that text must read the same in every terminal, log and test report: a row
// about a tab or an invisible character must not carry that character into its name.
namespace test_name {

// `text` with every byte that could go unseen or garble a name written out: printable ASCII
// stays as it is, but for a backslash, a double quote and '<', which gain a backslash; tab,
// line feed and carriage return become \t, \n and \r; every other character, control or
// beyond ASCII, becomes its code point, such as <U+0008> or <U+FF11>; a byte that is not
// well-formed UTF-8 becomes its value, such as <0xFF>. Different texts give different names.
std::string Escaped(std::string_view text);

// Escaped(text) between double quotes.
std::string Quoted(std::string_view text);

}  // namespace test_name
