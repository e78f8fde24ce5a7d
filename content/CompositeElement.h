// Fades one drawable in over one second of playback: its third element is
// drawn with its records' alpha times the eased progress. The first and
// second elements name the pair the composite stands between; Refresh
// resolves them again after the content changed.
//
//   <composite id="dawn" format="1" alignment="None" draw-mode="Normal"
//              anchor="0;0" offset-units="0;0" offset-pixels="0;0"
//              first="night" second="day" third="day-fading-in"/>
//
// The third element is collected without force: it is drawn only when its
// own visible flag is set.
#pragma once

#include <string_view>

#include "content/DrawableElement.h"
#include "content/ElementRef.h"

namespace game {

namespace CompositeVocabulary {
inline constexpr std::string_view FirstAttribute = "first";
inline constexpr std::string_view SecondAttribute = "second";
inline constexpr std::string_view ThirdAttribute = "third";
}  // namespace CompositeVocabulary

class CompositeElement : public DrawableElement {
public:
    // The length of the fade, in ms.
    static constexpr int FadeDuration = 1000;

    std::string_view GetElementName() const override { return DrawableVocabulary::CompositeElementName; }
    // The base attributes, then the three elements, all required; the
    // composite then asks for a refresh.
    bool ParseAttributes(Attributes& attributes) override;

    DrawableElement* GetFirst() const { return first_.Get(); }
    DrawableElement* GetSecond() const { return second_.Get(); }
    DrawableElement* GetThird() const { return third_.Get(); }
    bool NeedsRefresh() const { return refresh_; }

    // Without a pending refresh the composite itself. Otherwise (logged)
    // null when the second element finds nothing, else the first and second
    // elements looked up again and the second returned.
    ContentElement* Refresh();

    void Invalidate() override { refresh_ = true; }
    void OnFinalState() override { refresh_ = true; }
    bool IsTimed() override { return true; }
    bool IsStatic() override { return false; }
    int ComputeDuration() override { return FadeDuration; }
    // The third element's records, their alpha times the eased progress.
    // Without a third element nothing (logged once).
    DrawRecordList* BuildDrawRecords(bool collecting, const engine::Matrix4x4& transform, float eased, float c1,
                                     float c2) override;

private:
    ElementRef<DrawableElement> first_;
    ElementRef<DrawableElement> second_;
    ElementRef<DrawableElement> third_;
    bool refresh_ = false;
    bool missingReported_ = false;
};

}  // namespace game
