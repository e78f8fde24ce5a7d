/*
 * Reads a state variable's attributes and value list from content, holding the initial value as a
 * reference that is looked up on request, because its attribute is read before the values that
 * follow it.
 */
#include "content/StyleElement.h"

#include "content/ChildListReader.h"
#include "content/ContentMessages.h"
#include "content/ContentUtil.h"
#include "content/RuleElement.h"

namespace game {

namespace words = StyleVocabulary;

bool StyleElement::ParseAttributes(Attributes& attributes) {
    const bool ok = ContentElement::ParseAttributes(attributes);
    // Kept out of ok, so a variable that names no initial value still parses.
    TryGetObject(attributes, words::InitialAttribute, this, initial_);
    return ok;
}

bool StyleElement::ReadChild(engine::XmlReader& reader) {
    if (IsComment(reader)) return true;
    if (reader.NodeType() != engine::XmlNodeType::Element) {
        LogUnexpectedNode(*this, reader);
        return false;
    }
    if (reader.Name() != words::ValueListElement) return false;
    values_ = ChildListReader::ReadChildList<RuleList>(reader);
    ContentUtil::AddChildren(*this, values_);
    return true;
}

RuleList* StyleElement::GetDefaultItem() const {
    if (RuleList* initial = initial_.Get()) return initial;
    return values_.empty() ? nullptr : values_.front().get();
}

bool LayerStyle::ParseAttributes(Attributes& attributes) {
    bool ok = StyleElement::ParseAttributes(attributes);
    // The &= form tries the later attributes even after one has failed, where && would stop there.
    ok &= TryGetBool(attributes, words::LayerFlagAttribute, flag_);
    ok &= TryGetVector3(attributes, words::OffsetAAttribute, offsetA_);
    ok &= TryGetVector3(attributes, words::OffsetBAttribute, offsetB_);
    std::string label;
    if (TryGetString(attributes, words::LabelAttribute, label)) {
        label_ = std::move(label);
    } else {
        label_.reset();
    }
    return ok;
}

engine::Vector3 LayerStyle::GetOffset() const {
    return {offsetA_.x + offsetB_.x, offsetA_.y + offsetB_.y, offsetA_.z + offsetB_.z};
}

// At most one prefix goes: "layer-layer-hall" gives "layer-hall", and "layer-" alone gives an
// empty view. The result points into the caller's text, which must outlive it.
std::string_view LayerStyle::StripPrefix(std::string_view text) {
    if (text.starts_with(words::LayerNamePrefix)) text.remove_prefix(words::LayerNamePrefix.size());
    return text;
}

}  // namespace game
