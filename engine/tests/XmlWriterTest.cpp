/*
 * Drives XmlWriter through sequences of write calls and compares the text it returns, or reads
 * that text back through XmlReader. Calls nest like the elements they write: a start call opens an
 * element, attributes follow while its start tag is open, and content or an end call closes that
 * tag. Two kinds of refusal are kept apart, std::invalid_argument for names and content XML cannot
 * hold and std::logic_error for calls in the wrong order.
 */
#include "engine/XmlWriter.h"

#include "engine/XmlReader.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

TEST(XmlWriterTest, DefaultSettingsWriteOneLineWithTheUtf16Declaration) {
    XmlWriter w;
    w.WriteStartDocument();
    w.WriteComment("checksum 0000000000000000");
    w.WriteStartElement("Snapshot");
    w.WriteAttributeString("mode", "Board");
    w.WriteAttributeString("time", "1.5");
    w.WriteStartElement("Nodes");
    w.WriteStartElement("Node");
    // In an attribute value the ampersand, both angle brackets and the double quote are escaped;
    // the apostrophe stays, as values are written between double quotes.
    w.WriteAttributeString("id", "a&b<c>\"d'");
    w.WriteEndElement();
    w.WriteElementString("Note", "x < y & z");
    w.WriteStartElement("Full");
    // Forces a separate end tag on an element without content, where WriteEndElement would give
    // the short "/>" form.
    w.WriteFullEndElement();
    // Closes the two elements that are still open, innermost first.
    w.WriteEndDocument();
    EXPECT_EQ(w.Depth(), 0);
    EXPECT_EQ(w.ToString(),
              "<?xml version=\"1.0\" encoding=\"utf-16\"?>"
              "<!--checksum 0000000000000000-->"
              "<Snapshot mode=\"Board\" time=\"1.5\"><Nodes>"
              "<Node id=\"a&amp;b&lt;c&gt;&quot;d'\"/>"
              "<Note>x &lt; y &amp; z</Note>"
              "<Full></Full>"
              "</Nodes></Snapshot>");
}

// The values are ones that careless writing would change: an XML parser turns a raw carriage
// return into a line feed and raw tabs or line breaks in attributes into spaces, and a CDATA
// section ends at the first "]]>". Each value goes through an attribute, text and CDATA.
TEST(XmlWriterTest, WrittenTextReadsBackExactly) {
    const std::vector<std::string> values = {
        "",
        "plain",
        "  spaces around  ",
        "tab\there",
        "line\nbreak",
        "carriage\rreturn and\r\nboth",
        "quotes \" and '",
        "markup <a> & </a> ]]> &amp;",
        "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",  // é € and an emoji
    };
    XmlWriter w;
    w.WriteStartDocument();
    w.WriteStartElement("root");
    for (const std::string& v : values) {
        w.WriteStartElement("item");
        w.WriteAttributeString("value", v);
        w.WriteString(v);
        w.WriteEndElement();
        w.WriteStartElement("cdata");
        w.WriteCData(v);
        w.WriteEndElement();
    }
    w.WriteEndDocument();

    XmlReader r = XmlReader::FromString(w.ToString(), "written.xml");
    ASSERT_EQ(r.MoveToContent(), XmlNodeType::Element);
    r.Read();
    // No Read is needed between the elements, because ReadElementContentAsString leaves the reader
    // on the node after the end tag and default settings put no white space there.
    for (const std::string& v : values) {
        SCOPED_TRACE(v);
        ASSERT_EQ(r.Name(), "item");
        EXPECT_EQ(r.GetAttribute("value"), v);
        EXPECT_EQ(r.ReadElementContentAsString(), v);
        ASSERT_EQ(r.Name(), "cdata");
        EXPECT_EQ(r.ReadElementContentAsString(), v);
    }
    EXPECT_EQ(r.NodeType(), XmlNodeType::EndElement);
}

TEST(XmlWriterTest, IndentationAndDeclarationSettings) {
    XmlWriterSettings settings;
    settings.indent = true;
    settings.indentChars = "\t";
    settings.encodingName = "utf-8";
    XmlWriter w(settings);
    w.WriteStartDocument();
    w.WriteStartElement("a");
    w.WriteStartElement("b");
    w.WriteEndElement();
    w.WriteEndDocument();
    const std::string text = w.ToString();
    // rfind with position 0 tests for a prefix, so whatever follows the root's end tag is left
    // open.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a>\n\t<b/>\n</a>", 0), 0u)
        << text;

    XmlWriterSettings bare;
    bare.omitXmlDeclaration = true;
    XmlWriter plain(bare);
    plain.WriteStartDocument();
    plain.WriteElementString("a", "1");
    // With the declaration omitted, WriteStartDocument leaves nothing in the output. The text is
    // complete without WriteEndDocument since no element is open.
    EXPECT_EQ(plain.ToString(), "<a>1</a>");
}

TEST(XmlWriterTest, RefusesWhatCouldNotBeReadBack) {
    XmlWriter w;
    w.WriteStartElement("root");
    EXPECT_THROW(w.WriteAttributeString("a", "bell\x07"), std::invalid_argument);
    EXPECT_THROW(w.WriteAttributeString("a", "bad \xff utf-8"), std::invalid_argument);
    EXPECT_THROW(w.WriteAttributeString("a", "\xED\xA0\x80"), std::invalid_argument)
        << "an encoded surrogate";
    EXPECT_THROW(w.WriteAttributeString("a", "\xC0\xAF"), std::invalid_argument) << "overlong";
    EXPECT_THROW(w.WriteAttributeString("1st", "x"), std::invalid_argument);
    EXPECT_THROW(w.WriteAttributeString("a b", "x"), std::invalid_argument);
    EXPECT_THROW(w.WriteStartElement(""), std::invalid_argument);
    EXPECT_THROW(w.WriteStartElement("a<b"), std::invalid_argument);
    // The length of 8 keeps the zero byte and what follows it; the bare literal would stop at
    // "nul" and be accepted.
    EXPECT_THROW(w.WriteString(std::string("nul\0here", 8)), std::invalid_argument);
    EXPECT_THROW(w.WriteComment("a -- b"), std::invalid_argument);
    EXPECT_THROW(w.WriteComment("ends with -"), std::invalid_argument);
    // Works only if the root's start tag is still open, so the refused elements, text and comments
    // above must not have closed it before they threw.
    w.WriteAttributeString("ok", "fine");
    w.WriteEndElement();
    EXPECT_EQ(w.ToString(), "<root ok=\"fine\"/>") << "refused calls wrote nothing";
}

// std::invalid_argument derives from std::logic_error, so these checks would accept it as well.
TEST(XmlWriterTest, CallsOutOfOrderAreErrors) {
    XmlWriter w;
    w.WriteStartDocument();
    EXPECT_THROW(w.WriteStartDocument(), std::logic_error);
    EXPECT_THROW(w.WriteEndElement(), std::logic_error);
    EXPECT_THROW(w.WriteString("text outside the root"), std::logic_error);
    w.WriteStartElement("root");
    w.WriteString("content");
    // The text before this has closed the start tag, so an attribute comes too late even though
    // the element is still open.
    EXPECT_THROW(w.WriteAttributeString("late", "1"), std::logic_error);
    w.WriteEndElement();
    EXPECT_THROW(w.WriteFullEndElement(), std::logic_error);
}

}  // namespace
}  // namespace engine
