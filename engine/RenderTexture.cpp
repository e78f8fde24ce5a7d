/*
 * Holds a render texture's colour bytes and recycles temporary textures through one pool.
 * GetTemporary prunes the pool, then takes an idle entry of equal size, depth and format or adds a
 * new one. ReleaseTemporary only marks the entry idle and notes the frame, so the texture lives on
 * until it is reused or pruned. Size and depth are locked while a buffer exists, so Release has to
 * come before a change.
 */
#include "engine/RenderTexture.h"

#include <algorithm>
#include <string>

#include "engine/Debug.h"
#include "engine/Time.h"

namespace engine {
namespace {

struct PoolEntry {
    Ref<RenderTexture> texture;
    bool inUse = false;
    int releasedFrame = 0;
};

struct RenderTextureState {
    Ref<RenderTexture> active;
    std::vector<PoolEntry> pool;
    int nextTemporary = 0;
};

RenderTextureState& State() {
    static RenderTextureState* s = new RenderTextureState();
    return *s;
}

// Drops pool entries of destroyed textures, and destroys released ones that
// have waited too long.
void PrunePool() {
    auto& pool = State().pool;
    const int now = Time::frameCount();
    for (PoolEntry& e : pool) {
        // A texture released in frame 100 survives frame 115 (15 is not above 15) and goes in
        // frame 116. Erasing waits until after the loop, since it would invalidate the iteration.
        if (e.texture && !e.inUse && now - e.releasedFrame > RenderTexture::kTemporaryLifetimeFrames) {
            Object::DestroyImmediate(e.texture.Get());
        }
    }
    std::erase_if(pool, [](const PoolEntry& e) { return !e.texture; });
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), depth_(NormalDepth(depth)), format_(format) {}

int RenderTexture::NormalDepth(int depth) {
    if (depth <= 0) return 0;
    if (depth <= 16) return 16;
    return 24;
}

void RenderTexture::set_width(int width) {
    // pixels_ was sized from width_ and height_, so a change now would leave the buffer and the
    // reported size out of step.
    if (created_) {
        Debug::LogError("RenderTexture \"" + name() + "\": the size cannot change while it is created");
        return;
    }
    width_ = std::max(width, 1);
}

void RenderTexture::set_height(int height) {
    if (created_) {
        Debug::LogError("RenderTexture \"" + name() + "\": the size cannot change while it is created");
        return;
    }
    height_ = std::max(height, 1);
}

void RenderTexture::set_depth(int depth) {
    if (created_) {
        Debug::LogError("RenderTexture \"" + name() + "\": the depth cannot change while it is created");
        return;
    }
    depth_ = NormalDepth(depth);
}

bool RenderTexture::Create() {
    if (created_) return true;
    // Widened before multiplying: 32768 x 32768 x 4 is 2^32, too large for a 32-bit int.
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
    created_ = true;
    return true;
}

void RenderTexture::Release() {
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(pixels_);
    created_ = false;
}

std::span<std::uint8_t> RenderTexture::GetRawData() {
    Create();
    return pixels_;
}

RenderTexture* RenderTexture::active() { return State().active.Get(); }

void RenderTexture::set_active(RenderTexture* texture) { State().active = texture; }

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depth, RenderTextureFormat format) {
    PrunePool();
    // Normalised as in the constructor, because the stored values are compared below: a request
    // for depth 10 becomes 16 and can match an idle 16-bit texture, where a raw 10 would match
    // none.
    width = std::max(width, 1);
    height = std::max(height, 1);
    depth = NormalDepth(depth);
    RenderTextureState& s = State();
    for (PoolEntry& e : s.pool) {
        RenderTexture* t = e.texture.Get();
        if (e.inUse || t->width_ != width || t->height_ != height || t->depth_ != depth || t->format_ != format) {
            continue;
        }
        e.inUse = true;
        // Allocates only if the last user called Release; otherwise that user's pixels are still
        // in the buffer.
        t->Create();
        return t;
    }
    RenderTexture* t = Object::New<RenderTexture>(width, height, depth, format);
    t->temporary_ = true;
    t->set_name("TempBuffer " + std::to_string(++s.nextTemporary) + " " + std::to_string(width) + "x" +
                std::to_string(height));
    t->Create();
    s.pool.push_back({Ref<RenderTexture>(t), true, Time::frameCount()});
    return t;
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
    if (texture == nullptr) return;
    for (PoolEntry& e : State().pool) {
        if (e.texture.Get() != texture) continue;
        if (!e.inUse) {
            Debug::LogError("RenderTexture.ReleaseTemporary: \"" + texture->name() + "\" was already given back");
            return;
        }
        e.inUse = false;
        e.releasedFrame = Time::frameCount();
        return;
    }
    Debug::LogError("RenderTexture.ReleaseTemporary: \"" + texture->name() + "\" is not a temporary render texture");
}

int RenderTexture::TemporaryCount() {
    auto& pool = State().pool;
    std::erase_if(pool, [](const PoolEntry& e) { return !e.texture; });
    return static_cast<int>(pool.size());
}

}  // namespace engine
