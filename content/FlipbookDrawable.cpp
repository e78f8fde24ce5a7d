/*
 * Turns a sprite sheet into at most one draw record per build, with the frame picked from the
 * eased progress. Reading stores the sheet name and frame rate; validation then either loads the
 * sheet on the spot or queues the drawable in a process-wide list, from which a caller takes it to
 * run its load routine. Both ways end in SetSheet, which sets the sheet and its frame count
 * together. The frame choice and the duration depend on that count. Neither the queue nor the load
 * routine owns the drawable, so the destructor has to detach it from both.
 */
#include "content/FlipbookDrawable.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "content/ContentMessages.h"
#include "content/ContentUtil.h"
#include "content/DocumentElement.h"
#include "content/NodeDefinition.h"
#include "content/SceneDefinition.h"
#include "engine/Debug.h"
#include "engine/FloatConvert.h"
#include "engine/Quaternion.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/TextAsset.h"
#include "engine/Vector3.h"
#include "engine/Vector4.h"
#include "foundation/MathUtil.h"
#include "foundation/PlatformInfo.h"

namespace game {
namespace {

namespace words = FlipbookVocabulary;

constexpr std::string_view kBadFrameRate = ": the frame rate must be above 0, not ";
constexpr std::string_view kNoFolder = ": a flipbook must lie inside a panel's scene that has a name";

// Filled on the content worker while it validates, drained on the main
// thread; the lock is held for the list operation only.
std::mutex& QueueLock() {
    // A function-local static is built on first use, and the language makes a second thread wait
    // for that, so neither thread has to come first.
    static std::mutex lock;
    return lock;
}
std::deque<FlipbookDrawable*>& Queue() {
    static std::deque<FlipbookDrawable*> queue;
    return queue;
}

}  // namespace

FlipbookDrawable::FlipbookDrawable() : self_(std::make_shared<FlipbookDrawable*>(this)) {}

FlipbookDrawable::~FlipbookDrawable() {
    // A document that failed to read goes before the queue is drained: the
    // loader must not find it there.
    {
        const std::lock_guard<std::mutex> guard(QueueLock());
        auto& queue = Queue();
        // Takes out every entry of this drawable, since each validation off the main thread adds
        // another one.
        queue.erase(std::remove(queue.begin(), queue.end(), this), queue.end());
    }
    *self_ = nullptr;
}

bool FlipbookDrawable::ParseAttributes(Attributes& attributes) {
    // The results are combined with &=, which does not short-circuit, so the later attributes are
    // still read after one has failed.
    bool ok = DrawableElement::ParseAttributes(attributes);
    ok &= TryGetString(attributes, words::SheetAttribute, sheetName_);
    const bool hasRate = TryGetFloat(attributes, words::FrameRateAttribute, frameRate_);
    ok &= hasRate;
    ok &= TryGetBool(attributes, words::FlagAttribute, flag_);
    ok &= TryGetFloat(attributes, words::FloatSettingAttribute, floatSetting_);
    ok &= TryGetInt(attributes, words::IntSettingAttribute, intSetting_);
    // The negated comparison also fails NaN, and a rate of 0 would have UpdateDuration divide by
    // zero. hasRate limits the check to a rate that was really read.
    if (hasRate && !(frameRate_ > 0.0f)) {
        LogAttributeError(std::string(GetElementName()) + " \"" + std::string(GetId()) + "\"" +
                          std::string(kBadFrameRate) + engine::FormatFloat(frameRate_));
        ok = false;
    }
    return ok;
}

// The result is the base's alone; a sheet that does not load leaves it unchanged. Without an
// enclosing panel and named scene the path computation raises here on the main thread, but
// elsewhere not before the load routine asks for the path.
bool FlipbookDrawable::IsValid() {
    const bool valid = DrawableElement::IsValid();
    if (sheetName_.empty()) return valid;
    if (PlatformInfo::IsMainThread()) {
        SetSheet(LoadSheetNow());
        return valid;
    }
    const std::lock_guard<std::mutex> guard(QueueLock());
    Queue().push_back(this);
    return valid;
}

// First in, first out. Once taken out, the drawable is no longer covered by the destructor's
// clean-up of the queue; from then on a load routine relies on self_ to notice that it has gone.
FlipbookDrawable* FlipbookDrawable::DequeuePending() {
    const std::lock_guard<std::mutex> guard(QueueLock());
    auto& queue = Queue();
    if (queue.empty()) return nullptr;
    FlipbookDrawable* next = queue.front();
    queue.pop_front();
    return next;
}

std::size_t FlipbookDrawable::PendingCount() {
    const std::lock_guard<std::mutex> guard(QueueLock());
    return Queue().size();
}

bool FlipbookDrawable::ComputeFolders() {
    const auto* node = ContentUtil::FindAncestor<NodeDefinition>(this);
    const auto* scene = ContentUtil::FindAncestor<SceneDefinition>(this);
    if (node == nullptr || scene == nullptr || scene->GetName().empty()) {
        throw std::logic_error(GetPath(10) + std::string(kNoFolder));
    }
    nodeFolder_ = node->GetName();
    sceneFolder_ = scene->GetName();
    // Panel "hall" with scene "hall-night" gives true, with scene "cellar" false. A panel with an
    // empty name gives true for any scene, as every string starts with the empty one.
    return sceneFolder_.starts_with(nodeFolder_);
}

std::string FlipbookDrawable::ResourcePath() {
    const std::string prefix(words::ResourcePrefix);
    if (ComputeFolders()) return prefix;
    const std::string separator(words::PathSeparator);
    return prefix + separator + nodeFolder_ + separator + sceneFolder_ + separator + sheetName_;
}

std::string FlipbookDrawable::FallbackPath() {
    const std::string prefix(words::ResourcePrefix);
    if (ComputeFolders()) return prefix;
    return prefix + std::string(words::PathSeparator) + sheetName_;
}

std::unique_ptr<SpriteSheet> FlipbookDrawable::LoadSheetNow() {
    const std::string path = ResourcePath();
    return SpriteSheet::Load(path, FallbackPath(), sheetName_);
}

// Null keeps the sheet and count already held. The duration is not updated here; it follows at the
// next ApplyInvalidation that finds dirty_ set.
void FlipbookDrawable::SetSheet(std::unique_ptr<SpriteSheet> sheet) {
    if (sheet == nullptr) return;
    sheet_ = std::move(sheet);
    frameCount_ = sheet_->GetFrameCount();
}

engine::IEnumerator FlipbookDrawable::CreateLoadRoutine() { return LoadRoutine(self_); }

// Static, with the handle taken by value: the coroutine's own copy outlives the drawable, so it
// can still be asked after the drawable has gone.
engine::IEnumerator FlipbookDrawable::LoadRoutine(std::shared_ptr<FlipbookDrawable*> self) {
    std::string folder = (*self)->ResourcePath();
    const std::string sheetName = (*self)->sheetName_;
    std::shared_ptr<engine::ResourceRequest> request = SpriteSheet::LoadAsync(folder, sheetName);
    co_yield request;
    // The drawable may have been destroyed during the wait, so the handle is checked after each
    // co_yield before it is followed.
    if (*self == nullptr) co_return;
    engine::TextAsset* index = request->assetAs<engine::TextAsset>();
    if (index == nullptr) {
        folder = (*self)->FallbackPath();
        request = SpriteSheet::LoadAsync(folder, sheetName);
        co_yield request;
        if (*self == nullptr) co_return;
        index = request->assetAs<engine::TextAsset>();
        if (index == nullptr) co_return;
    }
    (*self)->SetSheet(SpriteSheet::FromTextAsset(*index, folder, sheetName));
    // Comes last because the line above makes the sheet from this text asset.
    engine::Resources::UnloadAsset(index);
}

// With 4 frames, 0.5 gives a share of 2.0 and frame 2, while 1.0 gives 4.0, which the clamp brings
// back to frame 3. A count of 0 gives index 0.
int FlipbookDrawable::FrameIndex(int count, float eased) {
    const int last = std::max(count - 1, 0);
    const float share = static_cast<float>(last + 1) * eased;
    return MathUtil::Clamp(engine::TruncToInt(std::floor(share)), 0, last);
}

DrawRecordList* FlipbookDrawable::BuildDrawRecords(bool, const engine::Matrix4x4& transform, float eased, float,
                                                   float) {
    DrawRecordList* list = DrawRecord::NewList();
    const int index = FrameIndex(frameCount_, eased);
    if (sheet_ == nullptr) return list;

    const RectD n = GetNormalizedRect();
    const engine::Vector2 view = DocumentElement::ViewSizeVector;
    const engine::Vector3 scale(static_cast<float>(n.Width()) / view.x, static_cast<float>(n.Height()) / view.y,
                                1.0f);
    // The fourth component is 0, so the transform turns and scales the rectangle's position
    // without adding its own translation, which m already carries.
    const engine::Vector4 w = transform * engine::Vector4(static_cast<float>(n.X()), static_cast<float>(n.Y()),
                                                          0.0f, 0.0f);
    engine::Matrix4x4 m = transform;
    engine::Sprite* sprite = sheet_->GetFrameMatrix(index, m, label_, n);
    if (sprite == nullptr) return list;
    // Multiplied on the right, the scale acts in the sprite's own axes; having no translation
    // itself, it leaves the fourth column of m alone.
    m = m * engine::Matrix4x4::TRS(engine::Vector3::zero(), engine::Quaternion::identity(), scale);
    m.m03 += w.x;
    m.m13 += w.y;

    if (recordName_.empty()) recordName_ = GetPath(10);
    DrawRecord* record = DrawRecord::Acquire();
    record->m_name = recordName_;
    record->m_label = label_;
    record->m_sprite = sprite;
    const engine::Rect rect = sprite->rect();
    record->m_aspect = rect.height / rect.width;
    record->m_transform = m;
    record->m_alpha = 1.0f;
    list->push_back(record);
    return list;
}

void FlipbookDrawable::ApplyInvalidation() {
    if (!dirty_) return;
    currentFrame_ = std::min(currentFrame_, frameCount_ - 1);
    UpdateDuration();
    dirty_ = false;
}

void FlipbookDrawable::UpdateDuration() {
    if (frameCount_ == 0) {
        SetDuration(0);
        return;
    }
    // Truncated, not rounded: 10 frames at 12 per second last 833 ms.
    SetDuration(engine::TruncToInt(static_cast<float>(frameCount_) / frameRate_ * 1000.0f));
}

}  // namespace game
