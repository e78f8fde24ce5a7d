/*
 * Exercises the keyframe reader on small XML texts held in memory: each test puts a reader on the
 * text, passes it to ReadElement and then checks the returned flag, the collected map of time to
 * value, and the captured log. Unusable elements are expected to be logged and skipped with a
 * false result, while text that cannot be converted is expected to throw a ContentError. The
 * converters are static state of the reader type, so the test that replaces them has to put the
 * defaults back.
 */
#include "content/XmlKeyframeReader.h"

#include <gtest/gtest.h>

#include "content/tests/ContentTestSupport.h"
#include "engine/Debug.h"

namespace game {
namespace {

using testing::ReaderOn;

TEST(XmlKeyframeReaderTest, ReadsTimesAndValuesStraightFromTheKeyframes) {
    engine::LogCapture log;
    auto reader = ReaderOn(
        "<keyframes>\n"
        "  <!-- the start -->\n"
        "  <key time=\"0.5\" value=\"1;2;3\"/>\n"
        "  <key time=\"0\" value=\"0;0;0\"></key>\n"
        "  <key time=\"0.5\" value=\"4;5;6\"/>\n"
        "</keyframes>");
    VectorKeyframeReader keyframes;
    EXPECT_TRUE(keyframes.ReadElement(reader));
    const auto& frames = keyframes.GetKeyframes();
    // Three keys but two entries, since time 0.5 occurs twice. The comment, the unsorted times and
    // the two ways of closing a key make no difference.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(frames.at(0.0).Equals(engine::Vector3::zero()));
    EXPECT_TRUE(frames.at(0.5).Equals(engine::Vector3(4, 5, 6))) << "a repeated time keeps the later value";
    EXPECT_EQ(log.Count(), 0) << "time and value are never reported as left over";
}

TEST(XmlKeyframeReaderTest, ReportsBadKeyframesAndListAttributes) {
    engine::LogCapture log;
    auto reader = ReaderOn(
        "<keyframes loop=\"true\">"
        "<key time=\"1\"/>"
        "<frame time=\"1\" value=\"1;1;1\"/>"
        "</keyframes>");
    VectorKeyframeReader keyframes;
    EXPECT_FALSE(keyframes.ReadElement(reader));
    EXPECT_TRUE(keyframes.GetKeyframes().empty());
    EXPECT_TRUE(log.Contains("1 attribute(s) not read, the first is \"loop\""));
    EXPECT_TRUE(log.Contains("A keyframe needs both a time and a value: key"));
    EXPECT_TRUE(log.Contains("Not a keyframe: frame"));
}

TEST(XmlKeyframeReaderTest, UsesTheInstalledConverters) {
    using Reader = XmlKeyframeReader<double, engine::Vector3>;
    Reader::SetConverters([](std::string_view) { return 7.0; },
                          [](std::string_view) { return engine::Vector3(1, 1, 1); });
    auto reader = ReaderOn("<keyframes><key time=\"x\" value=\"y\"/></keyframes>");
    Reader keyframes;
    EXPECT_TRUE(keyframes.ReadElement(reader));
    // Put back before the assertion below, which would leave the test on failure and let the
    // constant converters leak into later tests. The malformed time further down also needs the
    // default converter to be rejected.
    Reader::SetConverters(detail::KeyframeDefaults<double, engine::Vector3>::Time,
                          detail::KeyframeDefaults<double, engine::Vector3>::Value);
    ASSERT_EQ(keyframes.GetKeyframes().count(7.0), 1u);

    auto bad = ReaderOn("<keyframes>\n<key time=\"soon\" value=\"1;2;3\"/></keyframes>");
    Reader other;
    try {
        other.ReadElement(bad);
        ADD_FAILURE() << "a malformed time is a content error";
    } catch (const ContentError& error) {
        EXPECT_EQ(error.line(), 2);
        EXPECT_NE(error.message().find("attribute \"time\" = \"soon\""), std::string::npos);
    }
}

}  // namespace
}  // namespace game
