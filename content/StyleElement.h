// Panel state variables. Despite the name, a StyleElement is a state
// variable of a panel: it lists the values the variable can take (RuleList
// elements, see RuleElement.h) and names the one a panel starts with. Each
// panel keeps one current value per variable; the rules of the current value
// move it on. Content writes a variable as one of two kinds: a plain state
// (BasicStyle), or a layer state (LayerStyle), which also shapes the drawing
// layers bound to it and is the only kind whose rules wait for playbacks.
//
//   <state id="door" format="1" initial="door-shut">
//     <values>
//       <value id="door-shut" format="1"><rules>...</rules></value>
//       <value id="door-open" format="1"/>
//     </values>
//   </state>
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/ContentElement.h"
#include "content/ElementRef.h"
#include "engine/Vector3.h"
#include "engine/XmlReader.h"

namespace game {

class RuleList;

namespace StyleVocabulary {
inline constexpr std::string_view BasicStyleElement = "state";
inline constexpr std::string_view LayerStyleElement = "layer-state";
inline constexpr std::string_view ValueListElement = "values";

inline constexpr std::string_view InitialAttribute = "initial";
inline constexpr std::string_view LayerFlagAttribute = "layer-flag";
inline constexpr std::string_view OffsetAAttribute = "offset-a";
inline constexpr std::string_view OffsetBAttribute = "offset-b";
inline constexpr std::string_view LabelAttribute = "label";

// What LayerStyle::StripPrefix (and the layers' own) takes off a name.
inline constexpr std::string_view LayerNamePrefix = "layer-";
}  // namespace StyleVocabulary

// A state variable: its values and the one a panel starts with. Not read
// from content itself; BasicStyle and LayerStyle are.
class StyleElement : public ContentElement {
public:
    using ValueList = std::vector<std::shared_ptr<RuleList>>;

    // The initial value (optional).
    bool ParseAttributes(Attributes& attributes) override;
    // The values list, and comments.
    bool ReadChild(engine::XmlReader& reader) override;

    // The values, in document order.
    const ValueList& CollectItems() const { return values_; }
    // The initial value; the first value when none is named or the named one
    // is not a value; null for a variable without values.
    RuleList* GetDefaultItem() const;

private:
    ValueList values_;
    ElementRef<RuleList> initial_;
};

// A plain state variable.
class BasicStyle : public StyleElement {
public:
    std::string_view GetElementName() const override { return StyleVocabulary::BasicStyleElement; }
};

// A state variable that also shapes the layers bound to it: a flag the
// layers read and an offset (the sum of two vectors) they are moved by.
class LayerStyle : public StyleElement {
public:
    // What a layer whose style is missing stands on: flag off, no offset.
    LayerStyle() = default;

    std::string_view GetElementName() const override { return StyleVocabulary::LayerStyleElement; }
    // The flag and both offsets are required; the label is not.
    bool ParseAttributes(Attributes& attributes) override;

    bool IsFlagSet() const { return flag_; }
    const engine::Vector3& GetOffsetA() const { return offsetA_; }
    const engine::Vector3& GetOffsetB() const { return offsetB_; }
    // Both offsets added.
    engine::Vector3 GetOffset() const;
    // None when the content gives none.
    const std::optional<std::string>& GetLabel() const { return label_; }

    // The text without StyleVocabulary::LayerNamePrefix when it starts with
    // it, else the text unchanged.
    static std::string_view StripPrefix(std::string_view text);

private:
    bool flag_ = false;
    engine::Vector3 offsetA_{0.0f, 0.0f, 0.0f};
    engine::Vector3 offsetB_{0.0f, 0.0f, 0.0f};
    std::optional<std::string> label_;
};

}  // namespace game
