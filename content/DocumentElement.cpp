#include "content/DocumentElement.h"

#include <array>
#include <mutex>

#include "content/ContentMessages.h"
#include "content/ContentUtil.h"
#include "content/ImageSourceElement.h"
#include "content/VariantElements.h"
#include "engine/Debug.h"

namespace game {
namespace {

namespace words = DocumentVocabulary;

constexpr std::string_view kNotARoot1 = "The content document must start with a \"";
constexpr std::string_view kNotARoot2 = "\" element, not with ";
constexpr std::string_view kNotARoot3 = " \"";
constexpr std::string_view kNotARoot4 = "\"";
constexpr std::string_view kNoItemKind1 = "No element kind reads the items of \"";
constexpr std::string_view kNoItemKind2 = "\" yet: ";

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The name pattern [A-Za-z0-9_][A-Za-z0-9_ .-]*: a letter, digit or '_',
// then letters, digits and the marks '_', ' ', '.', '-'.
bool IsNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
bool IsNamePart(char c) { return IsNameStart(c) || c == ' ' || c == '.' || c == '-'; }

std::string_view ListName(DocumentElement::List list) {
    switch (list) {
        case DocumentElement::List::ListB: return words::ListB;
        case DocumentElement::List::ListC: return words::ListC;
        case DocumentElement::List::BoardImages: return words::BoardImageList;
        case DocumentElement::List::Variants: return words::VariantList;
    }
    return {};
}

struct ItemFactories {
    std::mutex mutex;
    std::array<ElementFactory<ContentElement>, 4> factories;
};

ItemFactories& Factories() {
    static ItemFactories* factories = new ItemFactories;
    return *factories;
}

ElementFactory<ContentElement> FactoryFor(DocumentElement::List list) {
    ItemFactories& all = Factories();
    std::lock_guard<std::mutex> lock(all.mutex);
    ElementFactory<ContentElement> factory = all.factories[static_cast<std::size_t>(list)];
    if (factory) return factory;
    if (list == DocumentElement::List::Variants) return &ChildListReader::CreateAndRead<ListElement>;
    if (list == DocumentElement::List::BoardImages) return &ChildListReader::CreateAndRead<ImageSourceElement>;
    return [list](engine::XmlReader& reader) -> std::shared_ptr<ContentElement> {
        LogContentError(reader, std::string(kNoItemKind1) + std::string(ListName(list)) + std::string(kNoItemKind2) +
                                    reader.Name());
        XmlContentReader::ConsumeElement(reader);
        return nullptr;
    };
}

}  // namespace

DocumentElement::DocumentElement() = default;
DocumentElement::~DocumentElement() = default;

void DocumentElement::SetItemFactory(List list, ElementFactory<ContentElement> factory) {
    ItemFactories& all = Factories();
    std::lock_guard<std::mutex> lock(all.mutex);
    all.factories[static_cast<std::size_t>(list)] = std::move(factory);
}

bool DocumentElement::IsValidName(std::string_view text) {
    if (text.empty() || IsSpace(text.front()) || IsSpace(text.back())) return false;
    if (!IsNameStart(text.front())) return false;
    for (char c : text.substr(1)) {
        if (!IsNamePart(c)) return false;
    }
    return true;
}

std::shared_ptr<DocumentElement> DocumentElement::ReadRoot(engine::XmlReader& reader) {
    // Either test alone refuses: a node of another kind, or an element of
    // another name.
    if (reader.NodeType() != engine::XmlNodeType::Element || reader.Name() != words::RootElement) {
        LogContentError(reader, std::string(kNotARoot1) + std::string(words::RootElement) + std::string(kNotARoot2) +
                                    engine::XmlNodeTypeName(reader.NodeType()) + std::string(kNotARoot3) +
                                    reader.Name() + std::string(kNotARoot4));
        return nullptr;
    }
    auto root = std::make_shared<DocumentElement>();
    if (!root->ReadElement(reader)) return nullptr;
    root->Validate();
    return root;
}

bool DocumentElement::ParseAttributes(Attributes& attributes) {
    bool ok = ContentElement::ParseAttributes(attributes);
    ok &= TryGetString(attributes, words::TextAAttribute, textA_);
    ok &= TryGetObject(attributes, words::StartAttribute, this, start_);
    ok &= TryGetObject(attributes, words::BoardGoalAttribute, this, modeGoal1_);
    TryGetObject(attributes, words::CloseUpGoalAttribute, this, modeGoal2_);
    ok &= TryGetObject(attributes, words::PrologueGoalAttribute, this, modeGoal0_);
    ok &= TryGetString(attributes, words::TextBAttribute, textB_);
    TryGetString(attributes, words::ImageAAttribute, imageNameA_);
    TryGetString(attributes, words::ImageBAttribute, imageNameB_);
    TryGetString(attributes, words::ImageCAttribute, imageNameC_);
    return ok;
}

bool DocumentElement::ReadChild(engine::XmlReader& reader) {
    if (IsComment(reader)) return true;
    if (reader.NodeType() != engine::XmlNodeType::Element) {
        LogUnexpectedNode(*this, reader);
        return false;
    }
    const std::string& name = reader.Name();
    if (name == words::PanelList) {
        // A list read twice replaces the field; its earlier items stay children.
        panels_ = ChildListReader::ReadChildList<NodeDefinition>(reader);
        ContentUtil::AddChildren(*this, panels_);
    } else if (name == words::ListB) {
        ReadList(reader, List::ListB, listB_);
    } else if (name == words::ListC) {
        ReadList(reader, List::ListC, listC_);
    } else if (name == words::BoardImageList) {
        ReadList(reader, List::BoardImages, boardImages_);
    } else if (name == words::VariantList) {
        ReadList(reader, List::Variants, variants_);
    } else if (name == words::NamedValuesList) {
        // The tables are readers, not content elements: they join no tree.
        auto tables = ChildListReader::ReadChildList<NamedCollectionElement>(reader);
        if (!tables.empty()) namedItems_ = tables.front()->GetTable();
    } else {
        return false;  // the reading loop reports it
    }
    return true;
}

void DocumentElement::ReadList(engine::XmlReader& reader, List list, ElementList& field) {
    field = ChildListReader::ReadChildList<ContentElement>(reader, FactoryFor(list));
    ContentUtil::AddChildren(*this, field);
}

ContentElement* DocumentElement::FindChild(std::string_view name) const {
    for (const auto& item : variants_) {
        if (item && item->GetName() == name) return item.get();
    }
    return nullptr;
}

SpriteHandle* DocumentElement::ImageHandle(const std::string& name, std::unique_ptr<SpriteHandle>& handle) {
    if (name.empty()) return nullptr;
    if (!handle) handle = std::make_unique<SpriteHandle>();
    return handle.get();
}

SpriteHandle* DocumentElement::GetImageA() { return ImageHandle(imageNameA_, imageA_); }
SpriteHandle* DocumentElement::GetImageB() { return ImageHandle(imageNameB_, imageB_); }
SpriteHandle* DocumentElement::GetImageC() { return ImageHandle(imageNameC_, imageC_); }

}  // namespace game
