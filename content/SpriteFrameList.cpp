/*
 * Reads the size and sprites of a frame list from XML, answers questions about the sprites as a
 * group and turns them into draw records. The frame queries go back to the items, which look their
 * frames up again each time, so two calls can give different answers. Item order carries through
 * to the frames and the records.
 */
#include "content/SpriteFrameList.h"

#include <algorithm>

#include "content/ChildListReader.h"
#include "content/ContentMessages.h"
#include "engine/Debug.h"

namespace game {
namespace {

namespace words = SpriteFrameListVocabulary;

constexpr std::string_view kUnexpected = "Unexpected node in a frame list: ";

}  // namespace

SpriteFrameList::SpriteFrameList() = default;
SpriteFrameList::~SpriteFrameList() = default;

bool SpriteFrameList::ParseAttributes(Attributes& attributes) {
    // Both reads run before their results are joined; with the calls inside the && a missing
    // revision would leave size unread.
    const bool hasRevision = TryConsume(attributes, words::RevisionAttribute);
    const bool hasSize = TryGetVector2(attributes, words::SizeAttribute, size_);
    return hasRevision && hasSize;
}

bool SpriteFrameList::ReadChild(engine::XmlReader& reader) {
    if (IsComment(reader)) return true;
    if (reader.NodeType() != engine::XmlNodeType::Element) {
        LogContentError(reader, std::string(kUnexpected) + engine::XmlNodeTypeName(reader.NodeType()) + " \"" +
                                    reader.Name() + "\"");
        return false;
    }
    if (reader.Name() != words::SpritesList) return false;
    items_ = ChildListReader::ReadChildList<SpriteFrameRef>(reader);
    return true;
}

bool SpriteFrameList::HasNoFrames() {
    // Stops at the first item that finds its frame, so the items after it are not looked up here.
    return std::none_of(items_.begin(), items_.end(), [](const auto& item) { return item->Resolve(); });
}

// The pointers are borrowed from items_ and hold only until a new sprites list replaces the items.
std::vector<SpriteFrameRef*> SpriteFrameList::ItemsNamed(std::string_view name) const {
    std::vector<SpriteFrameRef*> named;
    for (const auto& item : items_) {
        if (item->GetName() == name) named.push_back(item.get());
    }
    return named;
}

engine::Vector2 SpriteFrameList::MaxSize() {
    engine::Vector2 size(0.0f, 0.0f);
    for (const auto& item : items_) {
        const RectD bounds = item->GetBounds();
        if (bounds.IsEmpty()) continue;
        // Width and height grow separately: bounds of 40 by 10 and 20 by 30 give (40, 30), a size
        // neither item has.
        size.x = std::max(size.x, static_cast<float>(bounds.width));
        size.y = std::max(size.y, static_cast<float>(bounds.height));
    }
    return size;
}

const std::vector<SpriteFrame::Ptr>& SpriteFrameList::GetFrames() {
    frames_.clear();
    for (const auto& item : items_) {
        // Skipping null closes the gaps: with the second of three items missing, index 1 holds the
        // third item's frame.
        if (const SpriteFrame::Ptr& frame = item->GetFrame()) frames_.push_back(frame);
    }
    return frames_;
}

bool SpriteFrameList::IsBlank() {
    if (HasNoFrames()) return true;
    const engine::Vector2 size = MaxSize();
    return size.x == 0.0f || size.y == 0.0f;
}

DrawRecordList* SpriteFrameList::BuildRecords(const engine::Matrix4x4& m) {
    DrawRecordList* list = DrawRecord::NewList();
    for (const auto& item : items_) {
        DrawRecord* record = item->BuildRecord(m);
        if (record == nullptr) continue;
        record->m_size = size_;
        list->push_back(record);
    }
    return list;
}

}  // namespace game
