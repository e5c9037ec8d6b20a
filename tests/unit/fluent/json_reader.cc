/*
 * Turns JSON text into a tree of JsonValue nodes by recursive descent. parse_json() creates a
 * parser for one call, and document() accepts a value only if nothing but white space follows it.
 * The parsing methods share pos_, the offset of the next unread byte, and move it past what they
 * consume. A failure is an empty optional that callers pass up, so a partial tree never gets out.
 * On the finished tree, lookups by key fall back to a null value instead of failing.
 */
#include "tests/unit/fluent/json_reader.h"

#include <cstdlib>

namespace orvek::testing {
namespace {

class JsonParser {
 public:
  explicit JsonParser(std::string_view text) : text_(text) {}

  std::optional<JsonValue> document() {
    std::optional<JsonValue> value = parse_value();
    skip_space();
    // Leftover text fails the whole document, so `1 2` gives nothing. If parse_value() failed, the
    // result is empty whichever return is reached.
    if (pos_ != text_.size()) return std::nullopt;
    return value;
  }

 private:
  void skip_space() {
    while (pos_ < text_.size() &&
           std::string_view(" \t\r\n").find(text_[pos_]) != std::string_view::npos)
      ++pos_;
  }

  // White space is skipped even when `c` is not found, so after a false result pos_ already stands
  // on the next significant byte or at the end.
  bool take(char c) {
    skip_space();
    if (pos_ >= text_.size() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }

  // Unlike take(), this skips no white space, because parse_string() also uses it inside strings.
  // Near the end of the text substr() returns a shorter piece, which compares unequal.
  bool take_word(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  std::optional<JsonValue> parse_value() {
    skip_space();
    if (pos_ >= text_.size()) return std::nullopt;
    const char c = text_[pos_];
    if (c == '{') return parse_object();
    if (c == '[') return parse_array();
    if (c == '"') {
      std::optional<std::string> s = parse_string();
      if (!s) return std::nullopt;
      return JsonValue{std::move(*s)};
    }
    if (take_word("null")) return JsonValue{nullptr};
    if (take_word("true")) return JsonValue{true};
    if (take_word("false")) return JsonValue{false};
    // First gathers the characters that can occur in a number, then lets strtod() judge them.
    // `1-2` is gathered whole, but strtod() stops after the 1, so the end pointer does not match
    // and the value is refused.
    const std::size_t start = pos_;
    while (pos_ < text_.size() &&
           std::string_view("+-.0123456789eE").find(text_[pos_]) != std::string_view::npos) {
      ++pos_;
    }
    if (pos_ == start) return std::nullopt;
    // strtod() needs a terminating zero, which a string_view does not promise, hence the copy.
    const std::string number(text_.substr(start, pos_ - start));
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    if (end != number.c_str() + number.size()) return std::nullopt;
    return JsonValue{value};
  }

  std::optional<JsonValue> parse_array() {
    ++pos_;
    auto array = std::make_shared<JsonArray>();
    if (take(']')) return JsonValue{array};
    // A comma must be followed by another value, so `[1,]` fails: parse_value() finds no value at
    // the bracket.
    do {
      std::optional<JsonValue> item = parse_value();
      if (!item) return std::nullopt;
      array->push_back(std::move(*item));
    } while (take(','));
    if (!take(']')) return std::nullopt;
    return JsonValue{array};
  }

  std::optional<JsonValue> parse_object() {
    ++pos_;
    auto object = std::make_shared<JsonObject>();
    if (take('}')) return JsonValue{object};
    do {
      // parse_string() expects the quote exactly at pos_, so the space before a key has to be
      // skipped here.
      skip_space();
      std::optional<std::string> key = parse_string();
      if (!key || !take(':')) return std::nullopt;
      std::optional<JsonValue> item = parse_value();
      if (!item) return std::nullopt;
      // When a key is repeated, the last value wins.
      object->insert_or_assign(std::move(*key), std::move(*item));
    } while (take(','));
    if (!take('}')) return std::nullopt;
    return JsonValue{object};
  }

  std::optional<unsigned> parse_hex4() {
    // Checking for all four digits up front lets the loop index without further tests.
    if (pos_ + 4 > text_.size()) return std::nullopt;
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      value <<= 4;
      if (c >= '0' && c <= '9')
        value |= c - '0';
      else if (c >= 'a' && c <= 'f')
        value |= c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        value |= c - 'A' + 10;
      else
        return std::nullopt;
    }
    return value;
  }

  // Picks the shortest UTF-8 form for the code. 0xE9 takes two bytes: 0xC0 | 3 is C3 and 0x80 |
  // 0x29 is A9. 0x1F602 takes four: F0 9F 98 82.
  static void append_utf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (code >> 6)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (code >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (code >> 18)));
      out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }

  std::optional<std::string> parse_string() {
    if (pos_ >= text_.size() || text_[pos_] != '"') return std::nullopt;
    ++pos_;
    std::string out;
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '"') return out;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (pos_ >= text_.size()) return std::nullopt;
      const char escaped = text_[pos_++];
      if (escaped == 'u') {
        std::optional<unsigned> code = parse_hex4();
        if (!code) return std::nullopt;
        // A surrogate pair stands for one character beyond the basic plane.
        if (*code >= 0xD800 && *code < 0xDC00 && take_word("\\u")) {
          // Example: D83D followed by DE02 gives 0x10000 + (0x3D << 10) + 0x202 = 0x1F602.
          std::optional<unsigned> low = parse_hex4();
          if (!low) return std::nullopt;
          *code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
        }
        append_utf8(out, *code);
        continue;
      }
      constexpr std::string_view kEscapes = "n\nr\rt\tb\bf\f";  // letter, character
      // Letters sit at even positions with their character right after: `t` is found at 4 and
      // yields the tab at 5. The parity test rejects a match on one of the control characters
      // themselves. Anything not in the table, such as a quote, backslash or slash, stands for
      // itself.
      const std::size_t letter = kEscapes.find(escaped);
      out.push_back(letter != std::string_view::npos && letter % 2 == 0 ? kEscapes[letter + 1]
                                                                        : escaped);
    }
    // The text ended before the closing quote.
    return std::nullopt;
  }

  // Only a view, so the text must outlive the parser. The resulting tree holds its own strings and
  // does not depend on it.
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

const JsonValue& JsonValue::operator[](std::string_view key) const {
  // The null value is static because a reference to it is returned. Indexing something that is not
  // an object gives it too, so a chain such as `a["x"]["y"]` is well defined even when `x` is
  // absent.
  static const JsonValue kNull{nullptr};
  const auto* object = std::get_if<std::shared_ptr<JsonObject>>(&value);
  if (object == nullptr) return kNull;
  const auto found = (*object)->find(key);
  return found == (*object)->end() ? kNull : found->second;
}

std::optional<JsonValue> parse_json(std::string_view text) {
  return JsonParser(text).document();
}

}  // namespace orvek::testing
