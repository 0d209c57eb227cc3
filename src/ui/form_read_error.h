#pragma once

#include <string>

#include "base/exception.h"

namespace ui {

// A stored form description that can't be read or built: a syntax fault, or a class,
// property, value, field or handler that isn't known. Carries where in the text it lies
// (1-based line and column, columns counted in characters).
class EFormReadError : public base::Exception {
 public:
  EFormReadError(const std::string& what, int line, int column)
      : Exception(what + " (line " + std::to_string(line) + ", column " + std::to_string(column) +
                  ")"),
        line_(line),
        column_(column) {}

  int Line() const { return line_; }
  int Column() const { return column_; }
  std::string ClassName() const override { return "EReadError"; }

 private:
  int line_;
  int column_;
};

}  // namespace ui
