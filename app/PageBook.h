// A two-page book on the UI canvas whose pages are render-target slots. The
// player turns a page by dragging its bottom outer corner: the flap follows
// the corner, a copy of the sheet's front and the page revealed beneath sit in
// two clips rotated along the fold line. A released page finishes its turn or
// falls back in fixed 0.025 s steps; after 0.25 s without interaction the
// corner of the next turnable page lifts as an invitation.
//
// Positions are in the book panel's local space (z always 0); screen points
// are taken as world points of the canvas, so the canvas must map world units
// to pixels. Angles are degrees about z.
//
// In the game the first spread's right page shows slot 0 (the scene) and the
// second spread shows slot 1 (the menu) on both pages; pressing a page opens
// the menu, finishing a left-page turn or letting a pressed right page fall
// back closes it. A page that comes to rest on the menu's spread opens the
// menu when it was closed meanwhile (while the page was held or falling), so
// the spread never shows a menu whose camera is off.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Coroutine.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "engine/UIEvent.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

namespace engine {
class Canvas;
class Image;
class RawImage;
}  // namespace engine

namespace game {

class GameManager;

// The rectangle of one rect transform as its two corner offsets, so that a
// layout can be put back whatever happened to its pivot meanwhile.
class RectTransformState {
public:
    RectTransformState() = default;
    explicit RectTransformState(const engine::RectTransform* rect);
    void Apply(engine::RectTransform* rect) const;

    engine::Vector2 lowerLeft() const { return m_lowerLeft; }
    engine::Vector2 upperRight() const { return m_upperRight; }

private:
    engine::Vector2 m_lowerLeft;
    engine::Vector2 m_upperRight;
};

class PageBook : public engine::MonoBehaviour {
public:
    using Completion = void (PageBook::*)();

    // The last book started; null once it is destroyed.
    static PageBook* Instance();

    // --- pointer handlers, wired by the layout to presses and releases
    void OnRightPagePressed();
    void OnLeftPagePressed();
    void OnPageReleased();

    // --- turns
    void PressRightPage(engine::Vector3 point);
    void PressLeftPage(engine::Vector3 point);
    void ReleasePage();
    void TurnForward();
    void TurnBack();
    // Turns the page back two frames from now (the menu has closed).
    static void TurnBackLater();

    // The fold placements, also used by the auto-flip.
    void FoldRightPage(engine::Vector3 point);
    void FoldLeftPage(engine::Vector3 point);

    // A release tween or a programmatic turn is folding the page: a press now
    // would start a second turn under the first one's completion.
    bool CanInteract() const;
    int PageCount() const { return static_cast<int>(m_pageTable.size()); }
    engine::Vector3 RightCorner() const { return m_rightCorner; }
    engine::Vector3 LeftCorner() const { return m_leftCorner; }
    float BookHeight() const;
    std::int32_t CurrentIndex() const { return m_currentIndex; }
    engine::UIEvent<>& turnCompleted() { return m_turnCompleted; }

    // --- geometry, exposed for the layout and for checks
    engine::Vector3 ConstrainCorner(engine::Vector3 point);
    struct FoldLine {
        engine::Vector3 foot;
        float angle = 0.0f;
    };
    FoldLine ComputeFoldLine(engine::Vector3 corner, engine::Vector3 restingCorner) const;
    engine::Vector3 SpineBottom() const { return m_spineBottom; }
    engine::Vector3 SpineTop() const { return m_spineTop; }
    engine::Vector3 Corner() const { return m_corner; }
    engine::Vector3 FollowPoint() const { return m_followPoint; }
    float CornerRadius() const { return m_cornerRadius; }
    float DiagonalRadius() const { return m_diagonalRadius; }
    std::int32_t TurnMode() const { return m_turnMode; }
    bool IsDragging() const { return m_dragging; }
    bool IsTweening() const { return m_tweening; }
    bool IsPaused() const { return m_paused; }
    std::int32_t SlotA() const { return m_slotA; }
    std::int32_t SlotB() const { return m_slotB; }
    std::int32_t LeftSlot() const { return m_leftSlot; }
    std::int32_t RightSlot() const { return m_rightSlot; }

    // Starts a corner tween toward the target; the completion puts every image
    // in its resting place. The routine is public for the step checks.
    void TweenCornerTo(engine::Vector3 target, float duration, Completion completion);
    static int TweenSteps(float duration);

    // --- scene set-up
    struct Layout {
        GameManager* gameManager = nullptr;
        engine::Canvas* canvas = nullptr;
        engine::RectTransform* bookPanel = nullptr;
        engine::Image* foldClip = nullptr;
        engine::Image* nextPageClip = nullptr;
        engine::Image* rightTurnShadow = nullptr;
        engine::Image* leftTurnShadow = nullptr;
        engine::RawImage* turnImageA = nullptr;
        engine::RawImage* leftPageImage = nullptr;
        engine::RawImage* turnImageB = nullptr;
        engine::RawImage* rightPageImage = nullptr;
    };
    void SetLayout(const Layout& layout);
    // The game manager is made after the screen the book lies on.
    void set_gameManager(GameManager* manager);
    void set_pageTable(std::vector<std::int32_t> table) { m_pageTable = std::move(table); }
    const std::vector<std::int32_t>& pageTable() const { return m_pageTable; }
    void set_interactable(bool value) { m_interactable = value; }
    void set_shadowsEnabled(bool value) { m_shadowsEnabled = value; }
    engine::RawImage* turnImageA() const { return m_turnImageA.Get(); }
    engine::RawImage* turnImageB() const { return m_turnImageB.Get(); }
    engine::RawImage* leftPageImage() const { return m_leftPageImage.Get(); }
    engine::RawImage* rightPageImage() const { return m_rightPageImage.Get(); }
    engine::Image* foldClip() const { return m_foldClip.Get(); }
    engine::Image* nextPageClip() const { return m_nextPageClip.Get(); }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    friend engine::IEnumerator PageBookTweenRoutine(PageBook* book, Completion completion, engine::Vector3 target,
                                                    float duration);

    void SetUpGeometry();
    engine::Vector3 ToBookLocal(engine::Vector3 point) const;
    void BeginRightTurn(engine::Vector3 point);
    void BeginLeftTurn(engine::Vector3 point);
    void FollowPointer();
    void TweenReturn();
    void TweenComplete();
    void FinishTurn();
    void CancelRightTurn();
    void CancelLeftTurn();
    void ShowStaticPages();
    void RefreshPageTextures();
    void CapturePageLayouts();
    void RestorePageLayouts();
    void SnapForRelayout();
    void FinishSnap();
    void FinishTurnAndSnap();
    void CancelRightTurnAndSnap();
    void CancelLeftTurnAndSnap();
    void ShowMenu(bool open);
    void OpenMenuIfClosed();
    std::int32_t PageAt(int page) const;
    std::int32_t EntryOrFallback(int page) const;
    void PutUnderBook(engine::RawImage* image);
    void Fold(engine::Vector3 point, engine::Transform* front, engine::Transform* revealed, engine::Transform* flap,
              engine::Vector3 restingCorner, engine::Transform* shadow);
    static void PlaceShadow(engine::Transform* shadow, engine::Transform* clip, engine::Transform* flap);
    void Fold(engine::Vector3 point);

    engine::Ref<GameManager> m_gameManager;
    engine::Ref<engine::Canvas> m_canvas;
    engine::Ref<engine::RectTransform> m_bookPanel;
    std::int32_t m_fallbackSlot = 0;
    std::vector<std::int32_t> m_pageTable = {0, 1, 1};
    std::int32_t m_slotA = 0;
    std::int32_t m_slotB = 0;
    std::int32_t m_leftSlot = 1;
    std::int32_t m_rightSlot = 1;
    bool m_interactable = false;
    bool m_relayoutBusy = false;
    bool m_shadowsEnabled = true;
    std::int32_t m_currentIndex = 0;
    engine::Ref<engine::Image> m_foldClip;
    engine::Ref<engine::Image> m_nextPageClip;
    engine::Ref<engine::Image> m_rightTurnShadow;
    engine::Ref<engine::Image> m_leftTurnShadow;
    engine::Ref<engine::RawImage> m_turnImageA;
    engine::Ref<engine::RawImage> m_leftPageImage;
    engine::Ref<engine::RawImage> m_turnImageB;
    engine::Ref<engine::RawImage> m_rightPageImage;
    engine::UIEvent<> m_turnCompleted;
    float m_cornerRadius = 0.0f;
    float m_diagonalRadius = 0.0f;
    engine::Vector3 m_spineBottom;
    engine::Vector3 m_spineTop;
    engine::Vector3 m_corner;
    engine::Vector3 m_rightCorner;
    engine::Vector3 m_leftCorner;
    engine::Vector3 m_followPoint;
    bool m_dragging = false;
    bool m_tweening = false;
    std::int32_t m_turnMode = 0;
    bool m_paused = false;
    std::int32_t m_layoutScreenWidth = 0;
    std::int32_t m_layoutScreenHeight = 0;
    float m_idleTimer = 0.0f;
    RectTransformState m_turnImageALayout;
    RectTransformState m_turnImageBLayout;
    RectTransformState m_leftPageImageLayout;
    RectTransformState m_rightPageImageLayout;
    // The right turn in progress began with a press (not the idle hint), so
    // letting it fall back closes the menu the press opened.
    bool m_rightTurnPressed = false;
    engine::Coroutine m_cornerTween;
};

// Moves the book's corner toward the target in 0.025 s steps, one step short
// of it, then runs the completion; holds while the book is paused.
engine::IEnumerator PageBookTweenRoutine(PageBook* book, PageBook::Completion completion, engine::Vector3 target,
                                         float duration);
// Waits for the end of the frame twice, then turns the book back.
engine::IEnumerator PageBookDelayRoutine(PageBook* book);

}  // namespace game
