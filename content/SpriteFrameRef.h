// One sprite of a sprite list: a sheet frame named by its resource name,
// optionally cut down to a part of the frame. Not a content element (no id,
// no place in the tree); the frame list that holds it reads it.
//
//   <sprite frame="art/sprites/hall/door.png" normalized="true"
//           name="door" source-rect="0.25;0;0.5;1"/>
//
// The frame is looked up again on every query, in the game manager's frame
// table (a dictionary hit that also keeps the frame's texture loaded), and
// the last answer kept. The engine sprite is made once, the first time the
// frame and a live texture exist, and made again when the engine destroyed
// it. Main thread only, reading aside.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "content/SpriteFrame.h"
#include "content/XmlContentReader.h"
#include "drawing/DrawRecord.h"
#include "engine/Matrix4x4.h"
#include "engine/Object.h"
#include "engine/Rect.h"
#include "engine/Sprite.h"
#include "foundation/RectD.h"

namespace game {

namespace SpriteFrameRefVocabulary {
inline constexpr std::string_view Element = "sprite";
inline constexpr std::string_view NameAttribute = "name";
inline constexpr std::string_view FrameAttribute = "frame";
inline constexpr std::string_view SourceRectAttribute = "source-rect";
inline constexpr std::string_view NormalizedAttribute = "normalized";
// A child a content tool may leave inside a sprite; read over whole.
inline constexpr std::string_view PreviewElement = "preview";
// Describe: "sprite door = art/sprites/hall/door.png".
inline constexpr std::string_view DescribePrefix = "sprite ";
inline constexpr std::string_view DescribeSeparator = " = ";
}  // namespace SpriteFrameRefVocabulary

class SpriteFrameRef : public XmlContentReader {
public:
    SpriteFrameRef();
    ~SpriteFrameRef() override;

    std::string_view GetElementName() const override { return SpriteFrameRefVocabulary::Element; }
    // name, frame, source-rect, normalized; the frame and normalized are
    // required.
    bool ParseAttributes(Attributes& attributes) override;
    // Comments, and the preview child (read over whole); any other child is
    // refused, a node that is not an element also logged.
    bool ReadChild(engine::XmlReader& reader) override;

    // Looks the frame up in the game manager's frame table (by the frame key
    // of the frame name); whether one was found. Every query below resolves
    // first.
    bool Resolve();
    bool IsMissing();
    const SpriteFrame::Ptr& GetFrame();
    const std::string& GetName() const { return name_; }
    const std::string& GetFrameName() const { return frameName_; }
    const RectD& GetSourceRect() const { return sourceRect_; }
    bool IsNormalized() const { return normalized_; }
    // The name and the frame name, or the frame name alone without a name.
    std::string Describe() const;

    // The engine sprite of the whole trimmed frame; null without a frame or
    // while its texture is not loaded (the last sprite made, when there is
    // no frame now).
    engine::Sprite* GetSprite();
    // The part of the frame shown, in frame pixels, flipped to count from the
    // top; set when the sprite is made.
    engine::Rect GetSpriteRect() const { return spriteRect_; }
    // The frame's rectangle on its page, or the source rect within it
    // (scaled over it when normalised); empty without a frame.
    RectD GetBounds();
    // One pooled record: the sprite under the transform, with the trimmed
    // frame placed and scaled so that the shown part fills the view. Always
    // a record, without a sprite (labelled with this name) when the frame is
    // missing.
    DrawRecord* BuildRecord(const engine::Matrix4x4& transform);

private:
    std::string name_;
    std::string frameName_;
    RectD sourceRect_ = RectD::Empty;
    bool normalized_ = false;
    engine::Rect spriteRect_;
    SpriteFrame::Ptr frame_;
    engine::Ref<engine::Sprite> sprite_;
    // The frame key of the frame name, worked out on the first lookup.
    std::optional<std::string> key_;
};

}  // namespace game
