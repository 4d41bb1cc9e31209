// Table-driven lexer tests: each case is an input and the rows it must lex to.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tarv_parser/lexer/lexer.hpp"

namespace lexer_test {

// One result: kind name, text (empty for kinds without text), byte range.
struct Row {
  std::string kind;
  std::string text;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  bool operator==(const Row&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Row& r) {
  os << r.kind;
  if (!r.text.empty()) {
    os << " \"";
    for (unsigned char c : r.text) {
      if (c < 0x20 || c >= 0x7F) {
        static const char* hex = "0123456789abcdef";
        os << "\\x" << hex[c >> 4] << hex[c & 15];
      } else {
        os << c;
      }
    }
    os << '"';
  }
  return os << ' ' << r.start << ".." << r.end;
}

struct Case {
  std::string input;  // may hold NUL bytes: build it from a std::string_view literal
  std::vector<Row> rows;
};

inline std::vector<Row> lex_rows(std::string_view src) {
  std::string copy(src);  // guarantees the NUL after the text
  tarv_parser::lexer::Lexer lexer(copy);
  tarv_parser::lexer::LexItem item;
  std::vector<Row> rows;
  while (lexer.next(item)) {
    rows.push_back(Row{std::string(item.token.name()), std::string(item.token.text()), item.start, item.end});
  }
  return rows;
}

inline std::string printable(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c < 0x20 || c >= 0x7F) {
      static const char* hex = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

inline void check_cases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(lex_rows(c.input), c.rows) << "input: \"" << printable(c.input) << '"';
  }
}

}  // namespace lexer_test
