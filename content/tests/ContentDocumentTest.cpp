/*
 * Checks that a document is read in the invariant culture and that the calling thread's own
 * culture is back afterwards, whether the read succeeds, meets a malformed value or meets broken
 * XML. A probe element notes the culture it sees while its attributes are parsed. Both tests set a
 * foreign culture first and end by setting the invariant one, so that tests run later do not
 * inherit it.
 */
#include "content/ContentDocument.h"

#include <gtest/gtest.h>

#include "content/ContentError.h"
#include "engine/XmlReader.h"
#include "engine/NumberText.h"

namespace game {
namespace {

class Counter : public XmlContentReader {
public:
    std::int32_t count = 0;
    std::string culture;
    std::string_view GetElementName() const override { return "counter"; }
    bool ParseAttributes(Attributes& attributes) override {
        // Noted in the middle of the read, because the caller's culture is already back once
        // ReadContentDocument returns.
        culture = engine::CurrentCultureName();
        return TryGetInt(attributes, "count", count);
    }
};

TEST(ContentDocumentTest, ReadsTheRootInTheFixedCultureAndRestoresTheThreadsOwn) {
    engine::SetCurrentCulture("de-DE");
    Counter counter;
    EXPECT_TRUE(ReadContentDocument("<?xml version=\"1.0\"?>\n<counter count=\"3\"/>", "a.xml", counter));
    EXPECT_EQ(counter.count, 3);
    EXPECT_EQ(counter.culture, engine::kInvariantCulture);
    EXPECT_EQ(engine::CurrentCultureName(), "de-DE");

    Counter broken;
    try {
        ReadContentDocument("<counter count=\"three\"/>", "b.xml", broken);
        ADD_FAILURE() << "a malformed number ends the read";
    } catch (const ContentError& error) {
        EXPECT_EQ(error.sourceName(), "b.xml");
        EXPECT_EQ(error.line(), 1);
    }
    EXPECT_EQ(engine::CurrentCultureName(), "de-DE") << "restored although the read was cut short";
    engine::SetCurrentCulture(engine::kInvariantCulture);
}

TEST(ContentDocumentTest, MalformedDocumentRaisesTheXmlErrorAndRestoresTheCulture) {
    engine::SetCurrentCulture("fr-FR");
    Counter counter;
    try {
        ReadContentDocument("<counter count=\"1\">\n<open></counter>", "c.xml", counter);
        ADD_FAILURE() << "malformed XML ends the read";
    } catch (const engine::XmlException& error) {
        EXPECT_EQ(error.SourceName(), "c.xml");
        EXPECT_EQ(error.LineNumber(), 2);
    }
    EXPECT_EQ(engine::CurrentCultureName(), "fr-FR");
    engine::SetCurrentCulture(engine::kInvariantCulture);
}

}  // namespace
}  // namespace game
