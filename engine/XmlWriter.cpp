/*
 * Builds an XML document in memory by checking every name and text before handing it to libxml2's
 * text writer, which appends to a buffer owned by the same Impl. A refused argument therefore
 * raises an exception before libxml2 sees it, while calls out of order surface through Impl::Check
 * as std::logic_error. The open-element count and the started flag are kept here beside libxml2's
 * own state, and decide when text, end tags and the declaration are accepted. The finished text is
 * taken with ToString, which flushes first.
 */
#include "engine/XmlWriter.h"

#include "engine/XmlReader.h"

#include <libxml/xmlwriter.h>

#include <cstdio>
#include <new>
#include <stdexcept>
#include <utility>

namespace engine {

namespace {

// The result points into s and ends at its first NUL, so s must outlive the use. CheckCharacters
// refuses U+0000, so checked text is not cut short.
const xmlChar* X(const std::string& s) {
    return reinterpret_cast<const xmlChar*>(s.c_str());
}

// Pads to at least four hex digits: 0x1 gives U+0001.
std::string CodeText(std::uint32_t code) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(code));
    return buffer;
}

// Checks that text is well-formed UTF-8 made only of characters XML 1.0
// allows: tab, line feed, carriage return, U+0020-U+D7FF, U+E000-U+FFFD and
// U+10000-U+10FFFF.
void CheckCharacters(std::string_view text, const char* what) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    // Each pass decodes one character. The bytes E2 82 AC start with code 0x2 and length 3, then
    // become 0x82 and 0x20AC as six bits are shifted in per continuation byte.
    while (i < n) {
        unsigned char c = p[i];
        std::uint32_t code;
        std::size_t length;
        if (c < 0x80) {
            code = c;
            length = 1;
        } else if ((c & 0xE0) == 0xC0) {
            code = c & 0x1F;
            length = 2;
        } else if ((c & 0xF0) == 0xE0) {
            code = c & 0x0F;
            length = 3;
        } else if ((c & 0xF8) == 0xF0) {
            code = c & 0x07;
            length = 4;
        } else {
            throw std::invalid_argument(std::string(what) + " is not valid UTF-8");
        }
        // A sequence cut off by the end of the text is refused here, before the loop below could
        // read past the view.
        if (i + length > n) throw std::invalid_argument(std::string(what) + " is not valid UTF-8");
        for (std::size_t k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) {
                throw std::invalid_argument(std::string(what) + " is not valid UTF-8");
            }
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        // Indexed by sequence length: the lowest code that needs that many bytes. C0 AF decodes to
        // 0x2F, below the 0x80 required of two bytes, so the overlong form is refused. Surrogates
        // and codes above 0x10FFFF, such as F4 90 80 80, fail in the same test.
        const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            throw std::invalid_argument(std::string(what) + " is not valid UTF-8");
        }
        // The code is a valid Unicode value by now, so the last range needs no upper bound.
        // U+0000, U+FFFE and U+FFFF are among those refused.
        bool allowed = code == 0x9 || code == 0xA || code == 0xD ||
                       (code >= 0x20 && code <= 0xD7FF) || (code >= 0xE000 && code <= 0xFFFD) ||
                       code >= 0x10000;
        if (!allowed) {
            throw std::invalid_argument(std::string(what) + " holds the character " +
                                        CodeText(code) + ", which XML cannot hold");
        }
        i += length;
    }
}

// Works on single bytes: any byte from 0x80 up passes, so names may hold multi-byte characters.
// CheckName leaves the validity of those sequences to CheckCharacters.
bool IsNameStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

bool IsNameChar(unsigned char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

void CheckName(std::string_view name, const char* what) {
    // The empty test comes first because name[0] may not be read on an empty view.
    bool ok = !name.empty() && IsNameStart(static_cast<unsigned char>(name[0]));
    for (std::size_t i = 1; ok && i < name.size(); ++i) {
        ok = IsNameChar(static_cast<unsigned char>(name[i]));
    }
    if (!ok) {
        throw std::invalid_argument(std::string(what) + " '" + std::string(name) +
                                    "' is not an XML name");
    }
    CheckCharacters(name, what);
}

}  // namespace

// Both libxml2 handles start null, so the destructor also cleans up when the constructor throws
// halfway.
struct XmlWriter::Impl {
    XmlWriterSettings settings;
    xmlBufferPtr buffer = nullptr;
    xmlTextWriterPtr writer = nullptr;
    int openElements = 0;
    bool started = false;  // something was written
    // Two slots, because an attribute passes its name and value to libxml2 in one call and one
    // copy must not overwrite the other.
    std::string scratch;
    std::string scratch2;

    ~Impl() {
        // The writer goes first: closing it can still push pending output into the buffer.
        if (writer != nullptr) xmlFreeTextWriter(writer);
        if (buffer != nullptr) xmlBufferFree(buffer);
    }

    // A string_view need not end in NUL, but libxml2 expects C strings, hence the copy. The
    // pointer holds until the slot is assigned again; reusing the slot also reuses its capacity.
    const xmlChar* Hold(std::string& slot, std::string_view text) {
        slot.assign(text);
        return X(slot);
    }

    // libxml2 reports failure as a negative result. Callers pass -1 themselves to refuse a call by
    // their own state, giving the same exception.
    static void Check(int result, const char* operation) {
        if (result < 0) {
            throw std::logic_error(std::string("XmlWriter: ") + operation +
                                   " is not allowed at this point of the document");
        }
    }
};

XmlWriter::XmlWriter(XmlWriterSettings settings) : impl_(std::make_unique<Impl>()) {
    detail::InitialiseXmlLibrary();
    impl_->settings = std::move(settings);
    impl_->buffer = xmlBufferCreate();
    if (impl_->buffer == nullptr) throw std::bad_alloc();
    impl_->writer = xmlNewTextWriterMemory(impl_->buffer, 0);
    if (impl_->writer == nullptr) throw std::bad_alloc();
    if (impl_->settings.indent) {
        CheckCharacters(impl_->settings.indentChars, "the indentation");
        xmlTextWriterSetIndent(impl_->writer, 1);
        xmlTextWriterSetIndentString(impl_->writer, X(impl_->settings.indentChars));
    }
}

// Defaulted here, where Impl is complete, as unique_ptr needs for deletion. A moved-from writer
// has a null impl_ and may only be assigned to or destroyed.
XmlWriter::XmlWriter(XmlWriter&&) noexcept = default;
XmlWriter& XmlWriter::operator=(XmlWriter&&) noexcept = default;
XmlWriter::~XmlWriter() = default;

void XmlWriter::WriteStartDocument() {
    Impl& s = *impl_;
    // With the declaration omitted this returns before the order check, so the call is then
    // harmless at any point.
    if (s.settings.omitXmlDeclaration) return;
    if (s.started) Impl::Check(-1, "WriteStartDocument");
    const std::string& encoding = s.settings.encodingName;
    CheckCharacters(encoding, "the encoding name");
    // The name goes into the raw declaration unescaped, so a quote or markup character would break
    // it.
    if (encoding.find_first_of("\"<>&") != std::string::npos) {
        throw std::invalid_argument("the encoding name '" + encoding + "' is not valid");
    }
    // libxml2's own declaration would switch the output to the named encoding;
    // the text stays UTF-8 here, so the declaration is written as it stands.
    std::string declaration = "<?xml version=\"1.0\"";
    if (!encoding.empty()) declaration += " encoding=\"" + encoding + "\"";
    declaration += "?>";
    // Raw output gets no automatic line break, so the one after the declaration is added by hand.
    if (s.settings.indent) declaration += "\n";
    Impl::Check(xmlTextWriterWriteRaw(s.writer, X(declaration)), "WriteStartDocument");
    s.started = true;
}

// Each pass closes the innermost element, lowering openElements by one or throwing, so the loop
// ends.
void XmlWriter::WriteEndDocument() {
    while (impl_->openElements > 0) WriteEndElement();
    Flush();
}

void XmlWriter::WriteStartElement(std::string_view name) {
    Impl& s = *impl_;
    CheckName(name, "the element name");
    Impl::Check(xmlTextWriterStartElement(s.writer, s.Hold(s.scratch, name)), "WriteStartElement");
    // Counted only after libxml2 has accepted the tag, so a failed call leaves the depth
    // unchanged.
    ++s.openElements;
    s.started = true;
}

void XmlWriter::WriteEndElement() {
    Impl& s = *impl_;
    if (s.openElements == 0) Impl::Check(-1, "WriteEndElement");
    Impl::Check(xmlTextWriterEndElement(s.writer), "WriteEndElement");
    --s.openElements;
}

void XmlWriter::WriteFullEndElement() {
    Impl& s = *impl_;
    if (s.openElements == 0) Impl::Check(-1, "WriteFullEndElement");
    Impl::Check(xmlTextWriterFullEndElement(s.writer), "WriteFullEndElement");
    --s.openElements;
}

void XmlWriter::WriteAttributeString(std::string_view name, std::string_view value) {
    Impl& s = *impl_;
    CheckName(name, "the attribute name");
    CheckCharacters(value, "the attribute value");
    // Once the start tag has been closed by content, libxml2 refuses the attribute and Check
    // raises the error.
    Impl::Check(
        xmlTextWriterWriteAttribute(s.writer, s.Hold(s.scratch, name), s.Hold(s.scratch2, value)),
        "WriteAttributeString");
}

void XmlWriter::WriteString(std::string_view text) {
    Impl& s = *impl_;
    CheckCharacters(text, "the text");
    if (s.openElements == 0) Impl::Check(-1, "WriteString");
    Impl::Check(xmlTextWriterWriteString(s.writer, s.Hold(s.scratch, text)), "WriteString");
}

void XmlWriter::WriteCData(std::string_view text) {
    Impl& s = *impl_;
    CheckCharacters(text, "the CDATA text");
    if (s.openElements == 0) Impl::Check(-1, "WriteCData");
    // "]]>" would end the section: close it after "]]" and open another one.
    std::size_t start = 0;
    // For "a]]>b", end is 1, so the first section holds "a]]" and start becomes 3; the second
    // holds ">b". An empty text still writes one empty section.
    for (;;) {
        std::size_t end = text.find("]]>", start);
        std::string_view part = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end + 2 - start);
        Impl::Check(xmlTextWriterWriteCDATA(s.writer, s.Hold(s.scratch, part)), "WriteCData");
        if (end == std::string_view::npos) break;
        start = end + 2;
    }
}

void XmlWriter::WriteComment(std::string_view text) {
    Impl& s = *impl_;
    CheckCharacters(text, "the comment");
    // A final '-' would run into the comment's closing mark and form "--" there.
    if (text.find("--") != std::string_view::npos || (!text.empty() && text.back() == '-')) {
        throw std::invalid_argument("a comment cannot hold \"--\" nor end with '-'");
    }
    Impl::Check(xmlTextWriterWriteComment(s.writer, s.Hold(s.scratch, text)), "WriteComment");
    // Comments may come before the root element, so they too must rule out a later declaration.
    s.started = true;
}

void XmlWriter::WriteElementString(std::string_view name, std::string_view text) {
    WriteStartElement(name);
    // Writing even an empty string would close the start tag; skipping it lets the element end in
    // its short, self-closing form.
    if (!text.empty()) WriteString(text);
    WriteEndElement();
}

int XmlWriter::Depth() const {
    return impl_->openElements;
}

void XmlWriter::Flush() {
    xmlTextWriterFlush(impl_->writer);
}

// Flushing moves what libxml2 still holds into the buffer, which is copied but not emptied:
// writing can go on, and a later call returns the whole text again. Open elements are not closed
// here; WriteEndDocument does that.
std::string XmlWriter::ToString() {
    Flush();
    const xmlChar* content = xmlBufferContent(impl_->buffer);
    int length = xmlBufferLength(impl_->buffer);
    if (content == nullptr || length <= 0) return {};
    return std::string(reinterpret_cast<const char*>(content), static_cast<std::size_t>(length));
}

}  // namespace engine
