// One drawing layer of a scene content: the drawables it shows, bound to a
// state variable (its style), with an alpha, a colour and an optional script
// binding whose behaviour works on the layer.
//
//   <layer id="door-layer" format="1" style="door-state" binding="door-script"
//          alpha="0.5" color="-16777216" color-alpha="1"/>
//
// The colour is an ARGB integer; its own alpha byte is not used, the
// color-alpha attribute gives the alpha.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/ContentElement.h"
#include "content/ElementRef.h"
#include "content/SpriteFrame.h"
#include "engine/Color.h"
#include "engine/Vector3.h"
#include "foundation/RectD.h"

namespace game {

class DrawableElement;
class IContentBehaviour;
class LayerStyle;
class ScriptBinding;

namespace LayerVocabulary {
inline constexpr std::string_view Element = "layer";
inline constexpr std::string_view StyleAttribute = "style";
inline constexpr std::string_view BindingAttribute = "binding";
inline constexpr std::string_view AlphaAttribute = "alpha";
inline constexpr std::string_view ColorAttribute = "color";
inline constexpr std::string_view ColorAlphaAttribute = "color-alpha";
inline constexpr std::string_view DrawablesList = "drawables";
}  // namespace LayerVocabulary

class LayerElement;

// Orders elements by their place in one layer's drawables: an element that is
// no drawable first, then drawables not in the layer, then the layer's own
// in document order.
class LayerOrderComparer : public ContentOwner {
public:
    explicit LayerOrderComparer(const LayerElement& layer) : layer_(layer) {}
    int Compare(const ContentElement& a, const ContentElement& b) const override;

private:
    const LayerElement& layer_;

    // -1 for an element that is not one of the layer's drawables.
    int PositionOf(const ContentElement& element) const;
};

// A layer is its own elements' owner: they sort by their place in it.
class LayerElement : public ContentElement {
public:
    LayerElement();
    ~LayerElement() override;

    std::string_view GetElementName() const override { return LayerVocabulary::Element; }
    bool ParseAttributes(Attributes& attributes) override;
    bool ReadChild(engine::XmlReader& reader) override;

    // The drawables list, read through the drawable factory.
    const std::vector<std::shared_ptr<DrawableElement>>& GetDrawables() const { return drawables_; }
    // The sprite frames of every drawable, in drawable order.
    std::vector<SpriteFrame::Ptr> GetFrames() const;
    float GetAlpha() const { return alpha_; }
    // The colour as read: every component NaN without a colour attribute.
    engine::Color GetColorValue() const { return color_; }
    float GetColorAlpha() const { return colorAlpha_; }
    // The colour's red, green and blue with the color-alpha as alpha.
    engine::Color GetColor() const;

    // The state variable the layer is bound to. One that does not resolve
    // logs an error line, at every call, and gives a neutral stand-by style
    // (flag false, offsets zero) shared by all such layers.
    LayerStyle* GetStyle() const;
    // The style's name; empty for a layer without a style attribute.
    std::string GetStyleName() const;
    // The style's offset; zero for a layer without a style attribute.
    engine::Vector3 GetStyleOffset() const;
    // True for a layer without a style attribute, else the style's flag.
    bool IsStyleFlagSet() const;

    ScriptBinding* GetBinding() const;
    // The binding's behaviour (created on first use); null without binding
    // or without a behaviour.
    IContentBehaviour* GetBehaviour() const;

    // The reference rect of the scene content that holds the layer; the unit
    // square for a layer outside any content.
    RectD GetReferenceRect() const;

    static std::string_view StripPrefix(std::string_view text);
    // The holding element's description, the path separator, the layer's name.
    std::string ToString() const;

private:
    LayerOrderComparer order_;
    std::vector<std::shared_ptr<DrawableElement>> drawables_;
    ElementRef<LayerStyle> style_;
    float alpha_ = 0.0f;
    engine::Color color_;
    float colorAlpha_ = 0.0f;
    ElementRef<ScriptBinding> binding_;
};

}  // namespace game
