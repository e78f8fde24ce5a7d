// The definition of one panel: its scenes (which carry its contents, state
// variables and script bindings), the content it shows first, two watched
// state values and two flags. The scene controller makes one panel per
// definition.
//
//   <panel id="hall" format="1" content="hall-dark" watched-state="hall-lit"
//          final-state="hall-open" animated="true" flag-b="true">
//     <scenes><scene id="hall-scene" format="1"/></scenes>
//   </panel>
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "content/ContentElement.h"
#include "content/ElementRef.h"
#include "engine/XmlReader.h"

namespace game {

class RuleList;
class SceneDefinition;

namespace NodeVocabulary {
inline constexpr std::string_view NodeDefinitionElement = "panel";
inline constexpr std::string_view SceneListElement = "scenes";

inline constexpr std::string_view ContentAttribute = "content";
inline constexpr std::string_view WatchedStateAttribute = "watched-state";
inline constexpr std::string_view FinalStateAttribute = "final-state";
inline constexpr std::string_view AnimatedAttribute = "animated";  // flag A
inline constexpr std::string_view FlagBAttribute = "flag-b";
}  // namespace NodeVocabulary

class NodeDefinition : public ContentElement {
public:
    using SceneList = std::vector<std::shared_ptr<SceneDefinition>>;

    NodeDefinition();
    ~NodeDefinition() override;

    std::string_view GetElementName() const override { return NodeVocabulary::NodeDefinitionElement; }
    // The initial content and both flags are required; the watched values
    // are not. An element without attributes keeps both flags set.
    bool ParseAttributes(Attributes& attributes) override;
    // The scenes list, and comments.
    bool ReadChild(engine::XmlReader& reader) override;
    // The panel reached the final watched value: every drawable below the
    // definition, in walk order, forgets what it had worked out.
    void OnFinalState() override;

    // Empty until the list is read.
    const SceneList& GetScenes() const { return scenes_; }
    // The initial content; when it names nothing, the first scene content of
    // a depth-first walk in document order (the definition first); null
    // when there is none.
    ContentElement* ResolveInitialContent() const;
    // The watched values; null when none is named or it is not a value.
    RuleList* GetStateRefA() const;
    RuleList* GetStateRefB() const;
    void SetStateRefA(RuleList* value);
    // Flag A, read by the animated drawables below the definition.
    bool IsAnimationFlagSet() const { return flagA_; }
    bool IsFlagBSet() const { return flagB_; }

private:
    SceneList scenes_;
    ElementRef<ContentElement> initialContent_;
    ElementRef<RuleList> stateRefA_;
    ElementRef<RuleList> stateRefB_;
    bool flagB_ = true;
    bool flagA_ = true;
};

}  // namespace game
