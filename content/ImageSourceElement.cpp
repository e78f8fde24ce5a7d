/*
 * Turns the four image names of an entry into sprites on demand. Reading fills the names, the
 * source position and the condition, and no texture is loaded at that stage. GetImage later maps a
 * name to its resource, builds a fresh sprite and logs a failed load once per image. The names and
 * the reported flags share one index, 0 to 3.
 */
#include "content/ImageSourceElement.h"

#include <utility>

#include "content/ChildListReader.h"
#include "content/ConditionElement.h"
#include "content/ContentMessages.h"
#include "content/ContentUtil.h"
#include "content/DocumentElement.h"
#include "content/SpriteFrame.h"
#include "engine/Sprite.h"

namespace game {
namespace {

namespace words = ImageSourceVocabulary;

// In index order: the attribute at position i fills names_[i], so reordering these would swap the
// images.
constexpr std::string_view kNames[ImageSourceElement::ImageCount] = {
    words::Image1Attribute, words::Image2Attribute, words::Image3Attribute, words::Image4Attribute};

// GetImageName returns a reference, so the empty answer for a bad index has to outlive the call.
const std::string& NoName() {
    static const std::string none;
    return none;
}

}  // namespace

ImageSourceElement::ImageSourceElement() = default;
ImageSourceElement::~ImageSourceElement() = default;

bool ImageSourceElement::ParseAttributes(Attributes& attributes) {
    bool ok = ContentElement::ParseAttributes(attributes);
    for (int i = 0; i < ImageCount; ++i) {
        const bool present = TryGetString(attributes, kNames[i], names_[static_cast<std::size_t>(i)]);
        // A missing required name makes the result false, but the loop goes on and still reads the
        // later names.
        if (i < 2) ok &= present;
    }
    // Kept now because GetImage runs after the reader has moved on and still has to name this
    // entry's line.
    place_ = SourcePlace::Current();
    return ok;
}

bool ImageSourceElement::ReadChild(engine::XmlReader& reader) {
    if (ContentElement::ReadChild(reader)) return true;
    if (reader.NodeType() != engine::XmlNodeType::Element) {
        LogUnexpectedNode(*this, reader);
        return false;
    }
    if (reader.Name() != ConditionVocabulary::SingleConditionElement) return false;
    auto conditions = ChildListReader::ReadChildList<ConditionElement>(reader, ConditionElement::Factory());
    // Only the first condition of the list is kept; an empty list leaves the current condition as
    // it was.
    if (!conditions.empty()) SetCondition(conditions.front());
    return true;
}

const std::string& ImageSourceElement::GetImageName(int index) const {
    if (index < 0 || index >= ImageCount) return NoName();
    return names_[static_cast<std::size_t>(index)];
}

void ImageSourceElement::SetImageName(int index, std::string name) {
    if (index < 0 || index >= ImageCount) return;
    names_[static_cast<std::size_t>(index)] = std::move(name);
}

void ImageSourceElement::SetCondition(std::shared_ptr<ConditionElement> condition) {
    condition_ = std::move(condition);
    // The argument has been moved from, so the member is tested and added. Null clears the
    // condition and adds no child.
    if (condition_ != nullptr) AddChild(condition_);
}

std::unique_ptr<SpriteHandle> ImageSourceElement::GetImage(int index) const {
    if (index < 0 || index >= ImageCount) return nullptr;
    const auto i = static_cast<std::size_t>(index);
    std::unique_ptr<SpriteHandle> sprite = CreateSprite(names_[i]);
    // An empty name is a legitimate "no image" and stays silent; only a name that fails to load is
    // logged, once per index.
    if (sprite == nullptr && !names_[i].empty() && !reported_[i]) {
        reported_[i] = true;
        place_.LogError("board image \"" + std::string(GetId()) + "\": the image \"" + names_[i] +
                        "\" is missing or unreadable (resource " + ResourcePath(names_[i]) + ")");
    }
    return sprite;
}

void ImageSourceElement::PreloadAll() {
    for (int i = 0; i < ImageCount; ++i) (void)GetImage(i);
}

DocumentElement* ImageSourceElement::FindOwner() const {
    return ContentUtil::FindAncestor<DocumentElement>(GetParent());
}

std::string ImageSourceElement::ResourcePath(std::string_view name) {
    // Only '/' separates folders in resource names.
    const std::size_t slash = name.rfind('/');
    // The folders go first, so a dot in a folder name cannot be taken for the extension. With
    // "a.b/night.top.png" the file is "night.top.png", the last dot cuts it to "night.top", and
    // the result is "board/night.top".
    std::string_view file = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const std::size_t dot = file.rfind('.');
    if (dot != std::string_view::npos) file = file.substr(0, dot);
    return std::string(words::ResourcePrefix) + std::string(file);
}

std::unique_ptr<SpriteHandle> ImageSourceElement::CreateSprite(std::string_view name) {
    if (name.empty()) return nullptr;
    engine::Texture2D* texture = SpriteFrame::LoadTextureResource(ResourcePath(name));
    if (texture == nullptr) return nullptr;
    engine::Sprite* sprite = engine::Sprite::Create(
        texture,
        engine::Rect(0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
        engine::Vector2(0.0f, 0.0f));
    return std::make_unique<SpriteHandle>(sprite);
}

}  // namespace game
