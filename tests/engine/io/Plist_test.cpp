/*
 * Checks that property lists in XML and binary form turn into the same Variant trees, and that
 * damaged input is refused. Fixture files are read through the shared FileUtils, while hand-made
 * bytes go straight to parsePlist. The comparison helper walks both trees together and demands
 * equal kinds as well as equal values, and a scoped log capture shows whether a read was silent or
 * reported something.
 */
#include "engine/io/Plist.h"

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using engine::Variant;
using engine::VariantList;
using engine::VariantMap;

namespace {

const std::string kFixtures = std::string(NYAMORI_TEST_DATA_DIR) + "/plist/";

class LogCapture {
public:
    // The sink is installed while m_previous is being initialised, which is after lines because
    // lines is declared first. It captures this, so a capture must stay where it was made, and
    // nested ones must end in reverse order.
    LogCapture() : m_previous(engine::setLogSink([this](const std::string& line) { lines.push_back(line); })) {}
    ~LogCapture() { engine::setLogSink(m_previous); }
    std::vector<std::string> lines;

private:
    engine::LogSink m_previous;
};

// The records make_fixtures.py writes.
VariantList expectedItems()
{
    // The records mix kinds on purpose: an id of 9000000000 does not fit in 32 bits, lists are
    // empty or nested, and one map has a key that the others lack.
    return VariantList{
        VariantMap{
            {"id", 1},
            {"name", "にぼし"},
            {"price", 120},
            {"rate", 0.75},
            {"limited", false},
            {"tags", VariantList{"food", "fish"}},
        },
        VariantMap{
            {"id", 2},
            {"name", "高級かつおぶし"},
            {"price", -40},
            {"rate", 1.5e-3},
            {"limited", true},
            {"tags", VariantList{}},
            {"effect", VariantMap{{"kind", "lure"}, {"power", 3}, {"bonus", VariantList{1, 2.5, "三"}}}},
        },
        VariantMap{
            {"id", 9000000000LL},
            {"name", ""},
            {"price", 0},
            {"rate", -2.0},
            {"limited", false},
            {"tags", VariantList{VariantMap{{"nested", VariantList{VariantList{true}}}}}},
        },
    };
}

// Equal values and equal kinds all the way down (an integer must not come back as a real).
void expectSame(const Variant& actual, const Variant& expected, const std::string& where)
{
    // The path grows with each level, so a failure deep inside is reported as, say,
    // items.xml.plist[1].effect.bonus[2].
    SCOPED_TRACE(where);
    ASSERT_EQ(actual.getType(), expected.getType());
    switch (expected.getType()) {
    case Variant::Type::List:
        // The sizes must match before the loop, since it indexes actual by the positions of
        // expected.
        ASSERT_EQ(actual.asList().size(), expected.asList().size());
        for (std::size_t i = 0; i < expected.asList().size(); ++i)
            expectSame(actual.asList()[i], expected.asList()[i], where + "[" + std::to_string(i) + "]");
        break;
    case Variant::Type::Map:
        // Equal sizes rule out extra keys, which the loop would miss because it visits only the
        // expected ones.
        ASSERT_EQ(actual.asMap().size(), expected.asMap().size());
        for (const auto& [key, value] : expected.asMap())
            expectSame(engine::lookup(actual.asMap(), key), value, where + "." + key);
        break;
    default:
        EXPECT_EQ(actual, expected);
    }
}

TEST(Plist, XmlAndBinaryFixturesReadToTheSameValues)
{
    for (const char* name : {"items.xml.plist", "items.bin.plist"}) {
        LogCapture log;
        const VariantList items = engine::FileUtils::getInstance().getValueListFromFile(kFixtures + name);
        expectSame(Variant(items), Variant(expectedItems()), name);
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    }
}

TEST(Plist, DatesBecomeUtcTextAndDataIsLeftOutWithALogLine)
{
    for (const char* name : {"extras.xml.plist", "extras.bin.plist"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        const VariantMap extras = engine::FileUtils::getInstance().getValueMapFromFile(kFixtures + name);
        EXPECT_EQ(extras, (VariantMap{{"opened", "2024-12-23T04:05:06Z"}, {"title", "ねこ"}}));
        EXPECT_EQ(log.lines.size(), 1u);
    }
}

TEST(Plist, TheWrongRootKindGivesAnEmptyResultWithALogLine)
{
    auto& files = engine::FileUtils::getInstance();
    LogCapture log;
    EXPECT_TRUE(files.getValueMapFromFile(kFixtures + "items.xml.plist").empty());
    EXPECT_TRUE(files.getValueListFromFile(kFixtures + "extras.bin.plist").empty());
    // Only lines about the root kind are counted, because reading the extras file also logs the
    // data value it leaves out.
    const auto rootLines = std::count_if(log.lines.begin(), log.lines.end(), [](const std::string& line) {
        return line.find("does not hold") != std::string::npos;
    });
    EXPECT_EQ(rootLines, 2);
}

TEST(Plist, BrokenInputIsRejectedWithoutHarm)
{
    auto bytesOf = [](const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); };
    const auto binary = *engine::FileUtils::getInstance().getDataFromFile(kFixtures + "items.bin.plist");
    const auto xml = *engine::FileUtils::getInstance().getDataFromFile(kFixtures + "items.xml.plist");

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // The cases range from no bytes at all to nearly complete files. A binary list keeps its
    // trailer at the very end, so losing one byte is enough to spoil it.
    const Case cases[] = {
        {"empty", {}},
        {"plain text", bytesOf("not a property list")},
        {"binary magic only", bytesOf("bplist00")},
        {"binary cut in half", std::vector<std::uint8_t>(binary.begin(), binary.begin() + binary.size() / 2)},
        {"binary without its last byte", std::vector<std::uint8_t>(binary.begin(), binary.end() - 1)},
        {"xml cut in half", std::vector<std::uint8_t>(xml.begin(), xml.begin() + xml.size() / 2)},
        {"unclosed tag", bytesOf("<plist><array><integer>1</integer>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(engine::parsePlist(c.bytes).has_value());
    }
}

TEST(Plist, AStringHoldingAZeroByteEndsThere)
{
    // libplist's own string getter aborts on such a string; a damaged file must not.
    const char text[] = "<plist version=\"1.0\"><array><string>a\0b</string></array></plist>";
    // sizeof counts the terminator, hence the minus one. Passing the length keeps the zero byte in
    // the middle, where building from the pointer alone would stop.
    const std::string xml(text, sizeof text - 1);
    const auto value = engine::parsePlist(std::vector<std::uint8_t>(xml.begin(), xml.end()));
    ASSERT_TRUE(value.has_value());
    ASSERT_EQ(value->asList().size(), 1u);
    EXPECT_EQ(value->asList()[0].asString(), "a");
}

TEST(Plist, XmlOutputReadsBackToTheSameValue)
{
    // The values probe what text output could lose: 1LL << 40 is 1099511627776, beyond 32 bits,
    // and the text holds characters that XML must escape.
    const Variant value = VariantMap{
        {"int", -7},
        {"big", 1LL << 40},
        {"real", 0.1},
        {"float", 2.5f},
        {"yes", true},
        {"text", "ねこ & <fish>"},
        {"list", VariantList{1, "two", VariantMap{{"three", 3.0}}}},
        {"none", Variant()},
    };
    const std::string xml = engine::toXmlPlist(value);
    ASSERT_NE(xml.find("<plist"), std::string::npos);

    const auto parsed = engine::parsePlist(std::vector<std::uint8_t>(xml.begin(), xml.end()));
    ASSERT_TRUE(parsed.has_value());
    VariantMap expected = value.asMap();
    expected.erase("none"); // a property list has no null
    expected["float"] = 2.5; // reals come back as doubles
    expectSame(*parsed, Variant(expected), "root");

    // A null root leaves nothing to write, so the output is empty text, not an empty document.
    EXPECT_EQ(engine::toXmlPlist(Variant()), "");
}

} // namespace
