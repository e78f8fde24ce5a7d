// The frame source of a flipbook animation: a numbered run of frames over one
// or more page textures, described by a sheet index in the resources. Frame
// number i is the frame named "<folder>.<i>" of the sheet's own frame table;
// its engine sprite is made on first use and kept. The page textures come
// and go with the texture cache, which sees every use of a frame. Main
// thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/FrameTable.h"
#include "content/SpriteFrame.h"
#include "content/XmlContentReader.h"
#include "engine/Matrix4x4.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/TextAsset.h"
#include "engine/Vector2.h"
#include "foundation/RectD.h"

namespace game {

namespace SpriteSheetVocabulary {
// A sheet index lies at this prefix + folder + "/" + sheet name.
inline constexpr std::string_view SheetPrefix = "sheets/";
// Joins the folder and a frame number into a frame name ("hall/door.3").
inline constexpr std::string_view FrameNumberSeparator = ".";
}  // namespace SpriteSheetVocabulary

class SpriteSheet : public XmlContentReader {
public:
    // The pivot of every sprite of a sheet.
    static constexpr engine::Vector2 Pivot{0.5f, 0.5f};
    static constexpr float PixelsPerUnit = 100.0f;

    // Without the frame arrays; AllocateFrameArrays makes them.
    SpriteSheet(std::string folder, std::unique_ptr<FrameTable> table);
    ~SpriteSheet() override;

    // The index found at the folder, else at the fallback folder (which
    // then becomes the sheet's folder), read into a new sheet; the text
    // asset is unloaded after. Null, with one error line, when neither
    // folder has it. A malformed index raises its error (ContentError or
    // XmlException naming the index and the line).
    static std::unique_ptr<SpriteSheet> Load(std::string_view folder, std::string_view fallbackFolder,
                                             std::string_view sheetName);
    // Starts loading the index text of a sheet.
    static std::shared_ptr<engine::ResourceRequest> LoadAsync(std::string_view folder, std::string_view sheetName);
    // A sheet from an index text already loaded (not unloaded here).
    static std::unique_ptr<SpriteSheet> FromTextAsset(const engine::TextAsset& index, std::string_view folder,
                                                      std::string_view sheetName);
    // Where the index of a sheet lies.
    static std::string IndexPath(std::string_view folder, std::string_view sheetName);

    // The sprite of frame i, made the first time; null when the table has no
    // such frame (its first miss gives the table's default frame), or when
    // its texture cannot be loaded.
    engine::Sprite* GetSprite(int frame);
    // The sprite of frame i, with the frame's placement inside bounds (only
    // its size is used) multiplied onto transform and the frame's short name
    // written to label. Null, leaving both alone, for a number outside the
    // frames (silently) or a frame the table lacks (one log line).
    engine::Sprite* GetFrameMatrix(int frame, engine::Matrix4x4& transform, std::string& label,
                                   const RectD& bounds);
    int GetFrameCount() const { return static_cast<int>(sprites_.size()); }
    // One empty slot per frame of the table.
    void AllocateFrameArrays();

    const std::string& GetFolder() const { return folder_; }
    FrameTable* GetFrameTable() const { return table_.get(); }

private:
    std::string folder_;
    std::vector<SpriteFrame::Ptr> frames_;
    std::vector<engine::Ref<engine::Sprite>> sprites_;
    std::unique_ptr<FrameTable> table_;
};

}  // namespace game
