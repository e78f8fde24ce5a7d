// Clips of other drawables played one after another or side by side as one
// drawable. Its length comes from the clips' lengths; its progress is divided
// among the clips by spans of normalised time, one per clip, worked out
// once. Drawn, each clip whose span holds the progress is collected at its
// local time, with the clip's alpha multiplied into its records. A sequence
// may hold drawables of its own, which clips can play.
//
//   <sequence id="door-story" format="1" alignment="None" draw-mode="Normal"
//             anchor="0;0" offset-units="0;0" offset-pixels="0;0" visible="true"
//             mode="Series" option="false" frame-rate="12">
//     <drawables><sprite-list id="door-frames" .../></drawables>
//     <clips>
//       <clip id="door-opens" format="1" source="door-frames" .../>
//       <clip id="door-stays" format="1" source="door-frames" .../>
//     </clips>
//   </sequence>
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "content/ClipElement.h"
#include "content/DrawableElement.h"
#include "content/LayerElement.h"
#include "drawing/DrawRecord.h"
#include "engine/Matrix4x4.h"
#include "engine/Vector2.h"
#include "foundation/RectD.h"
#include "foundation/ValueRange.h"

namespace game {

namespace SequenceVocabulary {
inline constexpr std::string_view ModeAttribute = "mode";
// Required, and read by nothing.
inline constexpr std::string_view OptionAttribute = "option";
inline constexpr std::string_view FrameRateAttribute = "frame-rate";
inline constexpr std::string_view ClipsList = "clips";
// The same list name as a layer's.
inline constexpr std::string_view DrawablesList = LayerVocabulary::DrawablesList;
}  // namespace SequenceVocabulary

// How the clips share the playback.
enum class SequenceMode : std::int32_t {
    Series = 0,           // one after another, one clip drawn at a time
    Parallel = 1,         // side by side; open-ended clips stay on after their span
    ParallelBounded = 2,  // side by side; every clip ends with its span
};

class SequenceElement : public DrawableElement {
public:
    SequenceElement();
    ~SequenceElement() override;

    std::string_view GetElementName() const override { return DrawableVocabulary::SequenceElementName; }
    // The drawable's attributes, then mode, option and frame rate, all three
    // required.
    bool ParseAttributes(Attributes& attributes) override;
    // The drawable's children, the clips list and the drawables list; the
    // items of both become children of the sequence.
    bool ReadChild(engine::XmlReader& reader) override;

    using DrawableElement::GetRect;
    // Its own rectangle, else the first clip's source's; else empty.
    RectD GetRect() override;
    bool IsTimed() override { return true; }
    // As the panel definition above says (its second flag).
    bool IsStatic() override;
    // The sequence, then every clip source's leaves.
    LeafList& GatherLeaves(LeafList& list) override;
    // The spans, then the total length.
    int ComputeDuration() override;
    // The animated offset of the first clip whose span holds the progress,
    // at its local time (not clamped); (NaN, NaN) when none does.
    engine::Vector2 GetAnimatedOffset(float eased) override;
    // The records of each clip whose span holds the progress (of the first
    // of them only, one after another), each record's alpha times the clip's.
    // A sequence of no length plays everything at progress 0.
    DrawRecordList* BuildDrawRecords(bool collecting, const engine::Matrix4x4& transform, float eased, float c1,
                                     float c2) override;

    // Works out the spans and the total length, once: one after another,
    // the spans follow each other over 0..1 in proportion to the clips'
    // lengths (neighbours share a boundary); side by side, each starts at 0
    // and the longest spans 0..1.
    void UpdateRanges();
    const std::vector<ValueRange<float>>& GetRanges() const { return ranges_; }
    int GetTotalLength() const { return totalLength_; }

    // Null when the content gives no clips list.
    const std::vector<std::shared_ptr<ClipElement>>* GetClips() const { return hasClips_ ? &clips_ : nullptr; }
    const std::vector<std::shared_ptr<DrawableElement>>& GetDrawables() const { return drawables_; }
    SequenceMode GetMode() const { return mode_; }
    bool GetOptionFlag() const { return optionFlag_; }
    float GetFrameRate() const { return frameRate_; }

private:
    std::vector<std::shared_ptr<DrawableElement>> drawables_;
    std::vector<std::shared_ptr<ClipElement>> clips_;
    bool hasClips_ = false;
    SequenceMode mode_ = SequenceMode::Series;
    bool optionFlag_ = false;
    float frameRate_ = 12.0f;
    std::vector<ValueRange<float>> ranges_;
    int totalLength_ = 0;
    bool rangesDirty_ = true;
};

}  // namespace game

template <>
struct engine::EnumNames<game::SequenceMode> {
    static constexpr std::string_view typeName = "SequenceMode";
    static constexpr engine::EnumMember members[] = {{"Series", 0}, {"Parallel", 1}, {"ParallelBounded", 2}};
};
