// What a renderer draws in one frame: one pass per enabled camera, in render
// order, each with its target, its clear settings and the draw commands of
// the canvases it draws (by sorting order) and then of the text meshes it
// sees, then one pass onto the screen of the GUI texts and over them the
// overlay canvases. Cameras render by ascending depth; among cameras
// of equal depth, one whose target texture another one's commands show
// renders first. Build reuses the passes of the previous frame, so a steady
// frame allocates nothing.
#pragma once

#include <vector>

#include "engine/Camera.h"
#include "engine/Vector3.h"
#include "engine/CanvasDrawList.h"
#include "engine/Rect.h"

namespace engine {

class Canvas;
class Component;

// A camera's blur image effect (CameraBlur) as its pass applies it to the
// target after drawing, the values within the ranges drawn.
struct PassBlur {
    bool enabled = false;
    float size = 0.0f;
    int iterations = 1;
    int downsample = 1;
};

struct CameraPass {
    // Null for the overlay pass.
    Camera* camera = nullptr;
    // Null draws onto the screen.
    RenderTexture* target = nullptr;
    Rect pixelRect;
    CameraClearFlags clearFlags = CameraClearFlags::Nothing;
    Color clearColor = Color::clear();
    CanvasDrawList draws;
    // Only for a pass into a target texture.
    PassBlur blur;
};

class RenderFrame {
public:
    void Build();

    int passCount() const { return count_; }
    const CameraPass& pass(int index) const { return passes_.at(static_cast<std::size_t>(index)); }

private:
    CameraPass& NextPass();
    void AddCanvases(CameraPass& pass, const Camera* camera);
    // Orders the passes of equal depth so that a pass drawing another's
    // target comes after it.
    void OrderByDependency(int begin, int end);

    std::vector<CameraPass> passes_;
    int count_ = 0;
    std::vector<Camera*> cameras_;
    std::vector<Canvas*> canvases_;

    // The legacy texts (GUIText, TextMesh): laid out before any is drawn, so
    // one whose glyphs grow a font's atlas leaves no other with stale ones.
    static void UpdateLegacyTexts();
    void AddTextMeshes(CameraPass& pass, const Camera& camera);
    void AddGuiTexts(CameraPass& pass);
    // Insertion sort by key, ascending.
    void SortLegacyTexts();
    struct SortedText {
        float key;
        Component* text;
    };
    std::vector<SortedText> legacyTexts_;
    std::vector<Vector3> corners_;
};

}  // namespace engine
