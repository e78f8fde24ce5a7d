/*
 * Turns sound-definition XML into a tree of content elements. Create picks the class by element
 * name and lets the new object read itself. The list and set kinds hand their list elements to
 * ReadDefinitions, which calls Create again for each item, so definitions can nest. The items are
 * held in the typed list and also added as children of the definition. Failure is passed up as a
 * null definition or a false return.
 */
#include "audio/SoundDefinition.h"

#include "audio/SoundClipDefinition.h"
#include "audio/SoundVocabulary.h"
#include "content/ChildListReader.h"
#include "content/ContentMessages.h"
#include "content/ContentUtil.h"
#include "engine/Debug.h"
#include "engine/NumberText.h"

namespace game {
namespace {

namespace words = SoundVocabulary;

constexpr std::string_view kNotADefinition = "Not a sound definition: ";
constexpr std::string_view kNotAChild1 = "Not a child of a sound definition: ";
constexpr std::string_view kNotAChild2 = " \"";
constexpr std::string_view kNotAChild3 = "\"";


template <class T>
std::shared_ptr<SoundDefinition> Read(engine::XmlReader& reader) {
    auto definition = std::make_shared<T>();
    if (!definition->ReadElement(reader)) {
        // Left out of the list, yet still found by the references to it.
        ContentElement::KeepUntilCleared(definition);
        return nullptr;
    }
    return definition;
}

}  // namespace

std::shared_ptr<SoundDefinition> SoundDefinition::Create(engine::XmlReader& reader) {
    const std::string& name = reader.Name();
    if (name == words::ClipDefinitionElement) return Read<SoundClipDefinition>(reader);
    if (name == words::ListDefinitionElement) return Read<SoundListDefinition>(reader);
    if (name == words::SetDefinitionElement) return Read<SoundSetDefinition>(reader);
    if (name == words::TargetDefinitionElement) return Read<SoundTargetDefinition>(reader);
    // Logged while the reader still stands on the refused element; consuming it afterwards moves
    // the reader past its whole content, so none of its children is taken for a sibling.
    LogContentError(reader, std::string(kNotADefinition) + name);
    ConsumeElement(reader);
    return nullptr;
}

void SoundDefinition::ReadDefinitions(engine::XmlReader& reader, DefinitionList& list) {
    // Read as content elements: every item comes from Create, so each is a
    // sound definition.
    auto items = ChildListReader::ReadChildList<ContentElement>(
        reader, [](engine::XmlReader& item) -> std::shared_ptr<ContentElement> { return Create(item); });
    list.clear();
    for (auto& item : items) list.push_back(std::static_pointer_cast<SoundDefinition>(std::move(item)));
    ContentUtil::AddChildren(*this, list);
}

// The result is false in every case, so that ReadChild can log and refuse in one return statement.
bool SoundDefinition::RefuseNode(const engine::XmlReader& reader) {
    LogContentError(reader, std::string(kNotAChild1) + engine::XmlNodeTypeName(reader.NodeType()) +
                                std::string(kNotAChild2) + reader.Name() + std::string(kNotAChild3));
    return false;
}

// ---- List ------------------------------------------------------------------

std::string_view SoundListDefinition::GetElementName() const { return words::ListDefinitionElement; }

bool SoundListDefinition::ParseAttributes(Attributes& attributes) {
    return ContentElement::ParseAttributes(attributes);
}

// Comments are tested first because they are not elements either and would otherwise be logged and
// refused. Stray text, for example, ends in RefuseNode, while an element of an unknown name gets
// false without a log line from here.
bool SoundListDefinition::ReadChild(engine::XmlReader& reader) {
    if (IsComment(reader)) return true;
    if (reader.NodeType() != engine::XmlNodeType::Element) return RefuseNode(reader);
    if (reader.Name() == words::ListFirstElement) {
        // The result is true whatever became of the items: one that fails to read does not make
        // this child count as refused.
        ReadDefinitions(reader, m_firstList);
        return true;
    }
    if (reader.Name() == words::ListSecondElement) {
        ReadDefinitions(reader, m_secondList);
        return true;
    }
    return false;
}

// ---- Set -------------------------------------------------------------------

std::string_view SoundSetDefinition::GetElementName() const { return words::SetDefinitionElement; }

bool SoundSetDefinition::ParseAttributes(Attributes& attributes) {
    return ContentElement::ParseAttributes(attributes);
}

// The tests run in the same order as for the list kind, for the same reason, but there is just one
// list to fill.
bool SoundSetDefinition::ReadChild(engine::XmlReader& reader) {
    if (IsComment(reader)) return true;
    if (reader.NodeType() != engine::XmlNodeType::Element) return RefuseNode(reader);
    if (reader.Name() == words::SetItemsElement) {
        ReadDefinitions(reader, m_items);
        return true;
    }
    return false;
}

// ---- Target ----------------------------------------------------------------

std::string_view SoundTargetDefinition::GetElementName() const { return words::TargetDefinitionElement; }

// The &= operator does not short-circuit, so a missing volume makes the result false and yet pan
// and both integers are still read.
bool SoundTargetDefinition::ParseAttributes(Attributes& attributes) {
    bool ok = ContentElement::ParseAttributes(attributes);
    // The result is left out of ok, so a definition without a target can still be read; users of
    // GetTarget must be ready for null.
    TryGetObject(attributes, words::TargetAttribute, this, m_target);
    ok &= TryGetBool(attributes, words::LoopAttribute, m_looping);
    ok &= TryGetFloat(attributes, words::VolumeAttribute, m_volume);
    ok &= TryGetFloat(attributes, words::PanAttribute, m_pan);
    ok &= TryGetInt(attributes, words::FirstValueAttribute, m_firstValue);
    ok &= TryGetInt(attributes, words::SecondValueAttribute, m_secondValue);
    // Read into a local first, so that an absent channel leaves the optional empty instead of
    // holding an empty string.
    std::string channel;
    if (TryGetString(attributes, words::ChannelAttribute, channel)) m_channel = std::move(channel);
    return ok;
}

}  // namespace game
