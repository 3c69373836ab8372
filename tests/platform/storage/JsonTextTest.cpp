// Parsing imported JSON: one document and nothing after it but spaces, objects kept in their
// order with a repeated key's last value, and every parser error a message.

#include <gtest/gtest.h>

#include <string>

#include "platform/storage/JsonText.h"

namespace tumbo {
namespace {

TEST(JsonText, OnlySpacesMayFollowTheDocument) {
  using namespace std::string_literals;
  const struct {
    const char* name;
    std::string text;
    const char* mentions;
  } refused[] = {
      {"a NUL, then garbage", "{\"rules\": []}\0{{{"s, "byte 14 is a NUL byte"},
      {"a NUL alone", "{\"rules\": []}\0"s, "byte 14 is a NUL byte"},
      {"a NUL in the middle", "{\"rules\": \0[]}"s, "byte 11 is a NUL byte"},
      {"a second document", "{} {}", "parse error"},
      {"a word", "{}\nx", "parse error"},
      {"nothing at all", "", "parse error"},
      {"a number too large", "[1e400]", "number overflow"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    auto parsed = ParseJson(c.text, "in.json");
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.Error().rfind("in.json is not valid JSON: ", 0), 0u) << parsed.Error();
    EXPECT_NE(parsed.Error().find(c.mentions), std::string::npos) << parsed.Error();
  }
  auto spaced = ParseJson(" \t{\"a\": \"\\u0000\"}\r\n\n ", "in.json");
  ASSERT_TRUE(spaced) << spaced.Error();
  EXPECT_EQ((*spaced)["a"].get<std::string>(), std::string(1, '\0')) << "an escaped NUL is text";
}

TEST(JsonText, ObjectsKeepTheirOrderAndARepeatedKeysLastValue) {
  auto parsed = ParseJson(R"({"z": 1, "a": [true, null, {"k": "v"}], "m": 2.5, "z": 3, "u": 18446744073709551615})", "x");
  ASSERT_TRUE(parsed) << parsed.Error();
  EXPECT_EQ(parsed->dump(), R"({"z":3,"a":[true,null,{"k":"v"}],"m":2.5,"u":18446744073709551615})");
  EXPECT_EQ(ParseJson("[]", "x")->dump(), "[]");
  EXPECT_EQ(ParseJson("\"only\"", "x")->dump(), "\"only\"");
  EXPECT_EQ(ParseJson("{\"a\": {}, \"b\": {\"a\": 1}}", "x")->dump(), R"({"a":{},"b":{"a":1}})");
  EXPECT_EQ(ParseJson(R"({"a": 1, "b": 2, "a": 3, "a": 4, "b": 5})", "x")->dump(), R"({"a":4,"b":5})");

  // Many keys, each given three times: every one keeps its first place and its last value.
  std::string text = "{";
  for (int round = 0; round < 3; ++round)
    for (int k = 0; k < 2000; ++k) text += (text.size() > 1 ? ", \"k" : "\"k") + std::to_string(k) + "\": " + std::to_string(round);
  auto many = ParseJson(text + "}", "x");
  ASSERT_TRUE(many) << many.Error();
  ASSERT_EQ(many->size(), 2000u);
  int k = 0;
  for (const auto& [key, value] : many->items()) {
    EXPECT_EQ(key, "k" + std::to_string(k++));
    EXPECT_EQ(value, 2);
  }
}

}  // namespace
}  // namespace tumbo
