// A camera component: what a renderer draws each frame, in depth order (lower
// first), into its target texture or onto the screen. Here it keeps the
// settings and maps points between the world and its screen: orthographic and
// perspective projections, and the identity mapping of a camera that looks at
// a screen-space canvas whose world units are screen pixels (headless tests
// and the overlay canvas use it). A camera looks along the +z axis of its
// transform; scale does not affect it.
#pragma once

#include <span>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Rect.h"
#include "engine/RenderTexture.h"
#include "engine/Vector3.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera final : public Behaviour {
public:
    Camera() = default;
    // For clones: the settings, the same target texture.
    Camera(const Camera& other);
    ~Camera() override;

    float depth() const { return depth_; }
    void set_depth(float depth) { depth_ = depth; }
    bool orthographic() const { return orthographic_; }
    void set_orthographic(bool orthographic) { orthographic_ = orthographic; }
    // Half the height of the view in world units.
    float orthographicSize() const { return orthographicSize_; }
    void set_orthographicSize(float size) { orthographicSize_ = size; }
    // Vertical, in degrees.
    float fieldOfView() const { return fieldOfView_; }
    void set_fieldOfView(float degrees) { fieldOfView_ = degrees; }
    float nearClipPlane() const { return nearClipPlane_; }
    void set_nearClipPlane(float distance) { nearClipPlane_ = distance; }
    float farClipPlane() const { return farClipPlane_; }
    void set_farClipPlane(float distance) { farClipPlane_ = distance; }
    // Layer bits this camera draws; every game object is on layer 0.
    int cullingMask() const { return cullingMask_; }
    void set_cullingMask(int mask) { cullingMask_ = mask; }
    bool useOcclusionCulling() const { return useOcclusionCulling_; }
    void set_useOcclusionCulling(bool value) { useOcclusionCulling_ = value; }
    int depthTextureMode() const { return depthTextureMode_; }
    void set_depthTextureMode(int mode) { depthTextureMode_ = mode; }

    // Null draws onto the screen. Canvases drawn by this camera follow the
    // new target's size.
    RenderTexture* targetTexture() const { return targetTexture_.Get(); }
    void set_targetTexture(RenderTexture* texture);

    CameraClearFlags clearFlags() const { return clearFlags_; }
    void set_clearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
    // Transparent black unless set: a camera that renders into a texture
    // another image shows leaves uncovered pixels see-through.
    Color backgroundColor() const { return backgroundColor_; }
    void set_backgroundColor(Color color) { backgroundColor_ = color; }

    // The part of the target drawn into, in fractions of it (0, 0, 1, 1).
    Rect rect() const { return rect_; }
    void set_rect(Rect rect) { rect_ = rect; }
    // The same in pixels of the target (the screen without a target).
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // Stands for the engine's main-camera tag: Camera::main() is the first
    // enabled, active camera so marked.
    bool isMainCamera() const { return isMainCamera_; }
    void set_isMainCamera(bool value) { isMainCamera_ = value; }
    // World points are screen pixels (x right, y up, z kept).
    bool screenIdentity() const { return screenIdentity_; }
    void set_screenIdentity(bool value) { screenIdentity_ = value; }

    // World point to (pixel x, pixel y, distance in front of the camera).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // The same for many points, in place: the camera's placement and
    // projection worked out once for all of them (the text meshes' corners).
    void WorldToScreenPoints(std::span<Vector3> points) const;
    // (pixel x, pixel y, distance in front) to a world point.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // The same with x and y as fractions of the camera's pixel rect.
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;

    static Camera* main();
    // Every enabled camera on an active object, in the order they became so.
    static const std::vector<Camera*>& allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }
    // The cameras of allCameras by ascending depth (equal depths keep their
    // order); out is cleared first.
    static void GetRenderOrder(std::vector<Camera*>& out);

protected:
    Component* CreateClone() const override;
    void HandleActivation() override { UpdateRegistration(); }
    void HandleDeactivation() override { UpdateRegistration(); }
    void HandleEnabledChanged() override { UpdateRegistration(); }
    void OnDestroyObject() override;

private:
    void UpdateRegistration();
    // A world point in the camera's own axes (x right, y up, z forward).
    Vector3 ToView(Vector3 world) const;
    Vector3 FromView(Vector3 view) const;

    float depth_ = 0.0f;
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    float fieldOfView_ = 60.0f;
    float nearClipPlane_ = 0.3f;
    float farClipPlane_ = 1000.0f;
    int cullingMask_ = -1;
    bool useOcclusionCulling_ = true;
    int depthTextureMode_ = 0;
    Ref<RenderTexture> targetTexture_;
    CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
    Color backgroundColor_ = Color::clear();
    Rect rect_{0.0f, 0.0f, 1.0f, 1.0f};
    bool isMainCamera_ = false;
    bool screenIdentity_ = false;
    bool registered_ = false;
};

}  // namespace engine
