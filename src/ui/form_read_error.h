#pragma once

#include <string>

#include "base/exception.h"

namespace ui {

// A stored form description that can't be read or built: a syntax fault, or a class,
// property, value, field or handler that isn't known. Carries where in the text it lies
// (1-based line and column, columns counted in characters). To the user it is a read
// error like any other, and is reported under that kind's name.
class EFormReadError : public base::EReadError {
 public:
  EFormReadError(const std::string& what, int line, int column)
      : EReadError(what + " (line " + std::to_string(line) + ", column " + std::to_string(column) +
                   ")"),
        line_(line),
        column_(column) {}

  int Line() const { return line_; }
  int Column() const { return column_; }

 private:
  int line_;
  int column_;
};

}  // namespace ui
