// One entry of the level's board images: up to four whole-texture images and
// the condition under which the board shows them (the first entry whose
// condition holds is shown; the scene controller makes the board's four edge
// sprites from its images).
//
//   <board-image id="night" format="1" image-1="art/board/night-top.png"
//                image-2="art/board/night-left.png" image-3="" image-4="">
//     <when><condition id="is-night" format="1" target="night" .../></when>
//   </board-image>
//
// An image name stands for the texture resource of its file name without
// the extension in the board-image folder: "art/board/night-top.png" is
// the resource "board/night-top".
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "content/ContentMessages.h"
#include "content/ContentElement.h"
#include "drawing/SpriteHandle.h"

namespace game {

class ConditionElement;
class DocumentElement;

namespace ImageSourceVocabulary {
inline constexpr std::string_view Element = "board-image";
inline constexpr std::string_view Image1Attribute = "image-1";
inline constexpr std::string_view Image2Attribute = "image-2";
inline constexpr std::string_view Image3Attribute = "image-3";
inline constexpr std::string_view Image4Attribute = "image-4";
// The resource folder the images are loaded from.
inline constexpr std::string_view ResourcePrefix = "board/";
}  // namespace ImageSourceVocabulary

class ImageSourceElement : public ContentElement {
public:
    static constexpr int ImageCount = 4;

    ImageSourceElement();
    ~ImageSourceElement() override;

    std::string_view GetElementName() const override { return ImageSourceVocabulary::Element; }
    // The base attributes, then the four image names; the first two are
    // required.
    bool ParseAttributes(Attributes& attributes) override;
    // Comments, and the single-condition list whose first item becomes the
    // condition and a child; any other child is refused, a node that is not
    // an element also logged.
    bool ReadChild(engine::XmlReader& reader) override;

    // Image names 1 to 4 (index 0 to 3).
    const std::string& GetImageName(int index) const;
    void SetImageName(int index, std::string name);
    const std::string& GetImageName1() const { return GetImageName(0); }
    const std::string& GetImageName2() const { return GetImageName(1); }
    const std::string& GetImageName3() const { return GetImageName(2); }
    const std::string& GetImageName4() const { return GetImageName(3); }
    ConditionElement* GetCondition() const { return condition_.get(); }
    // A condition also becomes a child.
    void SetCondition(std::shared_ptr<ConditionElement> condition);

    // A new sprite of the image, made from its name at each call (null for
    // an empty name or a texture that does not load; the first time an
    // image does not load, one error names it at the document and line of
    // this entry).
    std::unique_ptr<SpriteHandle> GetImage1() const { return GetImage(0); }
    std::unique_ptr<SpriteHandle> GetImage2() const { return GetImage(1); }
    std::unique_ptr<SpriteHandle> GetImage3() const { return GetImage(2); }
    std::unique_ptr<SpriteHandle> GetImage4() const { return GetImage(3); }
    std::unique_ptr<SpriteHandle> GetImage(int index) const;
    // Makes the four sprites and lets them go (their textures stay loaded).
    void PreloadAll();
    // The level the entry belongs to: the nearest level above it; null
    // outside one.
    DocumentElement* FindOwner() const;

    // A sprite of the whole texture of the name's resource (pivot at the
    // lower-left corner); null for a null or empty name or a texture that
    // does not load, without a log line.
    static std::unique_ptr<SpriteHandle> CreateSprite(std::string_view name);
    // The resource path of an image name.
    static std::string ResourcePath(std::string_view name);

private:
    std::shared_ptr<ConditionElement> condition_;
    std::array<std::string, ImageCount> names_;
    // Where the names were read, and which missing images were reported.
    SourcePlace place_;
    mutable std::array<bool, ImageCount> reported_{};
};

}  // namespace game
