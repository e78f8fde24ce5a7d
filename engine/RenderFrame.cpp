/*
 * Gathers a frame's drawing into a list of passes. Build lays out the legacy texts first, because
 * the later steps only read their layouts, then fills one pass per camera, reorders passes within
 * runs of equal depth, and appends the overlay pass last. The passes and the scratch lists for
 * canvases, texts and corners are members kept between frames, so each step clears the list it
 * uses before filling it.
 */
#include "engine/RenderFrame.h"

#include <algorithm>
#include <cmath>

#include "engine/CameraBlur.h"
#include "engine/Canvas.h"
#include "engine/GUIText.h"
#include "engine/GameObject.h"
#include "engine/Matrix4x4.h"
#include "engine/Screen.h"
#include "engine/TextMesh.h"
#include "engine/Transform.h"

namespace engine {
namespace {

// A null texture is the screen as a target, which no command can show, so nothing waits for it. A
// material counts too, as it may use the texture without the command naming it.
bool Reads(const CameraPass& pass, const RenderTexture* texture) {
    if (texture == nullptr) return false;
    for (const DrawCommand& c : pass.draws.commands()) {
        if (c.texture == texture) return true;
        if (c.material != nullptr && c.material->UsesTexture(texture)) return true;
    }
    return false;
}

}  // namespace

// Hands out the next slot, growing the list only when the slots of earlier frames run out. Growing
// may move the passes, so a reference to an earlier pass must not be kept across this call. Only
// the draw list is cleared: the caller has to set every other field, or the last frame's values
// remain.
CameraPass& RenderFrame::NextPass() {
    if (static_cast<std::size_t>(count_) == passes_.size()) passes_.emplace_back();
    CameraPass& p = passes_[static_cast<std::size_t>(count_++)];
    p.draws.Clear();
    return p;
}

void RenderFrame::AddCanvases(CameraPass& pass, const Camera* camera) {
    canvases_.clear();
    for (Canvas* c : Canvas::allCanvases()) {
        if (c->renderMode() == RenderMode::WorldSpace || !c->isRootCanvas()) continue;
        if (camera != nullptr ? c->renderCamera() == camera
                              // A camera-mode canvas whose camera is disabled is not drawn; one
                              // without a camera is an overlay.
                              : c->renderMode() == RenderMode::ScreenSpaceOverlay || c->worldCamera() == nullptr) {
            canvases_.push_back(c);
        }
    }
    // Insertion sort: stable without the buffer std::stable_sort allocates.
    for (std::size_t i = 1; i < canvases_.size(); ++i) {
        Canvas* c = canvases_[i];
        std::size_t j = i;
        // The strict comparison keeps canvases of equal order in the sequence allCanvases gave
        // them.
        for (; j > 0 && canvases_[j - 1]->sortingOrder() > c->sortingOrder(); --j) canvases_[j] = canvases_[j - 1];
        canvases_[j] = c;
    }
    for (const Canvas* c : canvases_) pass.draws.AddCanvas(*c);
}

// Fills each position with the first remaining pass that reads no other remaining pass's target;
// passes before it are already placed and no longer count. The rotation moves that pass forward
// and keeps the order of those it overtakes. If A shows B's target, [A, B] becomes [B, A]. A pass
// reading its own target does not wait for itself, and when all of them wait, pick stays at the
// current position.
void RenderFrame::OrderByDependency(int begin, int end) {
    for (int at = begin; at < end; ++at) {
        int pick = at;
        for (int j = at; j < end; ++j) {
            bool waits = false;
            for (int k = at; k < end && !waits; ++k) {
                if (k != j) waits = Reads(passes_[static_cast<std::size_t>(j)], passes_[static_cast<std::size_t>(k)].target);
            }
            if (!waits) {
                pick = j;
                break;
            }
        }
        // A cycle keeps the depth order.
        std::rotate(passes_.begin() + at, passes_.begin() + pick, passes_.begin() + pick + 1);
    }
}

void RenderFrame::UpdateLegacyTexts() {
    // Once more when an atlas grew: the texts laid out before it moved.
    for (int round = 0; round < 2; ++round) {
        bool grew = false;
        // The call stands left of the || so that it runs for each text even after one has reported
        // growth.
        for (GUIText* t : GUIText::allGuiTexts()) grew = t->UpdateLayout() || grew;
        for (TextMesh* t : TextMesh::allTextMeshes()) grew = t->UpdateLayout() || grew;
        if (!grew) break;
    }
}

void RenderFrame::SortLegacyTexts() {
    for (std::size_t i = 1; i < legacyTexts_.size(); ++i) {
        const SortedText t = legacyTexts_[i];
        std::size_t j = i;
        for (; j > 0 && legacyTexts_[j - 1].key > t.key; --j) legacyTexts_[j] = legacyTexts_[j - 1];
        legacyTexts_[j] = t;
    }
}

void RenderFrame::AddTextMeshes(CameraPass& pass, const Camera& camera) {
    legacyTexts_.clear();
    for (TextMesh* t : TextMesh::allTextMeshes()) {
        if (t->layout().corners().empty()) continue;
        // The farthest first: the nearer ones blend over them.
        legacyTexts_.push_back({-camera.WorldToScreenPoint(t->transform()->position()).z, t});
    }
    // The keys are negated depths and sort ascending: depths 5 and 20 become -5 and -20, so the
    // text at 20 is added first.
    SortLegacyTexts();
    const Rect view = pass.pixelRect;
    for (const SortedText& sorted : legacyTexts_) {
        const auto* t = static_cast<const TextMesh*>(sorted.text);
        const LegacyTextLayout& layout = t->layout();
        const Matrix4x4 toWorld = t->transform()->localToWorldMatrix();
        // Layout units are scaled before the transform applies: with a characterSize of 2, a
        // corner at 30 lies 6 local units from the origin.
        const float unit = t->characterSize() * 0.1f;
        corners_.clear();
        for (const Vector3& c : layout.corners()) corners_.push_back(toWorld.MultiplyPoint3x4(c * unit));
        camera.WorldToScreenPoints(corners_);
        bool seen = true;
        for (Vector3& p : corners_) {
            // Not clipped: a text reaching behind the camera would turn inside out.
            const bool inDepth =
                camera.screenIdentity() || (p.z >= camera.nearClipPlane() && p.z <= camera.farClipPlane());
            // One corner out of the depth range or not finite drops the whole text, not just the
            // glyph it belongs to.
            if (!inDepth || !std::isfinite(p.x) || !std::isfinite(p.y)) {
                seen = false;
                break;
            }
            // From screen pixels to pixels within the pass: with a view starting at x 100, a
            // corner at 150 lands at 50.
            p = Vector3(p.x - view.x, p.y - view.y, 0.0f);
        }
        if (seen) pass.draws.AddGeometry(*t, layout.texture(), t->color(), corners_, layout.uvs(), layout.indices());
    }
}

void RenderFrame::AddGuiTexts(CameraPass& pass) {
    legacyTexts_.clear();
    for (GUIText* t : GUIText::allGuiTexts()) {
        // The key is z itself, so texts with a higher z are added later and blend over the lower
        // ones.
        if (!t->layout().corners().empty()) legacyTexts_.push_back({t->transform()->position().z, t});
    }
    SortLegacyTexts();
    for (const SortedText& sorted : legacyTexts_) {
        const auto* t = static_cast<const GUIText*>(sorted.text);
        const LegacyTextLayout& layout = t->layout();
        // The position is a fraction of the pass's size, the offset is in pixels: x 0.5 on a width
        // of 800 with an offset of 10 gives 410.
        const Vector3 at = t->transform()->position();
        // Whole pixels, so the glyphs land on the screen's pixels as they sit in the atlas.
        const float x = std::round(at.x * pass.pixelRect.width + t->pixelOffset().x);
        const float y = std::round(at.y * pass.pixelRect.height + t->pixelOffset().y);
        corners_.clear();
        for (const Vector3& c : layout.corners()) corners_.emplace_back(c.x + x, c.y + y, 0.0f);
        pass.draws.AddGeometry(*t, layout.texture(), t->color(), corners_, layout.uvs(), layout.indices());
    }
}

void RenderFrame::Build() {
    // Resets only the count; the passes stay in the list so their storage can be used again.
    count_ = 0;
    UpdateLegacyTexts();
    Camera::GetRenderOrder(cameras_);
    for (Camera* camera : cameras_) {
        CameraPass& p = NextPass();
        p.camera = camera;
        p.target = camera->targetTexture();
        p.pixelRect = camera->pixelRect();
        p.clearFlags = camera->clearFlags();
        p.clearColor = camera->backgroundColor();
        p.blur = PassBlur{};
        const CameraBlur* blur = p.target != nullptr ? camera->GetComponent<CameraBlur>() : nullptr;
        if (blur != nullptr && blur->enabled()) {
            p.blur.enabled = true;
            // Tested for finiteness first because std::clamp would let a NaN through; an infinite
            // size also becomes 0 rather than 10.
            p.blur.size = std::isfinite(blur->blurSize()) ? std::clamp(blur->blurSize(), 0.0f, 10.0f) : 0.0f;
            p.blur.iterations = std::clamp(blur->blurIterations(), 1, 4);
            p.blur.downsample = std::clamp(blur->downsample(), 0, 2);
        }
        // Every object lies on layer 0.
        if ((camera->cullingMask() & 1) != 0) {
            AddCanvases(p, camera);
            AddTextMeshes(p, *camera);
        }
    }
    for (int begin = 0; begin < count_;) {
        int end = begin + 1;
        // Relies on the cameras arriving sorted by depth, so that equal depths lie next to each
        // other. Reordering stays inside such a run and cannot override depth.
        while (end < count_ && passes_[static_cast<std::size_t>(end)].camera->depth() ==
                                   passes_[static_cast<std::size_t>(begin)].camera->depth()) {
            ++end;
        }
        if (end - begin > 1) OrderByDependency(begin, end);
        begin = end;
    }
    // Added only after the ordering, which keeps it last; the loop above also reads each pass's
    // camera, and this one has none.
    CameraPass& overlay = NextPass();
    overlay.camera = nullptr;
    overlay.target = nullptr;
    overlay.pixelRect = Rect(0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    overlay.clearFlags = CameraClearFlags::Nothing;
    overlay.clearColor = Color::clear();
    overlay.blur = PassBlur{};
    AddGuiTexts(overlay);
    AddCanvases(overlay, nullptr);
}

}  // namespace engine
