/*
 * Reads sheet indexes into a name-to-frame table and answers lookups from it. Parse hands the
 * table's own containers to a reader that makes one forward pass, going down from root to page to
 * frame, so whatever was added before an error stays. Get looks in the frames first, then among
 * the names already missed, and keeps a new miss so that it is logged once. A frame read later
 * takes its name back out of the misses.
 */
#include "content/FrameTable.h"

#include <utility>

#include "content/ContentError.h"
#include "content/ContentVocabulary.h"
#include "content/XmlContentReader.h"
#include "engine/Debug.h"
#include "engine/NumberText.h"
#include "engine/XmlReader.h"

namespace game {
namespace {

namespace words = FrameTableVocabulary;
using engine::XmlNodeType;
using engine::XmlReader;

constexpr std::string_view kPrefix = "FrameTable: ";

bool IsWhitespace(const XmlReader& reader) {
    return reader.NodeType() == XmlNodeType::Whitespace ||
           reader.NodeType() == XmlNodeType::SignificantWhitespace;
}

// "FrameTable: sheets/doors, line 3: <what> <name>".
void LogAt(const XmlReader& reader, std::string_view what) {
    engine::Debug::LogError(std::string(kPrefix) + reader.SourceName() + ", line " +
                            std::to_string(reader.LineNumber()) + ": " + std::string(what) + " " +
                            engine::XmlNodeTypeName(reader.NodeType()) + " \"" + reader.Name() + "\"");
}

// Lives for one Parse call and works directly on the table's containers. The reader's position is
// the shared state: ReadRoot and ReadPage normally stop on the end tag of their element, or on the
// element itself when it is empty, and the caller's next Read moves on. ReadFrame differs by
// stopping one node further.
class IndexReader {
public:
    IndexReader(XmlReader& reader, std::string_view sheetPath,
                engine::OrderedDictionary<std::string, SpriteFrame::Ptr>& frames,
                std::unordered_set<std::string, engine::TransparentStringHash, std::equal_to<>>& misses)
        : reader_(reader), sheetPath_(sheetPath), frames_(frames), misses_(misses) {}

    void ReadDocument() {
        if (reader_.MoveToContent() == XmlNodeType::None) return;
        // MoveToContent already stands on a node that has to be handled, so the first Read comes
        // after it.
        do {
            if (reader_.NodeType() == XmlNodeType::Element) {
                if (reader_.Name() == words::RootElement) {
                    ReadRoot();
                } else {
                    // The element is logged but not skipped: the loop goes on into its children,
                    // and a root element nested there is still read.
                    LogAt(reader_, "not a sheet index root:");
                }
            } else if (!IsWhitespace(reader_)) {
                LogAt(reader_, "unexpected node outside the root:");
            }
        } while (reader_.Read());
    }

private:
    void ReadRoot() {
        // An empty element has no end tag, so the loop below would run on into the nodes after it.
        if (reader_.IsEmptyElement()) return;
        while (reader_.Read()) {
            switch (reader_.NodeType()) {
            case XmlNodeType::Whitespace:
            case XmlNodeType::SignificantWhitespace: break;
            // The first end tag ends the root, also one of an element inside
            // an element that is not a page.
            case XmlNodeType::EndElement: return;
            case XmlNodeType::Element:
                if (reader_.Name() == words::PageElement) {
                    ReadPage();
                } else {
                    LogAt(reader_, "not a page:");
                }
                break;
            default: LogAt(reader_, "unexpected node in the root:"); break;
            }
        }
    }

    void ReadPage() {
        XmlContentReader::Attributes attributes = XmlContentReader::ReadAttributes(reader_);
        std::int32_t number = -1;
        try {
            // A missing number leaves the page at -1, while a malformed one raises and ends the
            // parse.
            if (!XmlContentReader::TryGetInt(attributes, words::PageNumberAttribute, number)) number = -1;
        } catch (...) {
            RethrowWithPlace(reader_);
        }
        // Page 2 of "sheets/doors" gets that path, the separator and "2" as its key, shared by the
        // frames of the page.
        const std::string pageKey =
            std::string(sheetPath_) + std::string(ContentVocabulary::PathSeparator) + std::to_string(number);
        // The page's texture loads when a frame is first drawn; a page that
        // does not load is reported then, as named here.
        pagePlace_ = reader_.SourceName() + ", line " + std::to_string(reader_.LineNumber());
        if (reader_.IsEmptyElement()) return;

        // After a frame the reader already stands on the next node.
        bool advance = true;
        // Reading again after a frame would lose a node: in two frame elements with no whitespace
        // between them, the second would be passed over.
        while (!advance || reader_.Read()) {
            advance = true;
            // The skip at the end of ReadFrame can reach the end of the text without a Read here
            // returning false.
            if (reader_.Eof()) return;
            switch (reader_.NodeType()) {
            case XmlNodeType::Whitespace:
            case XmlNodeType::SignificantWhitespace: break;
            case XmlNodeType::EndElement: return;
            case XmlNodeType::Element:
                if (reader_.Name() == words::FrameElement) {
                    ReadFrame(pageKey);
                    advance = false;
                } else {
                    LogAt(reader_, "not a frame:");
                }
                break;
            default: LogAt(reader_, "unexpected node in a page:"); break;
            }
        }
    }

    // Leaves the reader on the node after the frame element.
    void ReadFrame(const std::string& pageKey) {
        XmlContentReader::Attributes attributes = XmlContentReader::ReadAttributes(reader_);
        const int line = reader_.LineNumber();
        const std::string* name = attributes.Find(words::FrameNameAttribute);
        if (name == nullptr) {
            engine::Debug::LogError(std::string(kPrefix) + reader_.SourceName() + ", line " +
                                    std::to_string(line) + ": a frame without a name is left out");
            reader_.Skip();
            return;
        }
        // The frames are the whole table's, so a name used by an earlier page or an earlier Parse
        // counts as a duplicate too.
        if (frames_.ContainsKey(*name)) {
            ContentError error("frame \"" + *name + "\" is already in the sprite index");
            StampContentError(error, reader_);
            throw error;
        }
        SpriteFrame::Ptr frame;
        try {
            frame = SpriteFrame::FromAttributes(attributes, pageKey, pagePlace_);
        } catch (...) {
            RethrowWithPlace(reader_);
        }
        // Keeps a name from standing in both containers at once.
        misses_.erase(*name);
        frames_.Add(*name, std::move(frame));
        // Moved on only now, because the errors above take their place from the reader's current
        // position.
        reader_.Skip();
    }

    XmlReader& reader_;
    // A view of Parse's argument, valid because the reader does not outlive that call.
    std::string_view sheetPath_;
    std::string pagePlace_;
    engine::OrderedDictionary<std::string, SpriteFrame::Ptr>& frames_;
    std::unordered_set<std::string, engine::TransparentStringHash, std::equal_to<>>& misses_;
};

}  // namespace

void FrameTable::Parse(std::string text, std::string_view sheetPath) {
    // Has to stay in scope for the whole read, so that numbers parse alike under any user locale.
    const engine::CultureScope culture(engine::kInvariantCulture);
    XmlReader reader = XmlReader::FromString(std::move(text), std::string(sheetPath));
    IndexReader(reader, sheetPath, frames_, misses_).ReadDocument();
}

SpriteFrame::Ptr FrameTable::Get(std::string_view name) {
    SpriteFrame::Ptr frame;
    if (const SpriteFrame::Ptr* found = frames_.Find(name)) {
        frame = *found;
    } else if (misses_.find(name) != misses_.end()) {
        return nullptr;
    } else {
        engine::Debug::Log(std::string(kPrefix) + "no frame named " + std::string(name));
        // Stored before the default is asked for, so the next lookup of this name returns early
        // and logs nothing.
        misses_.emplace(name);
        frame = DefaultFrame();
    }
    if (frame == nullptr) return nullptr;
    // Called for its effect on the frame; the texture returned is not needed here.
    frame->GetTexture();
    return frame;
}

SpriteFrame::Ptr FrameTable::DefaultFrame() {
    // Made from the game manager's default sprite once both exist.
    return nullptr;
}

}  // namespace game
