// A small JSON reader for the reference syntax trees of the Fluent fixtures.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvek::testing {

struct JsonValue;
using JsonArray = std::vector<JsonValue>;
using JsonObject = std::map<std::string, JsonValue, std::less<>>;

struct JsonValue {
  // null, true or false, a number, a string, an array or an object.
  std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<JsonArray>,
               std::shared_ptr<JsonObject>>
      value;

  [[nodiscard]] bool is_null() const { return std::holds_alternative<std::nullptr_t>(value); }
  [[nodiscard]] const std::string& string() const { return std::get<std::string>(value); }
  [[nodiscard]] const JsonArray& array() const {
    return *std::get<std::shared_ptr<JsonArray>>(value);
  }
  // The member `key` of an object; a null value when it has none.
  [[nodiscard]] const JsonValue& operator[](std::string_view key) const;
};

// The document in `text`, or nothing when it is not well-formed JSON.
[[nodiscard]] std::optional<JsonValue> parse_json(std::string_view text);

}  // namespace orvek::testing
