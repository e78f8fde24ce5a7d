/*
 * Reads a drawable's frame list from XML and draws it by fitting the list's records into the
 * drawable's rectangle. The lookups and the records themselves come from the frame list. That list
 * may be null, and each method that uses it covers this case.
 */
#include "content/SpriteListDrawable.h"

#include "content/ChildListReader.h"
#include "content/ContentMessages.h"
#include "content/DocumentElement.h"
#include "engine/Quaternion.h"
#include "engine/Vector3.h"

namespace game {
namespace {

namespace words = SpriteListVocabulary;

}  // namespace

SpriteListDrawable::SpriteListDrawable() = default;
SpriteListDrawable::~SpriteListDrawable() = default;

bool SpriteListDrawable::ParseAttributes(Attributes& attributes) {
    bool ok = DrawableElement::ParseAttributes(attributes);
    // &= still evaluates the read when the base attributes failed, so batched is read either way.
    ok &= TryGetBool(attributes, words::BatchedAttribute, batched_);
    return ok;
}

bool SpriteListDrawable::ReadChild(engine::XmlReader& reader) {
    if (DrawableElement::ReadChild(reader)) return true;
    if (reader.NodeType() != engine::XmlNodeType::Element) {
        LogUnexpectedNode(*this, reader);
        return false;
    }
    if (reader.Name() != words::FramesList) return false;
    auto lists = ChildListReader::ReadChildList<SpriteFrameList>(reader);
    // Further frame lists are dropped, and an empty list clears one read earlier.
    frames_ = lists.empty() ? nullptr : lists.front();
    return true;
}

bool SpriteListDrawable::IsTimed() {
    if (GetTintAmount() > 0.0f) return false;
    // A list without frames has nothing to show either.
    return frames_ == nullptr || frames_->IsBlank();
}

const std::vector<SpriteFrame::Ptr>& SpriteListDrawable::GetFrames() {
    return frames_ != nullptr ? frames_->GetFrames() : NoFrames();
}

DrawRecordList* SpriteListDrawable::BuildDrawRecords(bool, const engine::Matrix4x4& transform, float, float,
                                                     float) {
    if (frames_ == nullptr) return DrawRecord::NewList();
    const RectD n = GetNormalizedRect();
    const engine::Vector2 view = DocumentElement::ViewSizeVector;
    // The items lay their frames out over the full view size, so a rectangle half as wide as the
    // view needs an x scale of 0.5.
    const engine::Vector3 scale(static_cast<float>(n.width / view.x), static_cast<float>(n.height / view.y), 1.0f);
    const engine::Vector3 position(static_cast<float>(0.0 + n.x), static_cast<float>(0.0 + n.y), 0.0f);
    // The rectangle's placement is on the right, so it applies before the caller's transform.
    const engine::Matrix4x4 m =
        transform * engine::Matrix4x4::TRS(position, engine::Quaternion::identity(), scale);
    return frames_->BuildRecords(m);
}

}  // namespace game
