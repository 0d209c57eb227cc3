#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ui/form_node.h"

namespace ui {

// Reads the text form of a stored description into nodes, keeping where each piece
// stands. It checks syntax only; what the names mean is the builder's business.
//
//   object Form2: TForm2
//     Caption = 'Form2'
//     Font.Height = -11
//     object Image1: TImage
//       Picture.Data = {
//         0954506E67496D616765...}
//     end
//   end
//
// Values: integers (decimal, or hexadecimal after "$"), floats, strings in single quotes
// with '' for a quote and #nnn (or #$hh) for a character code, joined with + across
// lines; identifiers (True, clBtnFace, BitBtn1Click), sets [a, b], binary blocks {hex}
// and lists (...). Character codes are UTF-16 units, as the format stores them; a pair
// of surrogates makes one character. Throws EFormReadError at the first fault.
class FormParser {
 public:
  explicit FormParser(std::string_view text) : text_(text) {}

  // The one object that the text holds; only blanks may follow its `end`.
  FormObject Parse();

 private:
  // Sequencing.
  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek(std::size_t ahead = 0) const;
  void Advance();
  void SkipBlanks();
  TextPosition Here() const { return {line_, column_}; }
  [[noreturn]] void Fail(const std::string& what, TextPosition at) const;
  [[noreturn]] void FailUnexpected(const std::string& expected) const;

  // Tokens.
  bool AtIdentifier() const;
  std::string ReadIdentifier();
  std::string ReadDottedIdentifier();
  void Expect(char symbol, const char* what);

  // Grammar.
  FormObject ParseObject();
  FormProperty ParseProperty();
  FormValue ParseValue();
  void ParseNumber(FormValue& value);
  void ParseString(FormValue& value);
  void ParseStringPiece(std::u16string& units);
  void ParseSet(FormValue& value);
  void ParseBinary(FormValue& value);
  void ParseList(FormValue& value);

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  int column_ = 1;
  int depth_ = 0;
};

}  // namespace ui
