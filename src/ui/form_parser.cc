/*
 * Parses a form description into a tree of FormObject by recursive descent. Parse is the entry
 * point: ParseObject recurses into child objects, and ParseValue picks a value's reader from its
 * first character. pos_, line_ and column_ move together through Advance, so Here() always gives
 * the line and column of the next unread character; columns count code points. Every error throws
 * EFormReadError through Fail. depth_ is shared by nested objects and nested lists, which together
 * may not exceed kMaxDepth.
 */
#include "ui/form_parser.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "base/ascii.h"
#include "base/utf8.h"
#include "ui/form_read_error.h"
#include "ui/number_rule.h"

namespace ui {
namespace {

// Nesting deeper than this is no real description; the limit keeps a hostile text from
// exhausting the stack.
constexpr int kMaxDepth = 64;

bool IsIdentifierStart(char c) { return base::IsAsciiLetter(c) || c == '_'; }
bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Returns '\0' past the end, so lookahead never reads beyond the text.
char FormParser::Peek(std::size_t ahead) const {
  return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
}

void FormParser::Advance() {
  if (AtEnd()) return;
  // Apart from the byte order mark skip and the undone lookahead in ParseString, this is the only
  // place pos_ moves. Keeping that rule keeps the reported lines and columns correct.
  const char c = text_[pos_++];
  if (c == '\n') {
    ++line_;
    column_ = 1;
  } else if (!base::IsUtf8ContinuationByte(c)) {
    // Continuation bytes of a UTF-8 sequence belong to the character already counted.
    ++column_;
  }
}

void FormParser::SkipBlanks() {
  while (!AtEnd()) {
    const char c = Peek();
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      Advance();
    } else {
      break;
    }
  }
}

// Never returns.
void FormParser::Fail(const std::string& what, TextPosition at) const {
  throw EFormReadError(what, at.line, at.column);
}

void FormParser::FailUnexpected(const std::string& expected) const {
  if (AtEnd()) Fail(expected + " expected, but the text ends", Here());
  const unsigned char c = static_cast<unsigned char>(Peek());
  std::string found;
  // Printable ASCII is quoted as is. A space, tab or other control byte is shown by number, for
  // example a tab as "character code 9".
  if (c >= 0x21 && c < 0x7F) {
    found = std::string("\"") + static_cast<char>(c) + "\"";
  } else if (c >= 0x80) {
    // Show the whole character the user sees.
    std::size_t end = pos_ + 1;
    while (end < text_.size() && end - pos_ < 4 && base::IsUtf8ContinuationByte(text_[end])) ++end;
    found = "\"" + std::string(text_.substr(pos_, end - pos_)) + "\"";
  } else {
    found = "character code " + std::to_string(c);
  }
  Fail(expected + " expected, but found " + found, Here());
}

bool FormParser::AtIdentifier() const { return !AtEnd() && IsIdentifierStart(Peek()); }

std::string FormParser::ReadIdentifier() {
  if (!AtIdentifier()) FailUnexpected("A name");
  const std::size_t start = pos_;
  while (!AtEnd() && IsIdentifierChar(Peek())) Advance();
  return std::string(text_.substr(start, pos_ - start));
}

std::string FormParser::ReadDottedIdentifier() {
  std::string name = ReadIdentifier();
  // A dot joins the name only when an identifier starts right after it, so "Font.Height" is one
  // name and the dot in "A." is left unread.
  while (Peek() == '.' && IsIdentifierStart(Peek(1))) {
    Advance();
    name += '.';
    name += ReadIdentifier();
  }
  return name;
}

void FormParser::Expect(char symbol, const char* what) {
  SkipBlanks();
  if (Peek() != symbol || AtEnd()) FailUnexpected(what);
  Advance();
}

FormObject FormParser::Parse() {
  // A byte order mark may lead a text saved by an editor.
  if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
  SkipBlanks();
  FormObject root = ParseObject();
  SkipBlanks();
  // The text must hold exactly one object, followed only by blanks.
  if (!AtEnd()) FailUnexpected("The end of the description");
  return root;
}

FormObject FormParser::ParseObject() {
  FormObject object;
  SkipBlanks();
  object.position = Here();
  if (!AtIdentifier()) FailUnexpected("\"object\"");
  const std::string keyword = ReadIdentifier();
  // Keywords are compared ignoring ASCII case.
  if (base::EqualsIgnoringAsciiCase(keyword, "inherited") ||
      base::EqualsIgnoringAsciiCase(keyword, "inline")) {
    Fail("Inherited and inline objects are not supported", object.position);
  }
  if (!base::EqualsIgnoringAsciiCase(keyword, "object")) {
    Fail("\"object\" expected, but found \"" + keyword + "\"", object.position);
  }
  // Counted only after the keyword is accepted, so the message points at this object's own
  // "object" keyword.
  if (++depth_ > kMaxDepth) Fail("Objects are nested too deeply", object.position);
  SkipBlanks();
  object.name = ReadIdentifier();
  Expect(':', "\":\" and a class name");
  SkipBlanks();
  object.class_name = ReadIdentifier();

  for (;;) {
    SkipBlanks();
    if (AtEnd()) {
      Fail("\"end\" of " + object.name + " (line " + std::to_string(object.position.line) +
               ") expected, but the text ends",
           Here());
    }
    if (!AtIdentifier()) FailUnexpected("A property, an object or \"end\"");
    // Look at the word without consuming it: it may start a property name.
    std::size_t end = pos_;
    while (end < text_.size() && IsIdentifierChar(text_[end])) ++end;
    const std::string_view word = text_.substr(pos_, end - pos_);
    if (base::EqualsIgnoringAsciiCase(word, "end")) {
      object.end_position = Here();
      ReadIdentifier();
      break;
    }
    if (base::EqualsIgnoringAsciiCase(word, "object") ||
        base::EqualsIgnoringAsciiCase(word, "inherited") ||
        base::EqualsIgnoringAsciiCase(word, "inline")) {
      object.children.push_back(ParseObject());
    } else {
      // Once a child object has been read, any further property is an error.
      if (!object.children.empty()) {
        Fail("Properties must come before the objects that " + object.name + " holds", Here());
      }
      object.properties.push_back(ParseProperty());
    }
  }
  --depth_;
  return object;
}

FormProperty FormParser::ParseProperty() {
  FormProperty property;
  property.position = Here();
  property.name = ReadDottedIdentifier();
  Expect('=', "\"=\"");
  property.value = ParseValue();
  return property;
}

FormValue FormParser::ParseValue() {
  SkipBlanks();
  FormValue value;
  value.position = Here();
  const char c = Peek();
  if (AtEnd()) FailUnexpected("A value");
  // A sign counts as a number only when a digit or "$" follows, so "-x" falls through to the final
  // error.
  if (IsDigit(c) || c == '$' || ((c == '-' || c == '+') && (IsDigit(Peek(1)) || Peek(1) == '$'))) {
    ParseNumber(value);
  } else if (c == '\'' || c == '#') {
    ParseString(value);
  } else if (IsIdentifierStart(c)) {
    value.kind = FormValue::Kind::kIdentifier;
    value.text = ReadDottedIdentifier();
  } else if (c == '[') {
    ParseSet(value);
  } else if (c == '{') {
    ParseBinary(value);
  } else if (c == '(') {
    ParseList(value);
  } else if (c == '<') {
    // Values that start with "<" are rejected here.
    Fail("Collections are not supported", value.position);
  } else {
    FailUnexpected("A value");
  }
  return value;
}

void FormParser::ParseNumber(FormValue& value) {
  bool negative = false;
  if (Peek() == '-' || Peek() == '+') {
    negative = Peek() == '-';
    Advance();
  }
  // Magnitudes up to 2^63 are read so that the most negative 64-bit number fits.
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;
  std::uint64_t magnitude = 0;
  const auto too_large = [&] { Fail("The number is too large", value.position); };
  if (Peek() == '$') {
    Advance();
    if (HexDigitValue(Peek()) < 0 || AtEnd()) FailUnexpected("A hexadecimal digit");
    while (!AtEnd() && HexDigitValue(Peek()) >= 0) {
      // The test runs before the multiply, keeping magnitude at or below 2^63 without overflow.
      // The same bound applies to the decimal loop at 863.
      if (magnitude > (kLimit - HexDigitValue(Peek())) / 16) too_large();
      magnitude = magnitude * 16 + HexDigitValue(Peek());
      Advance();
    }
  } else {
    const std::size_t start = pos_;
    while (!AtEnd() && IsDigit(Peek())) {
      const int digit = Peek() - '0';
      if (magnitude > (kLimit - digit) / 10) too_large();
      magnitude = magnitude * 10 + digit;
      Advance();
    }
    // A fraction needs a digit after the dot, and an exponent is read only after a fraction. "1e5"
    // therefore reads 1, then fails at "e" on 883. The integer part is still bounded, so
    // "10000000000000000000.5" fails as too large.
    if (Peek() == '.' && IsDigit(Peek(1))) {
      Advance();
      while (!AtEnd() && IsDigit(Peek())) Advance();
      if ((Peek() == 'e' || Peek() == 'E') &&
          (IsDigit(Peek(1)) || ((Peek(1) == '-' || Peek(1) == '+') && IsDigit(Peek(2))))) {
        Advance();
        if (Peek() == '-' || Peek() == '+') Advance();
        while (!AtEnd() && IsDigit(Peek())) Advance();
      }
      value.kind = FormValue::Kind::kFloat;
      // The digits are converted without the sign, which is applied afterwards.
      value.floating = std::stod(std::string(text_.substr(start, pos_ - start)));
      if (negative) value.floating = -value.floating;
      return;
    }
  }
  // Exactly 2^63 is accepted only with a minus sign, giving the smallest 64-bit value.
  if (!negative && magnitude == kLimit) too_large();
  // Rejects numbers that run straight into a name, such as "12px".
  if (AtIdentifier()) FailUnexpected("A blank or a line break after the number");
  value.kind = FormValue::Kind::kInteger;
  value.integer =
      negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

void FormParser::ParseString(FormValue& value) {
  // Pieces are gathered as UTF-16 units because "#" codes name UTF-16 units. The result is
  // converted to UTF-8 only once, at the end.
  std::u16string units;
  ParseStringPiece(units);
  for (;;) {
    // A "+" joins the next piece, which may stand on a later line.
    const std::size_t saved_pos = pos_;
    const int saved_line = line_;
    const int saved_column = column_;
    SkipBlanks();
    if (Peek() != '+' || AtEnd()) {
      // Without a "+", the lookahead is undone entirely: pos_, line_ and column_ together, since
      // they must stay in step.
      pos_ = saved_pos;
      line_ = saved_line;
      column_ = saved_column;
      break;
    }
    Advance();
    SkipBlanks();
    if (Peek() != '\'' && Peek() != '#') FailUnexpected("A string after \"+\"");
    ParseStringPiece(units);
  }
  value.kind = FormValue::Kind::kString;
  value.text = base::Utf16ToUtf8(units);
}

// One run of quoted parts and character codes written without blanks between them.
void FormParser::ParseStringPiece(std::u16string& units) {
  // Adjacent parts join into one piece, so 'it''s'#13#10 gives "it's" followed by CR LF.
  while (!AtEnd() && (Peek() == '\'' || Peek() == '#')) {
    const TextPosition start = Here();
    if (Peek() == '\'') {
      Advance();
      for (;;) {
        // A quoted part may not cross a line break. The error points at its opening quote.
        if (AtEnd() || Peek() == '\n' || Peek() == '\r') Fail("The string is not closed", start);
        if (Peek() == '\'') {
          // A doubled quote stands for one quote and does not close the string.
          if (Peek(1) != '\'') {
            Advance();
            break;
          }
          Advance();
          Advance();
          units.push_back(u'\'');
          continue;
        }
        // Copy one UTF-8 character as UTF-16 units.
        const TextPosition at = Here();
        std::size_t end = pos_;
        const std::optional<char32_t> code = base::TryDecodeUtf8(text_, end);
        if (!code) Fail("The text is not valid UTF-8", at);
        while (pos_ < end) Advance();
        base::AppendUtf16(*code, units);
      }
    } else {
      Advance();
      std::uint32_t code = 0;
      if (Peek() == '$') {
        Advance();
        if (AtEnd() || HexDigitValue(Peek()) < 0) FailUnexpected("A hexadecimal character code");
        while (!AtEnd() && HexDigitValue(Peek()) >= 0) {
          code = code * 16 + HexDigitValue(Peek());
          // Checking after every digit keeps code small, so #65535 is accepted and #65536 fails at
          // the "#" instead of overflowing.
          if (code > 0xFFFF) Fail("A character code must be below 65536", start);
          Advance();
        }
      } else {
        if (AtEnd() || !IsDigit(Peek())) FailUnexpected("A character code");
        while (!AtEnd() && IsDigit(Peek())) {
          code = code * 10 + (Peek() - '0');
          if (code > 0xFFFF) Fail("A character code must be below 65536", start);
          Advance();
        }
      }
      units.push_back(static_cast<char16_t>(code));
    }
  }
}

void FormParser::ParseSet(FormValue& value) {
  value.kind = FormValue::Kind::kSet;
  Advance();  // [
  SkipBlanks();
  // "[]" is an empty set.
  if (Peek() == ']') {
    Advance();
    return;
  }
  for (;;) {
    SkipBlanks();
    if (AtIdentifier()) {
      value.elements.push_back(ReadIdentifier());
    } else if (IsDigit(Peek())) {
      const std::size_t start = pos_;
      while (!AtEnd() && IsDigit(Peek())) Advance();
      // Numeric members are unsigned digit runs kept as text.
      value.elements.emplace_back(text_.substr(start, pos_ - start));
    } else {
      FailUnexpected("A member of the set");
    }
    SkipBlanks();
    // Only a member may follow a comma, so "[a,]" fails.
    if (Peek() == ',') {
      Advance();
      continue;
    }
    if (Peek() == ']') {
      Advance();
      return;
    }
    FailUnexpected("\",\" or \"]\"");
  }
}

void FormParser::ParseBinary(FormValue& value) {
  value.kind = FormValue::Kind::kBinary;
  Advance();  // {
  for (;;) {
    SkipBlanks();
    if (Peek() == '}' && !AtEnd()) {
      Advance();
      return;
    }
    // Each byte is two hex digits with no blank between them. Blanks may stand between bytes, so
    // "{0A 1F}" gives 10 and 31, while an odd count of digits fails.
    const int high = HexDigitValue(Peek());
    if (AtEnd() || high < 0) FailUnexpected("A hexadecimal digit or \"}\"");
    Advance();
    const int low = HexDigitValue(Peek());
    if (AtEnd() || low < 0) FailUnexpected("The second hexadecimal digit of the byte");
    Advance();
    value.bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
}

void FormParser::ParseList(FormValue& value) {
  value.kind = FormValue::Kind::kList;
  // Lists count toward the same depth limit as objects.
  if (++depth_ > kMaxDepth) Fail("Values are nested too deeply", value.position);
  Advance();  // (
  for (;;) {
    SkipBlanks();
    if (Peek() == ')' && !AtEnd()) {
      Advance();
      break;
    }
    // Items are separated only by blanks, with no commas. A list that is not closed fails in
    // ParseValue at the end of the text.
    value.items.push_back(ParseValue());
  }
  --depth_;
}

}  // namespace ui
