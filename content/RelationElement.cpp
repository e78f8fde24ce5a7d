/*
 * Reads a relation's attributes and its optional condition, and answers queries about them. The
 * target and the contents to show are held as references by id and looked up through the getters.
 * The condition arrives through ReadChild, which passes it to SetCondition so that it is also
 * registered as a child.
 */
#include "content/RelationElement.h"

#include "content/ChildListReader.h"
#include "content/ContentMessages.h"
#include "content/NodeDefinition.h"
#include "engine/Debug.h"

namespace game {

namespace words = RelationVocabulary;

namespace {
constexpr std::string_view kExtraConditions = ": only the first condition of a single-condition list is used";
}  // namespace

bool RelationElement::ParseAttributes(Attributes& attributes) {
    // Combining with &= does not short-circuit, so the remaining attributes are still read after
    // one fails.
    bool ok = ContentElement::ParseAttributes(attributes);
    ok &= TryGetObject(attributes, words::TargetAttribute, this, target_);
    ok &= TryGetObjectOrNull(attributes, words::ShowsAttribute, this, targets_);
    ok &= TryGetEnum(attributes, words::KindAttribute, kind_);
    ok &= TryGetBool(attributes, words::FreeTargetAttribute, freeTarget_);
    ok &= TryGetBool(attributes, words::HotspotTargetAttribute, hotspotTarget_);
    return ok;
}

bool RelationElement::ReadChild(engine::XmlReader& reader) {
    if (IsComment(reader)) return true;
    if (reader.NodeType() != engine::XmlNodeType::Element) {
        LogUnexpectedNode(*this, reader);
        return false;
    }
    if (reader.Name() != ConditionVocabulary::SingleConditionElement) return false;
    // Taken before the list is read, since reading moves the reader on and the warning should
    // point at the list's start.
    const int line = reader.LineNumber();
    auto conditions = ChildListReader::ReadChildList<ConditionElement>(reader, ConditionElement::Factory());
    if (conditions.size() > 1) {
        LogContentWarning(reader.SourceName(), line,
                          std::string(GetElementName()) + " \"" + std::string(GetId()) + "\"" +
                              std::string(kExtraConditions));
    }
    // Of three conditions the first is used and the other two are only kept alive; an empty list
    // leaves the condition as it was.
    if (!conditions.empty()) SetCondition(conditions.front());
    // The ones left over stay registered, as a failed read would keep them.
    for (std::size_t i = 1; i < conditions.size(); ++i) ContentElement::KeepUntilCleared(conditions[i]);
    return true;
}

NodeDefinition* RelationElement::GetTarget() const { return target_.Get(); }

const std::vector<ContentElement*>& RelationElement::GetTargets() const {
    // Static because a reference is returned, which must stay valid after the call.
    static const std::vector<ContentElement*> kNone;
    return targets_ ? targets_->Resolve() : kNone;
}

void RelationElement::SetCondition(std::shared_ptr<ConditionElement> condition) {
    condition_ = std::move(condition);
    // Null clears the condition and adds no child.
    if (condition_ != nullptr) AddChild(condition_);
}

}  // namespace game
