/*
 * Reads a variant and its alternatives from XML. Child nodes arrive one at a time in ReadChild: a
 * variant takes a list of alternatives, an alternative takes a list of conditions, and what is
 * read is both kept in a field and attached to the content tree as children. Returning false
 * refuses a node.
 */
#include "content/VariantElements.h"

#include "content/ChildListReader.h"
#include "content/ContentMessages.h"
#include "content/ConditionElement.h"
#include "content/ContentUtil.h"

namespace game {

namespace words = VariantVocabulary;

// ---- ListElement -------------------------------------------------------------------

ListElement::ListElement() = default;
ListElement::~ListElement() = default;

bool ListElement::ReadChild(engine::XmlReader& reader) {
    if (IsComment(reader)) return true;
    if (reader.NodeType() != engine::XmlNodeType::Element) {
        LogUnexpectedNode(*this, reader);
        return false;
    }
    if (reader.Name() != words::AlternativesList) return false;
    alternatives_ = ChildListReader::ReadChildList<WrapperElement>(reader);
    // Set even when the list turns out empty, so HasAlternativeList tells an empty list from an
    // absent one.
    hasAlternatives_ = true;
    ContentUtil::AddChildren(*this, alternatives_);
    return true;
}

// ---- WrapperElement -------------------------------------------------------------------

WrapperElement::WrapperElement() = default;
WrapperElement::~WrapperElement() = default;

bool WrapperElement::ReadChild(engine::XmlReader& reader) {
    if (IsComment(reader)) return true;
    if (reader.NodeType() != engine::XmlNodeType::Element) {
        LogUnexpectedNode(*this, reader);
        return false;
    }
    if (reader.Name() != ConditionVocabulary::SingleConditionElement) return false;
    const auto conditions = ChildListReader::ReadChildList<ConditionElement>(reader, ConditionElement::Factory());
    // The first condition is the guard; further ones are read but not used. An empty list leaves
    // the alternative unguarded.
    if (!conditions.empty()) SetCondition(conditions.front());
    return true;
}

void WrapperElement::SetCondition(std::shared_ptr<ConditionElement> condition) {
    condition_ = std::move(condition);
    if (condition_ != nullptr) AddChild(condition_);
}

}  // namespace game
