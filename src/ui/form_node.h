#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ui {

// Where a piece of a description starts: 1-based line and column (in characters).
struct TextPosition {
  int line = 1;
  int column = 1;
};

// One property value of a stored description, as written.
struct FormValue {
  enum class Kind : std::uint8_t {
    kInteger,     // 12, -11, $1F
    kFloat,       // 1.5
    kString,      // 'Form2', 'it''s', #13#10, 'a' + 'b'
    kIdentifier,  // clBtnFace, True, BitBtn1Click
    kSet,         // [fsBold, fsItalic]
    kBinary,      // {0954506E67...}
    kList,        // (1 2 'three')
  };
  Kind kind = Kind::kInteger;
  TextPosition position;
  std::int64_t integer = 0;
  double floating = 0;
  std::string text;                   // a string's UTF-8 text, or an identifier
  std::vector<std::string> elements;  // a set's members
  std::vector<std::uint8_t> bytes;    // a binary block
  std::vector<FormValue> items;       // a list's values
};

// `Name = value`; dotted names (`Font.Height`) are kept whole.
struct FormProperty {
  std::string name;
  TextPosition position;
  FormValue value;
};

// `object Name: TClass` ... `end`, with its properties and the objects it holds, in order.
struct FormObject {
  std::string name;
  std::string class_name;
  TextPosition position;      // of the keyword `object`
  TextPosition end_position;  // of its `end`
  std::vector<FormProperty> properties;
  std::vector<FormObject> children;
};

}  // namespace ui
