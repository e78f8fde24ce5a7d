/*
 * Loads a sheet's text index into a frame table and hands out its numbered frames as engine
 * sprites, with the matrix that places each trimmed frame. A sheet is ready once the table is
 * parsed and the arrays are sized from it. frames_ and sprites_ run in parallel, indexed by frame
 * number, and are filled on first request. The folder matters after loading too, since frame names
 * are built from it.
 */
#include "content/SpriteSheet.h"

#include <utility>

#include "engine/Debug.h"
#include "engine/Quaternion.h"
#include "engine/Rect.h"
#include "engine/Vector3.h"

namespace game {
namespace {

namespace words = SpriteSheetVocabulary;

constexpr std::string_view kNoIndex = "SpriteSheet: no sheet index for ";
constexpr std::string_view kNoFrame = "SpriteSheet: no frame ";

}  // namespace

SpriteSheet::SpriteSheet(std::string folder, std::unique_ptr<FrameTable> table)
    : folder_(std::move(folder)), table_(std::move(table)) {}

SpriteSheet::~SpriteSheet() {
    // The sprites are engine objects only this sheet uses.
    for (auto& sprite : sprites_) {
        // Get gives null for a sprite the engine has already destroyed, so that one is skipped.
        if (engine::Sprite* s = sprite.Get()) engine::Object::Destroy(s);
    }
}

std::string SpriteSheet::IndexPath(std::string_view folder, std::string_view sheetName) {
    return std::string(words::SheetPrefix) + std::string(folder) + "/" + std::string(sheetName);
}

std::unique_ptr<SpriteSheet> SpriteSheet::Load(std::string_view folder, std::string_view fallbackFolder,
                                               std::string_view sheetName) {
    // Remembers which folder had the index, because the sheet later builds its frame names from
    // it.
    std::string found(folder);
    engine::TextAsset* index = engine::Resources::Load<engine::TextAsset>(IndexPath(found, sheetName));
    if (index == nullptr) {
        found = std::string(fallbackFolder);
        index = engine::Resources::Load<engine::TextAsset>(IndexPath(found, sheetName));
    }
    if (index == nullptr) {
        engine::Debug::LogError(std::string(kNoIndex) + std::string(sheetName));
        return nullptr;
    }
    std::unique_ptr<SpriteSheet> sheet = FromTextAsset(*index, found, sheetName);
    // The index can go now: parsing worked on a copy of its text.
    engine::Resources::UnloadAsset(index);
    return sheet;
}

// Tries this one folder, without a fallback, and makes no sheet; FromTextAsset does that from the
// loaded text.
std::shared_ptr<engine::ResourceRequest> SpriteSheet::LoadAsync(std::string_view folder,
                                                                std::string_view sheetName) {
    return engine::Resources::LoadAsync<engine::TextAsset>(IndexPath(folder, sheetName));
}

std::unique_ptr<SpriteSheet> SpriteSheet::FromTextAsset(const engine::TextAsset& index, std::string_view folder,
                                                        std::string_view sheetName) {
    auto table = std::make_unique<FrameTable>();
    table->Parse(std::string(index.text()), IndexPath(folder, sheetName));
    auto sheet = std::make_unique<SpriteSheet>(std::string(folder), std::move(table));
    // Must follow Parse, because the arrays take their length from the table's count.
    sheet->AllocateFrameArrays();
    return sheet;
}

// Clears every slot, so it belongs before the first sprite is made.
void SpriteSheet::AllocateFrameArrays() {
    if (table_ == nullptr) return;
    frames_.assign(static_cast<std::size_t>(table_->Count()), nullptr);
    sprites_.assign(static_cast<std::size_t>(table_->Count()), nullptr);
}

engine::Sprite* SpriteSheet::GetSprite(int frame) {
    if (table_ == nullptr || frame < 0 || frame >= GetFrameCount()) return nullptr;
    const std::size_t i = static_cast<std::size_t>(frame);
    // The number is written without padding: frame 3 is looked up as the folder, the separator and
    // "3".
    SpriteFrame::Ptr record =
        table_->Get(folder_ + std::string(words::FrameNumberSeparator) + std::to_string(frame));
    if (record == nullptr) return nullptr;
    // Made once per frame number: a sprite of the same frame is kept.
    if (frames_[i] == record && sprites_[i] != nullptr) return sprites_[i].Get();
    // Stored together with the sprite, so the check above can tell whether the table now gives
    // another frame for this number.
    frames_[i] = record;
    const engine::Rect rect(static_cast<float>(record->GetX()), static_cast<float>(record->GetY()),
                            static_cast<float>(record->GetWidth()), static_cast<float>(record->GetHeight()));
    sprites_[i] = engine::Sprite::Create(record->GetLoadedTexture(), rect, Pivot, PixelsPerUnit);
    return sprites_[i].Get();
}

// Multiplies the frame's placement onto the caller's transform and sets the label. When the number
// is out of range or the table has no such frame, both stay untouched and the result is null. Only
// the size of bounds is used, not its position.
engine::Sprite* SpriteSheet::GetFrameMatrix(int frame, engine::Matrix4x4& transform, std::string& label,
                                            const RectD& bounds) {
    if (frame < 0 || frame >= GetFrameCount()) return nullptr;
    const std::size_t i = static_cast<std::size_t>(frame);
    if (frames_[i] == nullptr) {
        GetSprite(frame);
        if (frames_[i] == nullptr) {
            engine::Debug::Log(std::string(kNoFrame) + std::to_string(frame) + " in sheet " + folder_ + " (" +
                               std::to_string(sprites_.size()) + " frames)");
            return sprites_[i].Get();
        }
    }
    const SpriteFrame& f = *frames_[i];
    // A frame already in frames_ skips the table lookup, so its last use is stamped here;
    // otherwise UnloadUnused could drop the texture of a sheet still being drawn.
    frames_[i]->GetTexture();
    label = f.GetShortName();

    const float w = static_cast<float>(bounds.Width());
    const float h = static_cast<float>(bounds.Height());
    const float fw = static_cast<float>(f.GetWidth());
    const float fh = static_cast<float>(f.GetHeight());
    const float sw = static_cast<float>(f.GetSourceWidth());
    const float sh = static_cast<float>(f.GetSourceHeight());
    // With bounds of 200 by 100, a 100 by 80 source and a 40 by 20 frame at offset (10, 5), x is
    // 200 * 10 / 100 = 20, y is 100 * (80 - 5 - 20) / 80 = 68.75, and the scale below is (0.4,
    // 0.25).
    const engine::Vector3 t(w * static_cast<float>(f.GetOffsetX()) / sw,
                            h * (sh - static_cast<float>(f.GetOffsetY()) - fh) / sh, 0.0f);
    const engine::Vector3 s(fw / sw, fh / sh, 1.0f);
    transform = transform * engine::Matrix4x4::TRS(t, engine::Quaternion::identity(), s);
    return sprites_[i].Get();
}

}  // namespace game
