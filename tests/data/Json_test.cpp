#include "protocol/Json.h"

#include <gtest/gtest.h>

TEST(Json, ParsingTellsWhereTheValueEndsAndWhyItFailed)
{
    picojson::value value;
    std::size_t end = 99;
    ASSERT_TRUE(tama::parseJson("{\"a\":1}  x", value, &end));
    EXPECT_TRUE(value.is<picojson::object>());
    EXPECT_EQ(end, 7u) << "what follows the value is left to the caller";

    // A number beyond a double is refused like a syntax error (picojson itself throws).
    for (const char* text : {"{\"a\":", "[1e400]", "-1e999", ""}) {
        std::string error;
        end = 99;
        EXPECT_FALSE(tama::parseJson(text, value, &end, &error)) << text;
        EXPECT_TRUE(value.is<picojson::null>()) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(end, 99u) << text;
    }
}
