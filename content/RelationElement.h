// A relation between the panel it lies under and another panel: where the
// other panel must stand (a grid neighbour, attached, inside), which contents
// it must show, and an optional condition. Relations sit in the relations
// lists of scene contents; the rule board decides from them which actions are
// possible and whether a relation holds, and the controller uses the kind
// when panels are dropped, swapped or nested.
//
//   <relation id="key-in-lock" format="1" target="key" shows="key-whole;key-bent"
//             kind="Contain" free-target="false" hotspot-target="false">
//     <when><condition .../></when>
//   </relation>
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "content/ConditionElement.h"
#include "content/ContentElement.h"
#include "content/ElementRef.h"
#include "engine/XmlReader.h"
#include "foundation/RelationKind.h"

namespace game {

class NodeDefinition;

namespace RelationVocabulary {
inline constexpr std::string_view RelationElementName = "relation";

inline constexpr std::string_view TargetAttribute = "target";
inline constexpr std::string_view ShowsAttribute = "shows";
inline constexpr std::string_view KindAttribute = "kind";
inline constexpr std::string_view FreeTargetAttribute = "free-target";
inline constexpr std::string_view HotspotTargetAttribute = "hotspot-target";
}  // namespace RelationVocabulary

class RelationElement : public ContentElement {
public:
    std::string_view GetElementName() const override { return RelationVocabulary::RelationElementName; }
    // All five attributes are required, the target contents too (an empty
    // list may be written "").
    bool ParseAttributes(Attributes& attributes) override;
    // The single-condition list, and comments.
    bool ReadChild(engine::XmlReader& reader) override;

    // The other panel; null when it names no panel definition.
    NodeDefinition* GetTarget() const;
    // The contents the other panel must show (any one of them); ids that
    // find nothing are left out. No test when empty.
    const std::vector<ContentElement*>& GetTargets() const;
    RelationKind GetKind() const { return kind_; }
    // For attach and contain: the relation also holds for a target panel
    // that is off the board and held by no other panel.
    bool AcceptsFreeTarget() const { return freeTarget_; }
    bool IsFreeTargetRelation() const { return freeTarget_; }
    // The relation may apply while the target panel shows a hotspot.
    bool AllowsHotspotTarget() const { return hotspotTarget_; }
    // Null counts as true.
    ConditionElement* GetCondition() const { return condition_.get(); }
    // Replaces the condition; a condition becomes a child of the relation.
    void SetCondition(std::shared_ptr<ConditionElement> condition);

private:
    ElementRef<NodeDefinition> target_;
    std::optional<ElementRefList<ContentElement>> targets_;
    RelationKind kind_ = RelationKind::Contain;
    bool freeTarget_ = false;
    bool hotspotTarget_ = false;
    std::shared_ptr<ConditionElement> condition_;
};

}  // namespace game
