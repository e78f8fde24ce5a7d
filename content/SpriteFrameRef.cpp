/*
 * Reads one sprite's attributes, finds its sheet frame by name and builds the engine sprite and
 * draw record from it. The queries that need the frame start with Resolve, which refreshes frame_;
 * GetSprite then fills spriteRect_ and sprite_, and BuildRecord works from all three. Two
 * coordinate systems meet here: the frame's rectangle on its page, used to cut the sprite and for
 * the bounds, and the untrimmed source picture, used to place it.
 */
#include "content/SpriteFrameRef.h"

#include "content/ContentMessages.h"
#include "content/DocumentElement.h"
#include "content/ShellServices.h"
#include "drawing/SpriteNameResolver.h"
#include "engine/Debug.h"
#include "engine/Quaternion.h"
#include "engine/Vector3.h"

namespace game {
namespace {

namespace words = SpriteFrameRefVocabulary;

constexpr std::string_view kUnexpected = "Unexpected node in a sprite: ";
constexpr std::string_view kDepth = "A sprite is drawn under a transform that moves it in depth: ";

}  // namespace

SpriteFrameRef::SpriteFrameRef() = default;
SpriteFrameRef::~SpriteFrameRef() = default;

bool SpriteFrameRef::ParseAttributes(Attributes& attributes) {
    TryGetString(attributes, words::NameAttribute, name_);
    // The name and the source rect may be absent, so only these two results count; both are read
    // before they are joined, so one missing does not skip the other.
    const bool hasFrame = TryGetString(attributes, words::FrameAttribute, frameName_);
    TryGetDoubleRect(attributes, words::SourceRectAttribute, sourceRect_);
    const bool hasNormalized = TryGetBool(attributes, words::NormalizedAttribute, normalized_);
    return hasFrame && hasNormalized;
}

bool SpriteFrameRef::ReadChild(engine::XmlReader& reader) {
    if (IsComment(reader)) return true;
    if (reader.NodeType() != engine::XmlNodeType::Element) {
        LogContentError(reader, std::string(kUnexpected) + engine::XmlNodeTypeName(reader.NodeType()) + " \"" +
                                    reader.Name() + "\"");
        return false;
    }
    if (reader.Name() != words::PreviewElement) return false;
    ConsumeElement(reader);
    return true;
}

// Overwrites frame_ with the new answer, null included, so a frame that is no longer found is not
// kept. The key is not worked out again, so the attributes must be read before the first lookup.
bool SpriteFrameRef::Resolve() {
    // The key is the same every time; working it out once spares the name
    // resolver's per-call line for a name it cannot map.
    if (!key_) key_ = SpriteNameResolver::Resolve(frameName_);
    frame_ = FrameLookup::FindFrame(*key_);
    return frame_ != nullptr;
}

bool SpriteFrameRef::IsMissing() { return !Resolve(); }

// The reference is to the member that the next lookup overwrites; copy the pointer to hold on to
// the frame.
const SpriteFrame::Ptr& SpriteFrameRef::GetFrame() {
    Resolve();
    return frame_;
}

std::string SpriteFrameRef::Describe() const {
    if (name_.empty()) return frameName_;
    return std::string(words::DescribePrefix) + name_ + std::string(words::DescribeSeparator) + frameName_;
}

engine::Sprite* SpriteFrameRef::GetSprite() {
    if (!Resolve()) return sprite_.Get();
    if (engine::Sprite* sprite = sprite_.Get()) return sprite;

    // The shown part is worked out before the texture check because BuildRecord divides by
    // spriteRect_ whenever there is a frame, even while the texture is not loaded.
    const SpriteFrame& frame = *frame_;
    const double sourceWidth = frame.GetSourceWidth();
    const double sourceHeight = frame.GetSourceHeight();
    if (!sourceRect_.IsEmpty()) {
        RectD part = sourceRect_;
        // On a 200 by 100 source picture, the part (0.25, 0, 0.5, 1) becomes (50, 0, 100, 100).
        if (normalized_) part = RectD(0.0, 0.0, sourceWidth, sourceHeight).LerpRect(part);
        engine::Rect r = part.ToRect();
        // Turns the vertical axis over: in a picture 80 high, a part at y 10 with height 20 moves
        // to 80 - (10 + 20) = 50.
        r.y = static_cast<float>(sourceHeight) - (r.y + r.height);
        spriteRect_ = r;
    } else {
        spriteRect_ = engine::Rect(0.0f, 0.0f, static_cast<float>(sourceWidth), static_cast<float>(sourceHeight));
    }

    // Without a live texture there is nothing to cut from yet; the next query
    // tries again.
    engine::Texture2D* texture = frame.GetLoadedTexture();
    if (texture == nullptr) return nullptr;
    const engine::Rect whole(static_cast<float>(frame.GetX()), static_cast<float>(frame.GetY()),
                             static_cast<float>(frame.GetWidth()), static_cast<float>(frame.GetHeight()));
    // The sprite is cut from the whole trimmed frame even with a source rect; that part only
    // affects the placement in BuildRecord.
    sprite_ = engine::Sprite::Create(texture, whole, engine::Vector2(0.5f, 0.5f), 100.0f);
    return sprite_.Get();
}

RectD SpriteFrameRef::GetBounds() {
    if (!Resolve()) return RectD::Empty;
    const RectD f(frame_->GetX(), frame_->GetY(), frame_->GetWidth(), frame_->GetHeight());
    if (sourceRect_.IsEmpty()) return f;
    // A frame at (100, 40) of 200 by 100 with the normalized part (0.25, 0, 0.5, 1) gives (150,
    // 40, 100, 100).
    return normalized_ ? f.LerpRect(sourceRect_) : sourceRect_;
}

DrawRecord* SpriteFrameRef::BuildRecord(const engine::Matrix4x4& m) {
    DrawRecord* record = DrawRecord::Acquire();
    // Must come first: it refreshes frame_ and spriteRect_, which the rest of the method reads.
    engine::Sprite* sprite = GetSprite();
    record->m_sprite = sprite;
    record->m_label = frame_ != nullptr ? frame_->GetShortName() : name_;
    if (sprite != nullptr) {
        const engine::Rect r = sprite->rect();
        record->m_aspect = r.height / r.width;
    } else {
        record->m_aspect = 1.0f;
    }
    if (frame_ != nullptr) {
        // The trimmed frame sits in the picture it was cut from; the shown
        // part fills the view, so the frame is placed and scaled by that part.
        const engine::Rect s = spriteRect_;
        const float fw = static_cast<float>(frame_->GetWidth());
        const float fh = static_cast<float>(frame_->GetHeight());
        const float ox = static_cast<float>(frame_->GetOffsetX());
        const float oy = static_cast<float>(frame_->GetOffsetY());
        const float v = static_cast<float>(DocumentElement::ViewSize);
        // The offset counts from the top but the position from the bottom. For a 100 by 80 source
        // shown whole and a 40 by 20 frame at offset (10, 5), x is 10 / 100 = 0.1 of the view, y
        // is (80 - 25) / 80 = 0.6875 of it, and the scale is (0.4, 0.25).
        const engine::Vector3 position((ox - s.x) / s.width * v, (s.y + (s.height - (fh + oy))) / s.height * v, 0.0f);
        const engine::Vector3 scale(fw / s.width, fh / s.height, 1.0f);
        record->m_innerTransform = engine::Matrix4x4::TRS(position, engine::Quaternion::identity(), scale);
    }
    // Only logs; the record is still built with the transform as given.
    if (m.m23 != 0.0f) engine::Debug::Log(std::string(kDepth) + Describe());
    record->m_transform = m;
    record->m_alpha = 1.0f;
    return record;
}

}  // namespace game
