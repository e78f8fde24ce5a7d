/*
 * Feeds XML held in strings to XmlReader and checks what its cursor reports: node type, name,
 * value, depth and line, as well as attribute moves, skipping and the errors for malformed input.
 * A reader is stepped with Read and then questioned directly, or copied into a Node by Current so
 * that whole sequences can be compared. The cursor goes forward through one document, so calls
 * within a test depend on their order: adding or dropping a Read shifts the expectations after it.
 * Faults arrive as XmlException, which carries the source name and the line.
 */
#include "engine/XmlReader.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

// A copy of the reader's state at one node. The tests fill it with brace lists, so the order of
// the fields is part of its use: swapping depth and line, both ints, would still compile and
// compare the wrong things.
struct Node {
    XmlNodeType type;
    std::string name;
    std::string value;
    int depth;
    bool empty;
    int line;
};

// GoogleTest finds this by argument-dependent lookup and prints both nodes when an EXPECT_EQ
// fails; without it the failure would show raw bytes.
std::ostream& operator<<(std::ostream& os, const Node& n) {
    return os << XmlNodeTypeName(n.type) << " name='" << n.name << "' value='" << n.value
              << "' depth=" << n.depth << " empty=" << n.empty << " line=" << n.line;
}

// Compares all the fields, so a node with the right content but the wrong line or depth counts as
// different. A field added to Node has to be added here too, or a mismatch in it goes unnoticed.
bool operator==(const Node& a, const Node& b) {
    return a.type == b.type && a.name == b.name && a.value == b.value && a.depth == b.depth &&
           a.empty == b.empty && a.line == b.line;
}

// The strings are stored in the Node by value, so the result stays valid after the reader moves
// on. The initialisers follow the order of Node's fields.
Node Current(const XmlReader& r) {
    return {r.NodeType(), r.Name(), r.Value(), r.Depth(), r.IsEmptyElement(), r.LineNumber()};
}

// Reads until Read returns false, which leaves the reader at its end for the caller to check. An
// XmlException passes through, and the nodes gathered so far are lost with it.
std::vector<Node> ReadAll(XmlReader& r) {
    std::vector<Node> nodes;
    while (r.Read()) nodes.push_back(Current(r));
    return nodes;
}

TEST(XmlReaderTest, NodeSequenceWithCommentsWhiteSpaceCdataAndEmptyElement) {
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n"  // 1
        "<!-- first -->\n"                               // 2
        "<root a=\"1\" b=\"x &amp; y\">\n"               // 3
        "  <empty/>\n"                                   // 4
        "  <text>one &lt; two &#65;&#x42;</text>\n"      // 5
        "  <![CDATA[<raw> & ]]>\n"                       // 6
        "  <?target data?>\n"                            // 7
        "  <keep xml:space=\"preserve\">  </keep>\n"     // 8
        "</root>\n"                                      // 9
        "<!-- last -->";                                 // 10
    XmlReader r = XmlReader::FromString(text, "fixture.xml");
    using T = XmlNodeType;
    const std::vector<Node> expected = {
        {T::XmlDeclaration, "xml", "version=\"1.0\" encoding=\"utf-16\"", 0, false, 1},
        {T::Whitespace, "", "\n", 0, false, 1},
        {T::Comment, "", " first ", 0, false, 2},
        {T::Whitespace, "", "\n", 0, false, 2},
        {T::Element, "root", "", 0, false, 3},
        {T::Whitespace, "", "\n  ", 1, false, 3},
        {T::Element, "empty", "", 1, true, 4},
        {T::Whitespace, "", "\n  ", 1, false, 4},
        {T::Element, "text", "", 1, false, 5},
        {T::Text, "", "one < two AB", 2, false, 5},
        {T::EndElement, "text", "", 1, false, 5},
        {T::Whitespace, "", "\n  ", 1, false, 5},
        {T::CDATA, "", "<raw> & ", 1, false, 6},
        {T::Whitespace, "", "\n  ", 1, false, 6},
        {T::ProcessingInstruction, "target", "data", 1, false, 7},
        {T::Whitespace, "", "\n  ", 1, false, 7},
        {T::Element, "keep", "", 1, false, 8},
        {T::SignificantWhitespace, "", "  ", 2, false, 8},
        {T::EndElement, "keep", "", 1, false, 8},
        {T::Whitespace, "", "\n", 1, false, 8},
        {T::EndElement, "root", "", 0, false, 9},
        {T::Whitespace, "", "\n", 0, false, 9},
        {T::Comment, "", " last ", 0, false, 10},
    };
    const std::vector<Node> nodes = ReadAll(r);
    // Stops the test on a difference in length, because the loop below uses one index for both
    // vectors and a longer result would run past the end of expected.
    ASSERT_EQ(nodes.size(), expected.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(nodes[i], expected[i]) << "node " << i;
    EXPECT_TRUE(r.Eof());
    EXPECT_EQ(r.NodeType(), XmlNodeType::None);
    // A well-formed document that has ended goes on returning false; a reader that has met an
    // error throws again instead, as the malformed cases check.
    EXPECT_FALSE(r.Read()) << "the end stays the end";
}

TEST(XmlReaderTest, NodeKindNames) {
    EXPECT_STREQ(XmlNodeTypeName(XmlNodeType::Element), "Element");
    EXPECT_STREQ(XmlNodeTypeName(XmlNodeType::EndElement), "EndElement");
    EXPECT_STREQ(XmlNodeTypeName(XmlNodeType::Whitespace), "Whitespace");
    EXPECT_STREQ(XmlNodeTypeName(XmlNodeType::SignificantWhitespace), "SignificantWhitespace");
    EXPECT_STREQ(XmlNodeTypeName(XmlNodeType::CDATA), "CDATA");
    EXPECT_STREQ(XmlNodeTypeName(XmlNodeType::ProcessingInstruction), "ProcessingInstruction");
    EXPECT_STREQ(XmlNodeTypeName(XmlNodeType::XmlDeclaration), "XmlDeclaration");
    EXPECT_STREQ(XmlNodeTypeName(XmlNodeType::DocumentType), "DocumentType");
}

// One broken document and the error it must give.
struct MalformedCase {
    const char* label;
    std::string text;
    // Counted from 1, and compared both with LineNumber and with the text of what().
    int line;
    const char* fragment;  // expected in the message
};

TEST(XmlReaderTest, MalformedInputRaisesErrorNamingTheLineAndKeepsRaisingIt) {
    std::string deep = "\n";
    for (int i = 0; i < 300; ++i) deep += "<a>";
    // Gives the element attributes a0 to a39 and then a3 once more, so the repetition has to be
    // found among many names and not just between neighbours.
    std::string manyAttributes = "<r>\n<e";
    for (int i = 0; i < 40; ++i) manyAttributes += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    manyAttributes += " a3='again'/></r>";
    const std::vector<MalformedCase> cases = {
        {"truncated", "<root>\n  <child>\n    text", 3, "ends before"},
        {"truncated after a tag", "<root>\n  <child a=\"1\">\n", 2, "ends before"},
        {"cut inside a tag", "<root>\n  <child a=", 2, ""},
        {"mismatched end tag", "<root>\n<a>\n</b>\n</root>", 3, "mismatch"},
        {"repeated attribute", "<root>\n<a x='1' x='2'/>\n</root>", 2, "redefined"},
        {"undeclared entity", "<root>\n&nope;\n</root>", 2, "nope"},
        {"invalid UTF-8", "<root>\n\xff\n</root>", 2, "UTF-8"},
        {"second root", "<root/>\n<second/>", 2, ""},
        {"undeclared prefix", "<root>\n\n<p:q/></root>", 3, "p"},
        {"prefix past the end of its scope", "<r><a xmlns:p='urn:p'/>\n<p:b/></r>", 2, "p"},
        {"empty document", "", 1, "no root element"},
        {"white space only", "  \n ", 2, "no root element"},
        {"entity expansion through a DTD",
         "<?xml version=\"1.0\"?>\n"
         "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>\n"
         "<r>&b;&b;&b;</r>",
         2, "document type"},
        {"external entity", "<!DOCTYPE r SYSTEM \"file:///etc/passwd\">\n<r/>", 1, "document type"},
        {"document type inside the root", "<r>\n<!DOCTYPE r></r>", 2, "document type"},
        {"control character", "<root>\n\x01</root>", 2, "0001"},
        {"surrogate encoded as UTF-8", "<r>\n\xED\xA0\x80</r>", 2, "UTF-8"},
        {"overlong UTF-8", "<r>\n\xC0\xAF</r>", 2, "UTF-8"},
        {"UTF-8 cut short at the end", "<r/>\n\xE2\x82", 2, "UTF-8"},
        {"bare ampersand in a value", "<root>\n<a v='x & y'/></root>", 2, "&amp;"},
        {"reference to no character", "<r>\n&#0;</r>", 2, "&#0;"},
        {"'<' in an attribute value", "<root>\n<a v='<'/></root>", 2, "'<'"},
        {"attributes run together", "<r>\n<a x='1'y='2'/></r>", 2, "space"},
        {"']]>' in text", "<root>\n]]></root>", 2, "]]>"},
        {"double hyphen in a comment", "<root>\n<!-- a -- b --></root>", 2, "hyphen"},
        {"declaration after the start", "\n<?xml version='1.0'?><r/>", 2, "declaration"},
        {"declaration of no version number", "<?xml version=\"1x\"?>\n<r/>", 1, "version"},
        {"declaration with an unknown part", "<?xml version=\"1.0\" size=\"2\"?>\n<r/>", 1, "declaration"},
        {"colon in a processing instruction's target", "<r>\n<?a:b c?></r>", 2, "colon"},
        {"private-use character beginning a name", "<r>\n<\xEF\x9B\xBFr/></r>", 2, "name"},
        {"combining mark beginning an attribute name", "<r>\n<a \xCC\x81='1'/></r>", 2, "attributes"},
        {"text before the root", "\nx<r/>", 2, ""},
        {"text after the root", "<r/>\nx", 2, "Extra content"},
        {"end tag cut short", "<r>\n</r", 2, "ends inside"},
        {"nesting deeper than the readers walk", deep, 2, "depth"},
        {"repeated attribute after many", manyAttributes, 2, "a3 redefined"},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.label);
        XmlReader r = XmlReader::FromString(c.text, "broken.xml");
        int reads = 0;
        try {
            // A list reader's loop: it only ends on an end tag, so a reader that
            // merely reported the end of input would keep it going for ever.
            while (reads < 1000) {
                // The result is ignored on purpose: the loop has to end by an exception. A plain
                // false at the end of input would keep it running up to the limit of 1000 and then
                // fail the case.
                r.Read();
                ++reads;
                if (r.NodeType() == XmlNodeType::EndElement && r.Depth() == 0) break;
            }
            ADD_FAILURE() << "no error after " << reads << " reads";
        } catch (const XmlException& e) {
            EXPECT_EQ(e.LineNumber(), c.line) << e.what();
            EXPECT_EQ(e.SourceName(), "broken.xml");
            EXPECT_NE(std::string(e.what()).find("broken.xml, line " + std::to_string(c.line)),
                      std::string::npos)
                << e.what();
            EXPECT_NE(e.Message().find(c.fragment), std::string::npos) << e.what();
        }
        // The error has to last. Code that catches the exception and carries on must meet it
        // again, from Skip as well as from Read, and not find what looks like a normal end.
        EXPECT_THROW(r.Read(), XmlException);
        EXPECT_THROW(r.Skip(), XmlException);
    }
}

TEST(XmlReaderTest, AnEncodingLibxml2DetectsButCannotConvertIsOneErrorAndNothingOnStderr) {
    // The first bytes of a UCS-4 document in its two odd byte orders, and a
    // document cut off inside its first characters as UTF-16.
    const std::vector<std::string> texts = {
        std::string("\0\0\x3c\0r/>", 7),
        std::string("\0\x3c\0\0r/>", 7),
        std::string("\xfe\xff\0", 3),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        // Capturing starts before the reader is made, so output from its construction is caught as
        // well. For the same reason FromString stands inside the try block: the error may come
        // from there or from a later Read, and either will do.
        testing::internal::CaptureStderr();
        bool threw = false;
        try {
            XmlReader r = XmlReader::FromString(text, "odd.xml");
            // The limit keeps a reader that neither ends nor throws from hanging the test.
            for (int i = 0; i < 100 && r.Read(); ++i) {
            }
        } catch (const XmlException& e) {
            threw = true;
            EXPECT_EQ(e.SourceName(), "odd.xml");
        }
        // Has to run on each pass, whether or not the reader threw, since GoogleTest allows one
        // capture of stderr at a time and the next text starts another.
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(threw);
        EXPECT_EQ(printed, "");
    }
}

TEST(XmlReaderTest, AttributesInDocumentOrderWithAWayBackToTheElement) {
    XmlReader r = XmlReader::FromString(
        "<doc xmlns:p=\"urn:p\">\n"
        "<e first=\"1\" second=\" a\n\tb \" third=\"&quot;&lt;&#x42;&amp;\" p:fourth='4'>x</e>"
        "</doc>");
    ASSERT_TRUE(r.Read());
    // A namespace declaration counts as an attribute.
    EXPECT_EQ(r.AttributeCount(), 1);
    // These two reads pass the line break after the first start tag and arrive at the element with
    // four attributes.
    ASSERT_TRUE(r.Read());
    ASSERT_TRUE(r.Read());
    ASSERT_EQ(r.Name(), "e");
    EXPECT_EQ(r.LineNumber(), 2);
    ASSERT_EQ(r.AttributeCount(), 4);
    // The line break and the tab between the letters each become one space, hence the two spaces
    // in the middle; the spaces at the ends stay.
    EXPECT_EQ(r.GetAttribute("second"), " a  b ") << "new lines and tabs normalise to spaces";
    EXPECT_EQ(r.GetAttribute("third"), "\"<B&");
    EXPECT_EQ(r.GetAttribute("p:fourth"), "4") << "looked up by qualified name";
    // The local name alone does not find a prefixed attribute, and a name that is not there gives
    // nullopt, which differs from an attribute with an empty value.
    EXPECT_EQ(r.GetAttribute("fourth"), std::nullopt);
    EXPECT_EQ(r.GetAttribute("missing"), std::nullopt);

    std::vector<std::string> names;
    while (r.MoveToNextAttribute()) {
        EXPECT_EQ(r.NodeType(), XmlNodeType::Attribute);
        // An attribute lies one level below its element, here 1 + 1.
        EXPECT_EQ(r.Depth(), 2);
        EXPECT_FALSE(r.IsEmptyElement());
        EXPECT_EQ(r.GetAttribute("first"), "1") << "lookups still work from an attribute";
        names.push_back(r.Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"first", "second", "third", "p:fourth"}));
    EXPECT_EQ(r.Name(), "p:fourth") << "a failed move stays where it is";
    EXPECT_EQ(r.LocalName(), "fourth");
    EXPECT_EQ(r.Value(), "4");

    // Returns true when it has moved from an attribute back to the element, and false when the
    // reader is already there, which is not an error.
    EXPECT_TRUE(r.MoveToElement());
    EXPECT_FALSE(r.MoveToElement());
    EXPECT_EQ(r.NodeType(), XmlNodeType::Element);
    EXPECT_EQ(r.Name(), "e");
    EXPECT_EQ(r.Value(), "");

    // Indices start at 0 in document order, so 1 is the second attribute.
    ASSERT_TRUE(r.MoveToAttribute(1));
    EXPECT_EQ(r.Name(), "second");
    ASSERT_TRUE(r.Read()) << "reading on from an attribute goes on from its element";
    EXPECT_EQ(r.NodeType(), XmlNodeType::Text);
    EXPECT_EQ(r.Value(), "x");
    EXPECT_EQ(r.AttributeCount(), 0);
    EXPECT_FALSE(r.MoveToFirstAttribute());
}

// The skipped element holds a '>' in an attribute value, a '<' and a '>' in a comment and its own
// end tag inside CDATA. A skip that searched the raw text for brackets or for the end tag would
// stop too early at one of these.
TEST(XmlReaderTest, SkipPassesTheWholeSubtreeAndStandsOnTheNextNode) {
    XmlReader r = XmlReader::FromString(
        "<root>\n"
        "<skip a=\"1>2\"><a><b/><!-- < > --></a>text<![CDATA[</skip>]]></skip><next/>\n"
        "  <last/>\n"
        "</root>");
    r.Read();
    r.Read();
    r.Read();
    ASSERT_EQ(r.Name(), "skip");
    r.Skip();
    EXPECT_EQ(Current(r), (Node{XmlNodeType::Element, "next", "", 1, true, 2}))
        << "the sibling right after the end tag, with no white space between";
    r.Skip();  // an empty element: just the next node
    EXPECT_EQ(r.NodeType(), XmlNodeType::Whitespace);
    r.Skip();  // not an element: Read
    EXPECT_EQ(Current(r), (Node{XmlNodeType::Element, "last", "", 1, true, 3}));
    ASSERT_TRUE(r.MoveToFirstAttribute() == false);
    // The first read gives the white space after the empty element, the second the root's end tag.
    r.Read();
    r.Read();
    EXPECT_EQ(Current(r), (Node{XmlNodeType::EndElement, "root", "", 0, false, 4}));
    // On an end tag Skip has no subtree to pass and acts as Read, which here reaches the end of
    // the document.
    r.Skip();
    EXPECT_TRUE(r.Eof());
}

TEST(XmlReaderTest, SkipFromAnAttributeSkipsItsElement) {
    XmlReader r = XmlReader::FromString("<r><a x=\"1\"><b/></a><c/></r>");
    r.Read();
    r.Read();
    ASSERT_TRUE(r.MoveToFirstAttribute());
    // Ends on the sibling of the attribute's owner. Were Skip to act as a plain Read here, the
    // reader would stand on the child element instead.
    r.Skip();
    EXPECT_EQ(r.Name(), "c");
}

TEST(XmlReaderTest, MoveToContentPassesOverProlog) {
    XmlReader r = XmlReader::FromString(
        "<?xml version=\"1.0\"?>\n<!-- c -->\n<?pi x?>\n<root>\n  <!-- inner -->\n  "
        "<a/>text</root>\n");
    EXPECT_EQ(r.MoveToContent(), XmlNodeType::Element);
    EXPECT_EQ(r.Name(), "root");
    EXPECT_EQ(r.LineNumber(), 4);
    EXPECT_EQ(r.MoveToContent(), XmlNodeType::Element) << "a content node stays put";
    EXPECT_EQ(r.Name(), "root");
    // MoveToContent does not leave a node that is already content, so a Read is needed between two
    // calls to get any further. This one lands on white space, and the next call passes over that
    // and the inner comment.
    r.Read();
    EXPECT_EQ(r.MoveToContent(), XmlNodeType::Element);
    EXPECT_EQ(r.Name(), "a");
    r.Read();
    EXPECT_EQ(r.MoveToContent(), XmlNodeType::Text);
    r.Read();
    EXPECT_EQ(r.MoveToContent(), XmlNodeType::EndElement);
    // Steps off the root's end tag onto the final line break, from which MoveToContent runs to the
    // end and reports None.
    r.Read();
    EXPECT_EQ(r.MoveToContent(), XmlNodeType::None) << "only white space is left";
    EXPECT_TRUE(r.Eof());
}

TEST(XmlReaderTest, LineNumbersAreWhereEachNodeStarts) {
    // Multi-line start tags, CR LF and lone CR line ends, and markup characters
    // inside attribute values, comments, processing instructions and CDATA.
    const std::string text =
        "<root>\r\n"           // 1
        "<a\r\n"               // 2
        "   x=\"1>2\"\r\n"     // 3
        "   y='3'>\r"          // 4 (lone CR)
        "text\n"               // 5
        "more</a>\n"           // 6
        "<!-- <b> -->\n"       // 7
        "<?pi <b> ?>\n"        // 8
        "<![CDATA[\n<b>\n]]>"  // 9-11
        "<c\n/>\n"             // 11-12
        "</root\n>";           // 13
    XmlReader r = XmlReader::FromString(text);
    std::vector<std::pair<std::string, int>> seen;
    while (r.Read()) {
        // Left out to keep the expected list short; the lines of white space nodes are checked in
        // the node sequence test.
        if (r.NodeType() == XmlNodeType::Whitespace) continue;
        std::string label = XmlNodeTypeName(r.NodeType());
        if (!r.Name().empty()) label += ":" + r.Name();
        seen.emplace_back(label, r.LineNumber());
    }
    const std::vector<std::pair<std::string, int>> expected = {
        {"Element:root", 1}, {"Element:a", 2},  {"Text", 4},
        {"EndElement:a", 6}, {"Comment", 7},    {"ProcessingInstruction:pi", 8},
        {"CDATA", 9},        {"Element:c", 11}, {"EndElement:root", 13},
    };
    EXPECT_EQ(seen, expected);
}

TEST(XmlReaderTest, LongTextAndCdataKeepLineNumbersInStep) {
    std::string text = "<root>\n<t>";
    for (int i = 0; i < 2000; ++i) text += "line &amp; text " + std::to_string(i) + "\n";
    text += "</t>\n<![CDATA[";
    for (int i = 0; i < 2000; ++i) text += "<cdata line/>\n";
    text += "]]>\n<after/>\n</root>";
    XmlReader r = XmlReader::FromString(text);
    std::size_t textLength = 0;
    int textNodes = 0;
    int cdataNodes = 0;
    // Stops on the element after the long nodes, so LineNumber below is read there. Should the
    // reader end first, the check of the name fails.
    while (r.Read() && r.Name() != "after") {
        if (r.NodeType() == XmlNodeType::Text) {
            ++textNodes;
            textLength += r.Value().size();
        }
        if (r.NodeType() == XmlNodeType::CDATA) ++cdataNodes;
    }
    // However long it is, and in spite of 2000 references inside it, the text must come as one
    // node, and so must the CDATA section.
    EXPECT_EQ(textNodes, 1);
    EXPECT_EQ(cdataNodes, 1);
    // The resolved text has 2000 lines of 13 characters plus the digits of the counter, 26000 +
    // 6890 = 32890, so the bound fails if a sizeable piece is lost.
    EXPECT_GT(textLength, 30000u);
    EXPECT_EQ(r.Name(), "after");
    EXPECT_EQ(r.LineNumber(), 2 + 2000 + 1 + 2000 + 1);
}

TEST(XmlReaderTest, AManyStretchDocumentKeepsEveryNodeAndLineAndReadsUpToItsFault) {
    // Far more text than the parser is given at once: tags, attribute values
    // and text cross every boundary between the stretches somewhere.
    std::string text = "<root>\n";
    int line = 2;
    for (int i = 0; i < 4000; ++i) {
        const std::string n = std::to_string(i);
        // The padding runs from 0 to 36 characters, so the elements differ in length and a
        // boundary does not keep falling at the same place within them.
        text += "<e id=\"e" + n + "\" v=\"" + std::string(static_cast<std::size_t>(i % 37), 'x') + "&amp;\"";
        if (i % 5 == 0) {
            text += "\n   w=\"" + n + "\"";
            ++line;
        }
        text += ">t" + n + "</e>\n";
        ++line;
    }
    const std::string good = text + "</root>\n";
    const std::string broken = text + "<bad x=\"1\" x=\"2\"/>\n</root>\n";
    for (bool faulty : {false, true}) {
        SCOPED_TRACE(faulty ? "with a fault at the end" : "well formed");
        const std::string& source = faulty ? broken : good;
        // Both strings are declared outside the loop and outlive the reader made over them here.
        XmlReader r = XmlReader::Borrowing(source, "big.xml");
        int elements = 0;
        int expectedLine = 2;
        // Gathers the line checks into one result, so that a count which has slipped once gives a
        // single failure and not one for each element after it.
        bool lines = true;
        try {
            while (r.Read()) {
                if (r.NodeType() != XmlNodeType::Element || r.Name() != "e") continue;
                const std::string n = std::to_string(elements);
                lines = lines && r.LineNumber() == expectedLine;
                EXPECT_EQ(r.GetAttribute("id"), "e" + n);
                EXPECT_EQ(r.GetAttribute("v"), std::string(static_cast<std::size_t>(elements % 37), 'x') + "&");
                expectedLine += elements % 5 == 0 ? 2 : 1;
                ++elements;
            }
            EXPECT_FALSE(faulty) << "the repeated attribute went unnoticed";
        } catch (const XmlException& e) {
            EXPECT_TRUE(faulty) << e.what();
            EXPECT_EQ(e.LineNumber(), line) << e.what();
        }
        EXPECT_TRUE(lines) << "a line went astray";
        EXPECT_EQ(elements, 4000) << "every node before the fault is read first";
    }
}

// The bytes are UTF-8 although the declaration says utf-16. They must be read as UTF-8 all the
// same, with values handed back as the same bytes, and the byte order mark must not show up as a
// node before the declaration.
TEST(XmlReaderTest, DeclaredEncodingIsIgnoredAndByteOrderMarkAccepted) {
    XmlReader r = XmlReader::FromString(
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-16\"?><r "
        "v=\"\xC3\xA9\">\xE2\x82\xAC</r>");
    ASSERT_TRUE(r.Read());
    EXPECT_EQ(r.NodeType(), XmlNodeType::XmlDeclaration);
    ASSERT_TRUE(r.Read());
    EXPECT_EQ(r.Name(), "r");
    EXPECT_EQ(r.GetAttribute("v"), "\xC3\xA9");
    ASSERT_TRUE(r.Read());
    EXPECT_EQ(r.Value(), "\xE2\x82\xAC");
}

TEST(XmlReaderTest, NamesMayHoldLettersBeyondAscii) {
    // An accented letter, a Greek letter, and a combining mark after the first
    // character.
    XmlReader r = XmlReader::FromString("<caf\xC3\xA9 \xCE\xB1=\"1\" a\xCC\x81=\"2\"/>");
    ASSERT_TRUE(r.Read());
    EXPECT_EQ(r.Name(), "caf\xC3\xA9");
    EXPECT_EQ(r.GetAttribute("\xCE\xB1"), "1");
    // The lookup takes the letter and the combining mark as two separate characters, just as the
    // document spells them. The same mark at the start of a name is an error, covered by the
    // malformed cases.
    EXPECT_EQ(r.GetAttribute("a\xCC\x81"), "2");
}

TEST(XmlReaderTest, ManyAttributesAndNamespacesAreAllKept) {
    std::string text = "<r";
    for (int i = 0; i < 40; ++i) text += " xmlns:p" + std::to_string(i) + "='urn:" + std::to_string(i) + "'";
    for (int i = 0; i < 40; ++i) text += " p" + std::to_string(i) + ":a='" + std::to_string(i) + "'";
    text += "><p39:e/></r>";
    XmlReader r = XmlReader::FromString(text);
    ASSERT_TRUE(r.Read());
    // 40 namespace declarations plus 40 prefixed attributes.
    EXPECT_EQ(r.AttributeCount(), 80);
    EXPECT_EQ(r.GetAttribute("p39:a"), "39");
    ASSERT_TRUE(r.Read());
    EXPECT_EQ(r.Name(), "p39:e") << "a prefix declared on the parent";
}

TEST(XmlReaderTest, ReadElementContentAsString) {
    XmlReader r =
        XmlReader::FromString("<r><a>x &amp; <![CDATA[<y>]]><!--c--> z</a><b/><c>t<d/></c></r>");
    r.Read();
    r.Read();
    // Joins text and CDATA and leaves the comment out: "x & ", "<y>" and " z".
    EXPECT_EQ(r.ReadElementContentAsString(), "x & <y> z");
    EXPECT_EQ(r.Name(), "b") << "stands on the node after the element";
    EXPECT_EQ(r.ReadElementContentAsString(), "");
    EXPECT_EQ(r.Name(), "c");
    // A child element inside the content is an error, not something to be skipped or flattened
    // into the string.
    EXPECT_THROW(r.ReadElementContentAsString(), XmlException);

    XmlReader text = XmlReader::FromString("<r>t</r>");
    text.Read();
    text.Read();
    EXPECT_THROW(text.ReadElementContentAsString(), XmlException) << "not on an element";
}

TEST(XmlReaderTest, ReadersOnDifferentThreadsReportTheirOwnErrors) {
    // Each thread alternates a good document with one whose mismatched end tag stands on a line of
    // its own choosing, so an error taken from another thread would show up as a wrong line.
    // Problems are counted through the pointer and checked after the threads have ended.
    auto run = [](int badLine, int* wrong) {
        std::string text = "<root>";
        for (int line = 2; line < badLine; ++line) text += "\n<a/>";
        text += "\n</oops>";
        for (int round = 0; round < 40; ++round) {
            XmlReader good = XmlReader::FromString("<r><a x=\"1\"/><b>t</b></r>");
            while (good.Read()) {
            }
            XmlReader bad = XmlReader::FromString(text);
            try {
                while (bad.Read()) {
                }
                ++*wrong;
            } catch (const XmlException& e) {
                if (e.LineNumber() != badLine) ++*wrong;
            }
        }
    };
    int wrong[4] = {};
    std::vector<std::thread> threads;
    // The bad lines are 5, 12, 19 and 26, no two alike. Each thread writes to its own int, so no
    // lock is needed.
    for (int i = 0; i < 4; ++i) threads.emplace_back(run, 5 + i * 7, &wrong[i]);
    // Joining comes before the counts are read, since reading them earlier would be a data race,
    // and destroying a thread that can still be joined ends the program.
    for (std::thread& t : threads) t.join();
    for (int w : wrong) EXPECT_EQ(w, 0);
}

}  // namespace
}  // namespace engine
