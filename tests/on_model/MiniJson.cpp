/*
 * Turns JSON text into a tree of Value nodes by recursive descent and lets callers walk that tree
 * without checking each step. Parse hands the text to a Parser, whose cursor moves forward through
 * ParseValue and ParseString, with nested arrays and objects recursing into ParseValue. Fail
 * throws with the cursor position, so a rejected text yields no partial tree. Lookups that miss
 * share one null Value, so a chain of indexes ends in null rather than in an error.
 */
#include "MiniJson.h"

#include <cstdlib>
#include <stdexcept>

namespace minijson {

namespace {

// Being static, the value outlives the call, so both operator[] overloads can return a reference
// to it.
const Value& NullValue() {
  static const Value v;
  return v;
}

// Serves a single text: p_ is never reset, so each parse needs a new Parser.
class Parser {
 public:
  explicit Parser(const std::string& s) : s_(s) {}

  Value ParseAll() {
    Value v = ParseValue();
    SkipSpace();
    // Only white space may follow the value: "1 2" fails here at offset 2 instead of returning 1.
    if (p_ != s_.size()) Fail("trailing characters");
    return v;
  }

 private:
  [[noreturn]] void Fail(const char* what) const {
    throw std::runtime_error(std::string("JSON: ") + what + " at " + std::to_string(p_));
  }
  void SkipSpace() {
    while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\n' || s_[p_] == '\r' || s_[p_] == '\t')) ++p_;
  }
  // Moves past c only on a match, so after false the caller can test for another character at the
  // same place.
  bool Eat(char c) {
    SkipSpace();
    if (p_ < s_.size() && s_[p_] == c) {
      ++p_;
      return true;
    }
    return false;
  }
  void Expect(char c) {
    if (!Eat(c)) Fail("unexpected character");
  }

  Value ParseValue() {
    SkipSpace();
    if (p_ >= s_.size()) Fail("unexpected end");
    Value v;
    const char c = s_[p_];
    if (c == '{') {
      ++p_;
      v.kind = Value::kObject;
      // Tested before the loop, because the loop requires a key after the brace and after each
      // comma; {"a":1,} thus fails with "string expected".
      if (Eat('}')) return v;
      do {
        SkipSpace();
        std::string key = ParseString();
        Expect(':');
        // A repeated key overwrites the earlier value, so the last one wins.
        v.obj[key] = ParseValue();
      } while (Eat(','));
      Expect('}');
    } else if (c == '[') {
      ++p_;
      v.kind = Value::kArray;
      if (Eat(']')) return v;
      do v.arr.push_back(ParseValue());
      while (Eat(','));
      Expect(']');
    } else if (c == '"') {
      v.kind = Value::kString;
      v.str = ParseString();
    } else if (s_.compare(p_, 4, "true") == 0) {
      p_ += 4;
      v.kind = Value::kBool;
      v.b = true;
    } else if (s_.compare(p_, 5, "false") == 0) {
      p_ += 5;
      v.kind = Value::kBool;
    } else if (s_.compare(p_, 4, "null") == 0) {
      p_ += 4;
    } else {
      const char* begin = s_.c_str() + p_;
      char* end = nullptr;
      v.num = std::strtod(begin, &end);
      // strtod leaves end at begin when it finds no number, which also catches stray characters.
      if (end == begin) Fail("bad value");
      v.kind = Value::kNumber;
      p_ += static_cast<std::size_t>(end - begin);
    }
    return v;
  }

  std::string ParseString() {
    if (p_ >= s_.size() || s_[p_] != '"') Fail("string expected");
    ++p_;
    std::string out;
    while (p_ < s_.size() && s_[p_] != '"') {
      char c = s_[p_++];
      if (c != '\\') {
        out += c;
        continue;
      }
      if (p_ >= s_.size()) Fail("bad escape");
      c = s_[p_++];
      switch (c) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
          if (p_ + 4 > s_.size()) Fail("bad escape");
          unsigned cp = static_cast<unsigned>(std::stoul(s_.substr(p_, 4), nullptr, 16));
          p_ += 4;
          if (cp >= 0xD800 && cp < 0xDC00 && p_ + 6 <= s_.size() && s_[p_] == '\\' && s_[p_ + 1] == 'u') {
            unsigned lo = static_cast<unsigned>(std::stoul(s_.substr(p_ + 2, 4), nullptr, 16));
            p_ += 6;
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          }
          // UTF-8
          if (cp < 0x80) {
            out += static_cast<char>(cp);
          } else if (cp < 0x800) {
            // Two-byte form: 0xE9 becomes C3 A9.
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
          } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
          } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
          }
          break;
        }
        default: out += c; break;
      }
    }
    if (p_ >= s_.size()) Fail("unterminated string");
    ++p_;
    return out;
  }

  // Held by reference, so the text must outlive the parser.
  const std::string& s_;
  std::size_t p_ = 0;
};

}  // namespace

const Value& Value::operator[](const std::string& key) const {
  if (kind != kObject) return NullValue();
  auto it = obj.find(key);
  return it == obj.end() ? NullValue() : it->second;
}

const Value& Value::operator[](std::size_t i) const {
  if (kind != kArray || i >= arr.size()) return NullValue();
  return arr[i];
}

Value Parse(const std::string& text) { return Parser(text).ParseAll(); }

}  // namespace minijson
