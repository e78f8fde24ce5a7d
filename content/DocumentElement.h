// The root of the main content document: the level's panel definitions and
// its other top-level lists, the references that start and advance the play
// (the start panel and the goals of the scene modes), a few texts and image
// names, and, once the sound-rule documents are read into it, the level's
// sound-rule table. Its constants are the layout the scene logic and the
// presentation share: a view is ViewSize by ViewSize units.
//
//   <level id="level" format="1" text-a="..." text-b="..." start="panel-1"
//          prologue-goal="..." board-goal="..." close-up-goal="...">
//     <panels>...</panels>
//     <variants>...</variants>
//     <named-values><values><entry key="chapters" value="12"/></values></named-values>
//   </level>
//
// The content load job reads the root on its worker thread (ReadRoot); the
// start-up sequence then loads the sound rules into it on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/ChildListReader.h"
#include "content/ContentElement.h"
#include "content/ElementRef.h"
#include "content/KeyValueTable.h"
#include "content/NodeDefinition.h"
#include "drawing/SpriteHandle.h"
#include "engine/Color.h"
#include "engine/TextAsset.h"
#include "engine/Vector2.h"
#include "engine/XmlReader.h"
#include "foundation/RectD.h"

namespace game {

class SoundRuleTable;

namespace DocumentVocabulary {
inline constexpr std::string_view RootElement = "level";
// The list children, each holding items of one kind.
inline constexpr std::string_view PanelList = "panels";
inline constexpr std::string_view ListB = "list-b";
inline constexpr std::string_view ListC = "list-c";
inline constexpr std::string_view BoardImageList = "board-images";
inline constexpr std::string_view VariantList = "variants";
inline constexpr std::string_view NamedValuesList = "named-values";
// Attributes. The start panel and the goals are element ids.
inline constexpr std::string_view TextAAttribute = "text-a";
inline constexpr std::string_view TextBAttribute = "text-b";
inline constexpr std::string_view StartAttribute = "start";
inline constexpr std::string_view PrologueGoalAttribute = "prologue-goal";  // mode 0
inline constexpr std::string_view BoardGoalAttribute = "board-goal";        // mode 1
inline constexpr std::string_view CloseUpGoalAttribute = "close-up-goal";   // mode 2
inline constexpr std::string_view ImageAAttribute = "overlay-a";
inline constexpr std::string_view ImageBAttribute = "overlay-b";
inline constexpr std::string_view ImageCAttribute = "overlay-c";
// The sound-rule table is named after the root: "level-sounds".
inline constexpr std::string_view SoundRulesSuffix = "-sounds";
}  // namespace DocumentVocabulary

class DocumentElement : public ContentElement {
public:
    using PanelList = std::vector<std::shared_ptr<NodeDefinition>>;
    using ElementList = std::vector<std::shared_ptr<ContentElement>>;
    using NamedItems = NamedCollectionElement::Table;

    // The lists whose items an installed factory may make (SetItemFactory).
    enum class List { ListB, ListC, BoardImages, Variants };

    static constexpr engine::Color32 BackgroundColor{242, 242, 240, 255};
    static constexpr int ViewSize = 350;
    static constexpr RectD ViewRect{0.0, 0.0, static_cast<double>(ViewSize), static_cast<double>(ViewSize)};
    static constexpr engine::Vector2 ViewSizeVector{static_cast<float>(ViewSize), static_cast<float>(ViewSize)};

    DocumentElement();
    ~DocumentElement() override;

    // A root read from the element under the reader: none (and one log line)
    // when the node is not an element or not of the root's name, or when
    // the read fails. A root that reads is validated; the result of the
    // validation is not asked.
    static std::shared_ptr<DocumentElement> ReadRoot(engine::XmlReader& reader);

    // The items of each of these lists are made by the factory installed for
    // it. Without one, variants are read as variants (ListElement) and board
    // images as board images (ImageSourceElement); the element kinds of the
    // items of lists B and C are still to come, and their items are reported
    // and left out whole.
    // Install before any document is read; an empty factory uninstalls.
    static void SetItemFactory(List list, ElementFactory<ContentElement> factory);

    // A fixed pattern of letters, digits and a few marks, with no white
    // space at either end.
    static bool IsValidName(std::string_view text);

    std::string_view GetElementName() const override { return DocumentVocabulary::RootElement; }
    bool ParseAttributes(Attributes& attributes) override;
    bool ReadChild(engine::XmlReader& reader) override;
    bool IsValid() override { return true; }

    // The panel definitions.
    const PanelList& GetListA() const { return panels_; }
    const ElementList& GetListB() const { return listB_; }
    const ElementList& GetListC() const { return listC_; }
    // The variants the variant selector chooses alternatives for.
    const ElementList& GetListD() const { return variants_; }
    // The board images (ImageSourceElement items, unless another factory
    // was installed); the board shows the first whose condition holds.
    const ElementList& GetListE() const { return boardImages_; }

    // The first variant of exactly that name, or null.
    ContentElement* FindChild(std::string_view name) const;

    // The start panel, and the goals whose reaching ends scene modes 0, 1
    // and 2; null when the reference finds nothing.
    NodeDefinition* GetRefA() const { return start_.Get(); }
    ContentElement* GetModeRef0() const { return modeGoal0_.Get(); }
    ContentElement* GetModeRef1() const { return modeGoal1_.Get(); }
    ContentElement* GetModeRef2() const { return modeGoal2_.Get(); }

    const std::string& GetTextA() const { return textA_; }
    const std::string& GetTextB() const { return textB_; }
    const std::string& GetImageNameA() const { return imageNameA_; }
    const std::string& GetImageNameB() const { return imageNameB_; }
    const std::string& GetImageNameC() const { return imageNameC_; }
    // The named integers of the first table of the named-values list.
    const NamedItems& GetNamedItems() const { return namedItems_; }

    // Null without the image name; else one handle, made on the first call
    // and kept. Nothing gives the root a sprite, so the handles hold none.
    SpriteHandle* GetImageA();
    SpriteHandle* GetImageB();
    SpriteHandle* GetImageC();

    // ---- Sound rules -------------------------------------------------------
    //
    // Defined with the sound rules (audio/DocumentSoundRules.cpp): the audio
    // library builds on the content library, not the other way round.

    // Null until LoadSoundRules.
    SoundRuleTable* GetSoundRules() const { return soundRules_.get(); }
    // Main thread, once, with every sound-rule document: reads the root
    // element of each, in order, into one new table, sorts its rules and
    // adds it as the root's last child. Each resource is unloaded after it
    // is read. A missing resource (null) is reported and passed over. A
    // content error in a document ends the load and reaches the caller.
    void LoadSoundRules(std::span<engine::TextAsset* const> resources);
    // Loads every rule's clip; nothing before LoadSoundRules.
    void FinishSoundRules();

private:
    // Reads the list under the reader with the list's factory, keeps it in
    // the field and adds its items as children.
    void ReadList(engine::XmlReader& reader, List list, ElementList& field);
    SpriteHandle* ImageHandle(const std::string& name, std::unique_ptr<SpriteHandle>& handle);

    PanelList panels_;
    std::shared_ptr<SoundRuleTable> soundRules_;
    ElementList listB_;
    ElementList listC_;
    ElementList variants_;
    ElementList boardImages_;
    ElementRef<NodeDefinition> start_;
    ElementRef<ContentElement> modeGoal0_;
    ElementRef<ContentElement> modeGoal1_;
    ElementRef<ContentElement> modeGoal2_;
    std::string textA_;
    NamedItems namedItems_;
    std::string textB_;
    std::string imageNameA_;
    std::string imageNameB_;
    std::string imageNameC_;
    std::unique_ptr<SpriteHandle> imageA_;
    std::unique_ptr<SpriteHandle> imageB_;
    std::unique_ptr<SpriteHandle> imageC_;
};

}  // namespace game
