// The message set's override reports.
#include <gtest/gtest.h>

#include "platform/fluent/fluent.h"

namespace orvek {
namespace {

MessageBundle en_us() {
  return new_message_bundle({LocaleId{"en", "US"}});
}

std::vector<BundleError> add(MessageBundle& bundle, std::string_view source) {
  const ResourceParseResult parsed = parse_message_resource(std::string(source));
  // A typing slip in a test's source is reported here, apart from the override errors being
  // tested.
  EXPECT_TRUE(parsed.errors.empty()) << source;
  return bundle.add_resource(parsed.resource);
}

TEST(MessageBundle, ReportsIdsDefinedBeforeInAnyResource) {
  MessageBundle bundle = en_us();
  EXPECT_TRUE(add(bundle, "a = A\n-t = T\n# comment\n").empty());
  // Errors follow source order. `b` is new at first and is reported for its second definition in
  // the same resource; `c` is new and absent from the list.
  EXPECT_EQ(add(bundle, "b = B\na = A2\n-t = T2\nb = B2\nc = C\n"),
            (std::vector<BundleError>{{BundleEntryKind::Message, "a"},
                                      {BundleEntryKind::Term, "-t"},
                                      {BundleEntryKind::Message, "b"}}));
  // The first definition stays: a third `a` is reported again.
  EXPECT_EQ(add(bundle, "a = A3\n"), (std::vector<BundleError>{{BundleEntryKind::Message, "a"}}));
}

TEST(MessageBundle, KeepsTermsApartFromMessagesAndFunctionsWithThem) {
  MessageBundle bundle = en_us();
  EXPECT_FALSE(bundle.add_function("NUMBER").has_value());
  // The leading dash keeps the two ids apart, so neither overrides the other.
  EXPECT_TRUE(add(bundle, "brand = B\n-brand = B\n").empty());
  // The reported kind is that of the entry already present: a message that meets a function
  // reports `Function`.
  EXPECT_EQ(add(bundle, "NUMBER = n\n"),
            (std::vector<BundleError>{{BundleEntryKind::Function, "NUMBER"}}));
  // The reverse case: the new function meets the message `brand`, not the term `-brand`.
  EXPECT_EQ(bundle.add_function("brand"), (BundleError{BundleEntryKind::Message, "brand"}));
  EXPECT_EQ(bundle_entry_kind_text(BundleEntryKind::Function), "function");
  EXPECT_EQ(bundle.locales().at(0).region, "US");
}

}  // namespace
}  // namespace orvek
