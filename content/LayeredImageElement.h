// One drawable turned into a nested view: a single record whose children,
// the layer's records, are rendered at a quarter scale through a view of
// their own and shown, blurred, at the layer alpha over a dark backdrop;
// an optional second layer is collected untranslated into the nested
// view's mask texture.
//
//   <layered-image id="memory" format="1" alignment="None" draw-mode="Normal"
//                  anchor="0;0" offset-units="0;0" offset-pixels="0;0"
//                  layer="memory-picture" second-layer="memory-mask"
//                  layer-offset="10;0" layer-alpha="0.5" dark-backdrop="true"/>
//
// Both layers are collected without force: they are drawn only when their
// own visible flags are set.
#pragma once

#include <string_view>

#include "content/DrawableElement.h"
#include "content/ElementRef.h"
#include "engine/Vector2.h"

namespace game {

namespace LayeredImageVocabulary {
inline constexpr std::string_view LayerAttribute = "layer";
inline constexpr std::string_view SecondLayerAttribute = "second-layer";
inline constexpr std::string_view LayerOffsetAttribute = "layer-offset";
inline constexpr std::string_view LayerAlphaAttribute = "layer-alpha";
inline constexpr std::string_view DarkBackdropAttribute = "dark-backdrop";
}  // namespace LayeredImageVocabulary

class LayeredImageElement : public DrawableElement {
public:
    // The scale at which the nested view renders the layer.
    static constexpr float NestedScale = 0.25f;

    LayeredImageElement();
    ~LayeredImageElement() override;

    std::string_view GetElementName() const override { return DrawableVocabulary::LayeredImageElementName; }
    // The base attributes, then the two layers, the offset, the alpha and
    // the backdrop; all but the second layer are required.
    bool ParseAttributes(Attributes& attributes) override;

    // The layers, resolved; null when they find no drawable.
    DrawableElement* GetLayer() const { return layer_.Get(); }
    DrawableElement* GetSecondLayer() const { return secondLayer_.Get(); }
    engine::Vector2 GetLayerOffset() const { return layerOffset_; }
    double GetLayerAlpha() const { return layerAlpha_; }
    bool HasDarkBackdrop() const { return darkBackdrop_; }

    // Timed when either layer is.
    bool IsTimed() override;
    // The layer's answer; static without a layer.
    bool IsStatic() override;
    // The longer of the two layers' durations.
    int ComputeDuration() override;
    // One nested-view record, or nothing without a layer.
    DrawRecordList* BuildDrawRecords(bool collecting, const engine::Matrix4x4& transform, float eased, float c1,
                                     float c2) override;

private:
    ElementRef<DrawableElement> layer_;
    ElementRef<DrawableElement> secondLayer_;
    engine::Vector2 layerOffset_;
    double layerAlpha_ = 0.5;
    bool darkBackdrop_ = true;
    // Made on the first draw: the path does not change after reading.
    std::string recordName_;
};

}  // namespace game
