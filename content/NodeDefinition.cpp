/*
 * Reads a panel's definition and finds the content it starts with. Parsing fills references to the
 * initial content and the two watched values, and ReadChild stores the scenes and also adds them
 * as children. That second step matters because the fallback search for initial content walks the
 * children, not the scene list.
 */
#include "content/NodeDefinition.h"

#include "content/ChildListReader.h"
#include "content/ContentMessages.h"
#include "content/ContentUtil.h"
#include "content/DrawableElement.h"
#include "content/RuleElement.h"
#include "content/SceneContentElement.h"
#include "content/SceneDefinition.h"

namespace game {

namespace words = NodeVocabulary;

namespace {

// Depth-first, document order, the element itself first.
ContentElement* FirstSceneContent(const ContentElement* element) {
    // The element passed in is not tested itself. Each child's whole subtree is searched before
    // the next child, so a content deep in the first scene wins over one directly in the second.
    for (const auto& child : element->GetChildren()) {
        if (dynamic_cast<SceneContentElement*>(child.get()) != nullptr) return child.get();
        if (ContentElement* found = FirstSceneContent(child.get())) return found;
    }
    return nullptr;
}

}  // namespace

NodeDefinition::NodeDefinition() = default;
NodeDefinition::~NodeDefinition() = default;

bool NodeDefinition::ParseAttributes(Attributes& attributes) {
    bool ok = ContentElement::ParseAttributes(attributes);
    ok &= TryGetObject(attributes, words::ContentAttribute, this, initialContent_);
    // The watched values are optional, so their results do not touch ok.
    TryGetObject(attributes, words::WatchedStateAttribute, this, stateRefA_);
    TryGetObject(attributes, words::FinalStateAttribute, this, stateRefB_);
    ok &= TryGetBool(attributes, words::AnimatedAttribute, flagA_);
    ok &= TryGetBool(attributes, words::FlagBAttribute, flagB_);
    return ok;
}

bool NodeDefinition::ReadChild(engine::XmlReader& reader) {
    if (IsComment(reader)) return true;
    if (reader.NodeType() != engine::XmlNodeType::Element) {
        LogUnexpectedNode(*this, reader);
        return false;
    }
    if (reader.Name() != words::SceneListElement) return false;
    // A second scenes list replaces the stored one instead of extending it.
    scenes_ = ChildListReader::ReadChildList<SceneDefinition>(reader);
    ContentUtil::AddChildren(*this, scenes_);
    return true;
}

void NodeDefinition::OnFinalState() {
    for (DrawableElement* drawable : ContentUtil::CreateAndPass<DrawableElement>(this)) drawable->Invalidate();
}

ContentElement* NodeDefinition::ResolveInitialContent() const {
    // A named content may be any kind of element, while the fallback accepts only scene contents.
    // The walk is repeated at each call, as its result is not kept.
    if (ContentElement* content = initialContent_.Get()) return content;
    return FirstSceneContent(this);
}

RuleList* NodeDefinition::GetStateRefA() const { return stateRefA_.Get(); }
RuleList* NodeDefinition::GetStateRefB() const { return stateRefB_.Get(); }

// Replaces the whole reference, including one read from watched-state.
void NodeDefinition::SetStateRefA(RuleList* value) { stateRefA_ = ElementRef<RuleList>(this, value); }

}  // namespace game
