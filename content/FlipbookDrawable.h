// A frame-by-frame animation from a sprite sheet: during a playback it shows
// the sheet frame of the eased progress, the frames taking equal shares.
//
//   <flipbook id="door-swing" format="1" alignment="None" draw-mode="Normal"
//             anchor="0;0" offset-units="0;0" offset-pixels="0;0"
//             sheet="door" frame-rate="12" looped="true" budget="2048" blur="0.3"/>
//
// The sheet lies in a folder named after the panel and the scene that hold
// the drawable (flipbooks/<panel>/<scene>/<sheet>), with a fallback folder
// without them (flipbooks/<sheet>); a scene whose name begins with the
// panel's name uses the bare flipbooks folder for both. Sheets are engine
// resources and load on the main thread only, while the content is read and
// validated on the content worker: validation there queues the drawable, and
// the content loader drains the queue on the main thread once the document
// is read, one load routine after another in validation order. Until its
// sheet has loaded the drawable draws nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "content/DrawableElement.h"
#include "content/SpriteSheet.h"
#include "engine/Coroutine.h"

namespace game {

namespace FlipbookVocabulary {
inline constexpr std::string_view SheetAttribute = "sheet";
inline constexpr std::string_view FrameRateAttribute = "frame-rate";
// Three settings a flipbook carries; nothing in the game reads them yet.
inline constexpr std::string_view FlagAttribute = "looped";
inline constexpr std::string_view IntSettingAttribute = "budget";
inline constexpr std::string_view FloatSettingAttribute = "blur";
// The folder below which flipbook sheets lie, and the separator of its path.
inline constexpr std::string_view ResourcePrefix = "flipbooks";
inline constexpr std::string_view PathSeparator = "/";
}  // namespace FlipbookVocabulary

class FlipbookDrawable : public DrawableElement {
public:
    static constexpr float DefaultFrameRate = 12.0f;
    static constexpr std::int32_t SmallIntSetting = 512;
    static constexpr std::int32_t DefaultIntSetting = 2048;
    static constexpr float DefaultFloatSetting = 0.3f;

    FlipbookDrawable();
    // Leaves the load queue when still in it.
    ~FlipbookDrawable() override;

    std::string_view GetElementName() const override { return DrawableVocabulary::FlipbookElementName; }
    // The base attributes, then the sheet name, frame rate and the three
    // settings, all required. A frame rate that is not above 0 fails the
    // drawable (logged): it would make the duration meaningless.
    bool ParseAttributes(Attributes& attributes) override;

    // The validation (always valid): a drawable with a sheet name loads its
    // sheet at once on the main thread, and elsewhere joins the load queue.
    bool IsValid() override;

    // The sheet's folder, remembering the panel's and the scene's names: the
    // prefix alone when the scene's name begins with the panel's, else
    // prefix/panel/scene/sheet. Raises std::logic_error for a drawable that
    // is not inside both a panel definition and a named scene definition.
    std::string ResourcePath();
    // The same, without the two names: prefix/sheet.
    std::string FallbackPath();
    // SpriteSheet::Load of both folders, on the main thread; null when
    // neither has the sheet (the loader logs it).
    std::unique_ptr<SpriteSheet> LoadSheetNow();
    // The routine that loads the sheet text from the resource folder, else
    // from the fallback folder, without blocking a frame, and makes the
    // sheet of it. It ends at once when the drawable goes meanwhile.
    engine::IEnumerator CreateLoadRoutine();

    // The oldest queued drawable, taken out of the queue; null when empty.
    static FlipbookDrawable* DequeuePending();
    static std::size_t PendingCount();

    bool IsTimed() override { return !sheetName_.empty(); }
    bool IsStatic() override { return IsNodeFlagSet(); }
    void Invalidate() override { dirty_ = true; }
    // The frame of the eased progress (1.0 the last), placed in the
    // drawable's rectangle; nothing until the sheet has loaded.
    DrawRecordList* BuildDrawRecords(bool collecting, const engine::Matrix4x4& transform, float eased, float c1,
                                     float c2) override;

    // Told when the panel reaches its final state: after an Invalidate the
    // duration follows the frames loaded by then.
    void OnFinalState() override { ApplyInvalidation(); }
    void ApplyInvalidation();
    // The frames at the frame rate, in whole ms; 0 without frames.
    void UpdateDuration();

    // The frame a progress shows among count frames.
    static int FrameIndex(int count, float eased);

    const std::string& GetSheetName() const { return sheetName_; }
    float GetFrameRate() const { return frameRate_; }
    bool GetFlag() const { return flag_; }
    std::int32_t GetIntSetting() const { return intSetting_; }
    float GetFloatSetting() const { return floatSetting_; }
    int GetFrameCount() const { return frameCount_; }
    SpriteSheet* GetSheet() const { return sheet_.get(); }
    // The names remembered by the path computation; empty before.
    const std::string& GetNodeFolder() const { return nodeFolder_; }
    const std::string& GetSceneFolder() const { return sceneFolder_; }

private:
    // The drawable's names (panel and scene) for the folder, remembered;
    // true when the folder is the bare prefix.
    bool ComputeFolders();
    void SetSheet(std::unique_ptr<SpriteSheet> sheet);
    static engine::IEnumerator LoadRoutine(std::shared_ptr<FlipbookDrawable*> self);

    std::string sheetName_;
    float frameRate_ = DefaultFrameRate;
    bool flag_ = true;
    std::int32_t intSetting_ = DefaultIntSetting;
    float floatSetting_ = DefaultFloatSetting;
    std::unique_ptr<SpriteSheet> sheet_;
    int frameCount_ = 0;
    int currentFrame_ = 0;
    bool dirty_ = false;
    std::string nodeFolder_;
    std::string sceneFolder_;
    // Made once, on the first draw: the path does not change after reading.
    std::string recordName_;
    std::string label_;
    // Points at this drawable until it goes; a load routine keeps a copy.
    std::shared_ptr<FlipbookDrawable*> self_;
};

}  // namespace game
