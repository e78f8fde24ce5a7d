/*
 * Turns a page by its corner: the pointer, a tween or the idle hint supplies a follow point, and
 * Fold limits it to where the paper can reach and places clips, pages and shadow around the
 * resulting fold line. A press begins a turn; a release sends the corner home, which cancels, or
 * across, which moves the index by two. Turn mode, index and corner are shared by these paths, so
 * flags and the corner tween's handle keep them apart. The geometry is held in the book panel's
 * local space and measured again when the screen size changes.
 */
#include "app/PageBook.h"

#include <cmath>

#include "app/GameInputModule.h"
#include "app/GameManager.h"
#include "app/GameMenu.h"
#include "engine/Canvas.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Mathf.h"
#include "engine/Quaternion.h"
#include "engine/RawImage.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "presentation/CameraTargetSlot.h"

namespace game {

using engine::Mathf;
using engine::Vector2;
using engine::Vector3;

namespace {

// The wait between two folds of a tween; a duration divided by it gives the step count.
constexpr float kStepSeconds = 0.025f;
// The rest after a drag before the idle hint lifts a corner, longer than the time given to a
// release tween, whose follow point the hint would otherwise move.
constexpr float kIdleSeconds = 0.25f;
constexpr float kReleaseSeconds = 0.15f;
constexpr float kTurnSeconds = 0.5f;
// Shorter than one step, so such a tween makes no folds and goes straight to its completion.
constexpr float kSnapSeconds = 0.01f;

engine::Ref<PageBook>& InstanceRef() {
    static engine::Ref<PageBook> instance;
    return instance;
}

float PlaneDistance(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

float AtanDegrees(float y, float x) { return std::atan2(y, x) * Mathf::Rad2Deg; }

engine::RectTransform* RectOf(engine::Graphic* graphic) { return graphic->rectTransform(); }

void SetShown(engine::Graphic* graphic, bool shown) { graphic->gameObject()->SetActive(shown); }

bool IsShown(engine::Graphic* graphic) { return graphic->gameObject()->activeSelf(); }

void ZeroLocalAngles(engine::Graphic* graphic) { graphic->transform()->set_localEulerAngles(Vector3::zero()); }

void SetWorldAngle(engine::Transform* transform, float degrees) {
    transform->set_rotation(engine::Quaternion::Euler(Vector3(0.0f, 0.0f, degrees)));
}

// Under the parent with the world placement kept and local scale 1; nothing
// changes when it is there already.
void MoveUnder(engine::Transform* transform, engine::Transform* parent) {
    if (transform->parent() != parent) transform->SetParent(parent, true);
    if (transform->localScale() != Vector3::one()) transform->set_localScale(Vector3::one());
}

// A world position and rotation, kept across a move of the parent.
class WorldPlacement {
public:
    explicit WorldPlacement(const engine::Transform* transform)
        : position_(transform->position()), rotation_(transform->rotation()) {}
    void Restore(engine::Transform* transform) const {
        transform->set_rotation(rotation_);
        transform->set_position(position_);
    }

private:
    Vector3 position_;
    engine::Quaternion rotation_;
};

}  // namespace

// Reduces position, size and pivot to two corners: position (10, 20), size (100, 50) and pivot
// (0.5, 0.5) give (-40, -5) and (60, 45).
RectTransformState::RectTransformState(const engine::RectTransform* rect) {
    const Vector2 position = rect->anchoredPosition();
    const Vector2 size = rect->sizeDelta();
    const Vector2 pivot = rect->pivot();
    m_lowerLeft = position - Vector2::Scale(size, pivot);
    m_upperRight = position + Vector2::Scale(size, Vector2(1.0f, 1.0f) - pivot);
}

// Corners are written instead of a position, which would mean another rectangle under the pivot a
// turn may have left behind.
void RectTransformState::Apply(engine::RectTransform* rect) const {
    rect->set_offsetMin(m_lowerLeft);
    rect->set_offsetMax(m_upperRight);
}

PageBook* PageBook::Instance() { return InstanceRef().Get(); }

void PageBook::SetLayout(const Layout& layout) {
    m_gameManager = layout.gameManager;
    m_canvas = layout.canvas;
    m_bookPanel = layout.bookPanel;
    m_foldClip = layout.foldClip;
    m_nextPageClip = layout.nextPageClip;
    m_rightTurnShadow = layout.rightTurnShadow;
    m_leftTurnShadow = layout.leftTurnShadow;
    m_turnImageA = layout.turnImageA;
    m_leftPageImage = layout.leftPageImage;
    m_turnImageB = layout.turnImageB;
    m_rightPageImage = layout.rightPageImage;
}

void PageBook::set_gameManager(GameManager* manager) { m_gameManager = manager; }

void PageBook::Start() {
    InstanceRef() = engine::Ref<PageBook>(this);
    m_fallbackSlot = 0;
    if (m_pageTable.size() < 3) {
        engine::Debug::LogError("page book: the page table needs at least three pages");
        return;
    }
    // At index 0 the right page shows slot 0. At index 2 the left page shows entry 1 and the right
    // page entry 2, so both show slot 1.
    m_pageTable[0] = 0;
    m_pageTable[1] = 1;
    m_pageTable[2] = 1;
    SetShown(m_turnImageA.Get(), false);
    SetShown(m_turnImageB.Get(), false);
    // The resting pages show the table's slots from the first frame, not the
    // slots they were made with (the menu's, on both).
    ShowStaticPages();
    SetUpGeometry();
}

void PageBook::OnDestroy() {
    // Another book may have become the instance since; it must not be cleared by this one.
    if (InstanceRef().Get() == this) InstanceRef() = nullptr;
}

// Measures the spread from the panel. At scale 1 a centred panel of 801 by 600 has pages 400 wide
// and 600 high, so the spine runs from (0, -300) to (0, 300) and the lower corners lie at x 400
// and -400. The offsets are made in scaled units around the panel's position, then brought into
// its local space.
void PageBook::SetUpGeometry() {
    const float scale = m_canvas ? m_canvas->scaleFactor() : 1.0f;
    const engine::Rect rect = m_bookPanel->rect();
    const float pageHeight = scale * rect.height;
    const float pageWidth = (scale * rect.width - 1.0f) * 0.5f;
    const Vector3 p = m_bookPanel->position();
    m_spineBottom = ToBookLocal(p + Vector3(0.0f, -pageHeight / 2.0f, 0.0f));
    m_rightCorner = ToBookLocal(p + Vector3(pageWidth, -pageHeight / 2.0f, 0.0f));
    m_leftCorner = ToBookLocal(p + Vector3(-pageWidth, -pageHeight / 2.0f, 0.0f));
    m_spineTop = ToBookLocal(p + Vector3(0.0f, pageHeight / 2.0f, 0.0f));
    m_cornerRadius = PlaneDistance(m_spineBottom, m_rightCorner);
    // The longer page side without the canvas scale, and the diagonal of a square on it: 600 gives
    // about 848.5.
    const float q = std::max(pageWidth / scale, pageHeight / scale);
    m_diagonalRadius = std::sqrt(q * q * 2.0f);

    // Straightened before the layouts are captured, since a captured layout holds no rotation.
    ZeroLocalAngles(m_foldClip.Get());
    ZeroLocalAngles(m_rightTurnShadow.Get());
    ZeroLocalAngles(m_leftTurnShadow.Get());
    ZeroLocalAngles(m_nextPageClip.Get());
    ZeroLocalAngles(m_turnImageA.Get());
    ZeroLocalAngles(m_leftPageImage.Get());
    ZeroLocalAngles(m_turnImageB.Get());
    ZeroLocalAngles(m_rightPageImage.Get());
    CapturePageLayouts();
    // The clips and shadows grow with the longer page side: 600 makes the fold clip 1200 by 1800
    // and the others 600 by 960.
    RectOf(m_foldClip.Get())->set_sizeDelta({2.0f * q, 3.0f * q});
    RectOf(m_rightTurnShadow.Get())->set_sizeDelta({q, 1.6f * q});
    RectOf(m_leftTurnShadow.Get())->set_sizeDelta({q, 1.6f * q});
    RectOf(m_nextPageClip.Get())->set_sizeDelta({q, 1.6f * q});
    // Update compares the live screen size with these; a difference asks for a new layout.
    m_layoutScreenWidth = engine::Screen::width();
    m_layoutScreenHeight = engine::Screen::height();
}

Vector3 PageBook::ToBookLocal(Vector3 point) const {
    Vector3 local = m_bookPanel->InverseTransformPoint(point);
    // Every distance and angle of the fold is taken in the plane, so depth is dropped.
    local.z = 0.0f;
    return local;
}

float PageBook::BookHeight() const { return m_bookPanel->rect().height; }

// Asked by the pointer handlers and the automatic turns. PressRightPage and PressLeftPage do not
// ask it; they refuse only at the end of the book or during a corner tween.
bool PageBook::CanInteract() const {
    const bool folding = m_cornerTween.IsRunning();
    return m_interactable && !m_relayoutBusy && !m_tweening && !folding;
}

void PageBook::OnRightPagePressed() {
    if (!CanInteract()) return;
    const Vector2 pointer = GameInputModule::PointerPosition();
    PressRightPage(ToBookLocal(Vector3(pointer.x, pointer.y, 0.0f)));
}

void PageBook::OnLeftPagePressed() {
    if (!CanInteract()) return;
    const Vector2 pointer = GameInputModule::PointerPosition();
    PressLeftPage(ToBookLocal(Vector3(pointer.x, pointer.y, 0.0f)));
}

void PageBook::OnPageReleased() {
    if (!CanInteract()) return;
    ReleasePage();
}

void PageBook::ShowMenu(bool open) {
    GameManager* manager = m_gameManager.Get();
    if (manager == nullptr) return;
    // A turn begun on an open menu (the one Escape opened) leaves it so:
    // opening it again would only play its sound a second time.
    if (const GameMenu* menu = manager->GetGameMenu(); open && menu != nullptr && menu->IsOpen()) return;
    manager->ShowMenu(open);
}

void PageBook::OpenMenuIfClosed() {
    // The book has come to rest on the menu's spread, which only the open
    // menu draws: a menu closed while the page was held (or while it was
    // falling) would leave a stale page with nothing to press on it.
    GameManager* manager = m_gameManager.Get();
    if (manager == nullptr || m_currentIndex < 1) return;
    if (const GameMenu* menu = manager->GetGameMenu(); menu != nullptr && !menu->IsOpen()) manager->ShowMenu(true);
}

void PageBook::PressRightPage(Vector3 point) {
    if (m_currentIndex >= PageCount() - 1 || m_cornerTween.IsRunning()) return;
    m_dragging = true;
    // Tells CancelRightTurn that a press and not the idle hint began this turn, so the menu has to
    // close again.
    m_rightTurnPressed = true;
    ShowMenu(true);
    BeginRightTurn(point);
}

void PageBook::PressLeftPage(Vector3 point) {
    if (m_currentIndex <= 0 || m_cornerTween.IsRunning()) return;
    ShowMenu(true);
    m_dragging = true;
    BeginLeftTurn(point);
}

// The nearer resting corner decides. With corners at x 400 and -400, a right turn released level
// with them at x 100 is 500 from the left and 300 from the right, so it returns; at x -100 it
// completes. Equal distances complete.
void PageBook::ReleasePage() {
    if (!m_dragging) return;
    m_dragging = false;
    const float f = PlaneDistance(m_corner, m_leftCorner);
    const float o = PlaneDistance(m_corner, m_rightCorner);
    if ((f > o && m_turnMode == 0) || (f < o && m_turnMode == 1)) {
        TweenReturn();
    } else {
        TweenComplete();
    }
}

void PageBook::TweenReturn() {
    if (m_turnMode == 1) {
        TweenCornerTo(m_leftCorner, kReleaseSeconds, &PageBook::CancelLeftTurn);
    } else {
        TweenCornerTo(m_rightCorner, kReleaseSeconds, &PageBook::CancelRightTurn);
    }
}

void PageBook::TweenComplete() {
    TweenCornerTo(m_turnMode == 1 ? m_rightCorner : m_leftCorner, kReleaseSeconds, &PageBook::FinishTurn);
}

void PageBook::TurnForward() {
    if (!CanInteract() || m_currentIndex != 0) return;
    const Vector2 pointer = GameInputModule::PointerPosition();
    PressRightPage(ToBookLocal(Vector3(pointer.x, pointer.y, 0.0f)));
    // The press marked the page as held, which would make Update pull it to the pointer. The
    // tweening flag takes over and blocks input until FinishTurn.
    m_dragging = false;
    m_tweening = true;
    TweenCornerTo(m_leftCorner, kTurnSeconds, &PageBook::FinishTurn);
}

void PageBook::TurnBack() {
    if (!CanInteract() || m_currentIndex < 1) return;
    const Vector2 pointer = GameInputModule::PointerPosition();
    PressLeftPage(ToBookLocal(Vector3(pointer.x, pointer.y, 0.0f)));
    m_dragging = false;
    m_tweening = true;
    TweenCornerTo(m_rightCorner, kTurnSeconds, &PageBook::FinishTurn);
}

void PageBook::TurnBackLater() {
    PageBook* book = Instance();
    if (book == nullptr || !book->CanInteract() || book->m_currentIndex < 1) return;
    // TurnBack makes the same checks again after the wait, because the book may have changed in
    // between.
    book->StartCoroutine(PageBookDelayRoutine(book));
}

int PageBook::TweenSteps(float duration) {
    // Both operands in single precision: 0.5 s is exactly 20 steps there.
    return static_cast<int>(duration / kStepSeconds);
}

void PageBook::TweenCornerTo(Vector3 target, float duration, Completion completion) {
    // The handle is kept because the presses and CanInteract ask it whether a corner is still
    // moving.
    m_cornerTween = StartCoroutine(PageBookTweenRoutine(this, completion, target, duration));
}

engine::IEnumerator PageBookTweenRoutine(PageBook* book, PageBook::Completion completion, Vector3 target,
                                         float duration) {
    const int steps = PageBook::TweenSteps(duration);
    // Fixed once, from where the follow point stands now. From x 400 to -400 in 20 steps it is -40
    // a fold.
    const Vector3 step = steps > 0 ? (target - book->m_followPoint) / static_cast<float>(steps) : Vector3::zero();
    // The last step is left out, since the completion lays the pages flat anyway: 20 steps make 19
    // folds, the last at x -360 in that example.
    for (int i = 0; i < steps - 1; ++i) {
        book->Fold(book->m_followPoint + step);
        bool heldWhilePaused = false;
        do {
            // Sampled before the wait, so a tween paused during a wait finishes that one and then
            // stands still. It folds on after the first wait that began unpaused.
            heldWhilePaused = book->m_paused;
            co_yield engine::WaitForSeconds(kStepSeconds);
        } while (heldWhilePaused);
    }
    if (completion != nullptr) (book->*completion)();
}

engine::IEnumerator PageBookDelayRoutine(PageBook* book) {
    co_yield engine::WaitForEndOfFrame();
    co_yield engine::WaitForEndOfFrame();
    book->TurnBack();
}

void PageBook::Fold(Vector3 point) {
    if (m_turnMode != 0) {
        FoldLeftPage(point);
    } else {
        FoldRightPage(point);
    }
}

// Keeps the corner within a page width of the spine's bottom, then within the diagonal radius of
// its top, pulling an outside point straight back onto the circle. With the bottom at (0, -300),
// the top at (0, 300) and radii 400 and 848.5, (600, -300) becomes (400, -300), while (0, -700)
// passes the first limit and becomes (0, -548.5).
Vector3 PageBook::ConstrainCorner(Vector3 point) {
    m_followPoint = point;
    const float a = std::atan2(point.y - m_spineBottom.y, point.x - m_spineBottom.x);
    const Vector3 p1 = m_spineBottom + Vector3(m_cornerRadius * std::cos(a), m_cornerRadius * std::sin(a), 0.0f);
    const Vector3 c = PlaneDistance(point, m_spineBottom) < m_cornerRadius ? point : p1;
    const float b = std::atan2(c.y - m_spineTop.y, c.x - m_spineTop.x);
    const Vector3 p2 = m_spineTop + Vector3(m_diagonalRadius * std::cos(b), m_diagonalRadius * std::sin(b), 0.0f);
    return PlaneDistance(c, m_spineTop) > m_diagonalRadius ? p2 : c;
}

// The fold is the perpendicular bisector between the corner and its resting place; its foot is
// where it meets the bottom edge. Corner (200, -100) and rest (400, -300) have the midpoint (300,
// -200), which gives the foot (200, -300) and an angle of -135 degrees.
PageBook::FoldLine PageBook::ComputeFoldLine(Vector3 corner, Vector3 restingCorner) const {
    const Vector3 e = restingCorner;
    const Vector3 t0 = (corner + e) / 2.0f;
    const float a0 = std::atan2(e.y - t0.y, e.x - t0.x);
    const float t = t0.x - (e.y - t0.y) * std::tan(a0);
    const float spine = m_spineBottom.x;
    // The page is bound at the spine, so a foot beyond it is pulled back: rest at 400, spine at 0
    // and a computed foot of -50 give 0.
    const bool spineBetween = (e.x < spine && spine < t) || (t < spine && spine < e.x);
    FoldLine line;
    line.foot = Vector3(spineBetween ? spine : t, m_spineBottom.y, 0.0f);
    line.angle = AtanDegrees(line.foot.y - t0.y, line.foot.x - t0.x);
    return line;
}

// The folds below leave every image under the parent and at the world
// placement the turn's geometry gives it, each frame anew. They change an
// image's parent only when it has to change: a masked graphic that changes
// parents gives up its stencil material and makes a new one, which a fold
// every frame would do every frame. An image whose world placement must not
// follow its clip's move keeps it across that move instead.

void PageBook::FoldRightPage(Vector3 point) {
    // Set first, as Fold takes its pivot and both of its angle rules from the mode.
    m_turnMode = 0;
    Fold(point, m_turnImageA->transform(), m_rightPageImage->transform(), m_turnImageB->transform(), m_rightCorner,
         m_rightTurnShadow->transform());
}

void PageBook::FoldLeftPage(Vector3 point) {
    m_turnMode = 1;
    // The turning images swap roles: B is now the page being lifted and A its back.
    Fold(point, m_turnImageB->transform(), m_leftPageImage->transform(), m_turnImageA->transform(), m_leftCorner,
         m_leftTurnShadow->transform());
}

// The two folds mirror each other: the right one sets the fold clip's pivot
// here (a left turn's is set as it begins) and measures its angles from the
// other side of the fold line.
void PageBook::Fold(Vector3 point, engine::Transform* front, engine::Transform* revealed, engine::Transform* flap,
                    Vector3 restingCorner, engine::Transform* shadow) {
    const bool right = m_turnMode == 0;
    m_followPoint = point;
    engine::Transform* book = m_bookPanel.Get();
    engine::Transform* clip = m_foldClip->transform();
    // Taken before either clip moves; later they would record where the clip had already carried
    // the pages.
    const WorldPlacement frontPlacement(front);
    const WorldPlacement revealedPlacement(revealed);

    m_corner = ConstrainCorner(point);
    const FoldLine line = ComputeFoldLine(m_corner, restingCorner);
    if (right) RectOf(m_foldClip.Get())->set_pivot({1.0f, 0.35f});
    // Both rules stand the clip along the fold line. A right turn's -135 becomes -45, and the
    // mirrored left turn's -45 becomes 45.
    const float clipAngle = right ? (line.angle < -90.0f ? line.angle : line.angle - 180.0f) + 90.0f
                                  : (line.angle < 0.0f ? line.angle + 180.0f : line.angle) - 90.0f;
    SetWorldAngle(clip, clipAngle);
    clip->set_position(book->TransformPoint(line.foot));

    MoveUnder(flap, clip);
    flap->set_position(book->TransformPoint(m_corner));
    // The flap's lower edge points from the dragged corner to the fold's foot: corner (200, -100)
    // and foot (200, -300) give -90. In a left turn the flap's pivot is its lower right corner, so
    // the edge runs the other way and 180 comes off.
    SetWorldAngle(flap, AtanDegrees(line.foot.y - m_corner.y, line.foot.x - m_corner.x) - (right ? 0.0f : 180.0f));

    engine::Transform* next = m_nextPageClip->transform();
    SetWorldAngle(next, clipAngle);
    next->set_position(book->TransformPoint(line.foot));
    MoveUnder(revealed, next);
    revealedPlacement.Restore(revealed);
    MoveUnder(front, clip);
    frontPlacement.Restore(front);
    // Siblings draw in order, so the lifted page goes first and its back covers it.
    front->SetAsFirstSibling();
    PlaceShadow(shadow, clip, flap);
}

void PageBook::PlaceShadow(engine::Transform* shadow, engine::Transform* clip, engine::Transform* flap) {
    // On the fold line at the clip's pivot, square with the clip, drawn on
    // the flap.
    MoveUnder(shadow, flap);
    shadow->set_position(clip->position());
    shadow->set_rotation(clip->rotation());
}

void PageBook::PutUnderBook(engine::RawImage* image) {
    MoveUnder(image->transform(), m_bookPanel.Get());
}

// Only the upper end is checked, as the right turn asks for the current index or higher.
std::int32_t PageBook::PageAt(int page) const { return page < PageCount() ? m_pageTable[page] : m_fallbackSlot; }

std::int32_t PageBook::EntryOrFallback(int page) const {
    // Indices outside the table show the fallback rather than read past it.
    return page >= 0 && page < PageCount() ? m_pageTable[page] : m_fallbackSlot;
}

// Lays out a forward turn: A is the lifted page with entry i, B its back with i + 1, and the right
// page, uncovered below, takes i + 2. From index 0 that is slots 0, 1 and 1.
void PageBook::BeginRightTurn(Vector3 point) {
    m_turnMode = 0;
    m_followPoint = point;
    // Both clips stand on the foot of the fold at one angle. Pivot x 0 lets the next-page clip
    // reach to the right of the line, pivot x 1 the fold clip to the left; a left turn swaps them.
    RectOf(m_nextPageClip.Get())->set_pivot({0.0f, 0.12f});
    RectOf(m_foldClip.Get())->set_pivot({1.0f, 0.35f});
    const int i = m_currentIndex;
    // Still right when a press interrupts the idle hint, because each fold puts the uncovered page
    // back at its world placement.
    const Vector3 restPosition = m_rightPageImage->transform()->position();

    SetShown(m_turnImageA.Get(), true);
    // A left turn leaves this pivot at the right edge. It is set before the position, which refers
    // to the pivot.
    RectOf(m_turnImageA.Get())->set_pivot({0.0f, 0.0f});
    m_turnImageA->transform()->set_position(restPosition);
    SetWorldAngle(m_turnImageA->transform(), 0.0f);
    m_slotA = PageAt(i);
    m_turnImageA->transform()->SetAsFirstSibling();

    SetShown(m_turnImageB.Get(), true);
    m_turnImageB->transform()->set_position(restPosition);
    SetWorldAngle(m_turnImageB->transform(), 0.0f);
    m_slotB = PageAt(i + 1);

    SetShown(m_rightPageImage.Get(), true);
    m_rightSlot = PageAt(i + 2);
    m_leftPageImage->transform()->SetAsFirstSibling();
    if (m_shadowsEnabled) SetShown(m_rightTurnShadow.Get(), true);
    // New slots reach the images before the first fold, so the turn does not start with the
    // previous pictures.
    RefreshPageTextures();
    FoldRightPage(m_followPoint);
}

// The mirror of the forward turn: B is lifted with entry i - 1, A is its back with i - 2, and the
// left page takes i - 3. From index 2 that is slot 1, slot 0 and the fallback.
void PageBook::BeginLeftTurn(Vector3 point) {
    m_turnMode = 1;
    m_followPoint = point;
    RectOf(m_nextPageClip.Get())->set_pivot({1.0f, 0.12f});
    RectOf(m_foldClip.Get())->set_pivot({0.0f, 0.35f});
    const int i = m_currentIndex;
    const Vector3 restPosition = m_leftPageImage->transform()->position();

    SetShown(m_turnImageB.Get(), true);
    m_turnImageB->transform()->set_position(restPosition);
    m_slotB = EntryOrFallback(i - 1);
    SetWorldAngle(m_turnImageB->transform(), 0.0f);
    m_turnImageB->transform()->SetAsFirstSibling();

    SetShown(m_turnImageA.Get(), true);
    RectOf(m_turnImageA.Get())->set_pivot({1.0f, 0.0f});
    m_turnImageA->transform()->set_position(restPosition);
    SetWorldAngle(m_turnImageA->transform(), 0.0f);
    m_slotA = i < 2 ? m_fallbackSlot : EntryOrFallback(i - 2);
    m_leftSlot = i < 3 ? m_fallbackSlot : EntryOrFallback(i - 3);

    m_rightPageImage->transform()->SetAsFirstSibling();
    if (m_shadowsEnabled) SetShown(m_leftTurnShadow.Get(), true);
    RefreshPageTextures();
    FoldLeftPage(m_followPoint);
}

// The index moves first, since the menu check and ShowStaticPages both read it: a forward turn
// from 0 rests at 2, a back turn from 2 rests at 0.
void PageBook::FinishTurn() {
    if (m_turnMode == 1) {
        m_currentIndex -= 2;
        ShowMenu(false);
    } else {
        m_currentIndex += 2;
        OpenMenuIfClosed();
    }
    m_tweening = false;
    m_rightTurnPressed = false;
    // Taken out of the clips with their world placement kept, so that later clip moves do not
    // carry them along.
    PutUnderBook(m_leftPageImage.Get());
    PutUnderBook(m_turnImageA.Get());
    SetShown(m_turnImageA.Get(), false);
    SetShown(m_turnImageB.Get(), false);
    PutUnderBook(m_turnImageB.Get());
    PutUnderBook(m_rightPageImage.Get());
    ShowStaticPages();
    SetShown(m_rightTurnShadow.Get(), false);
    SetShown(m_leftTurnShadow.Get(), false);
    // Last, so listeners find the index, flags and images already settled.
    m_turnCompleted.Invoke();
}

void PageBook::CancelRightTurn() {
    // The index has not changed, so this brings back the slots shown before the turn.
    ShowStaticPages();
    PutUnderBook(m_rightPageImage.Get());
    PutUnderBook(m_turnImageB.Get());
    PutUnderBook(m_turnImageA.Get());
    SetShown(m_turnImageA.Get(), false);
    SetShown(m_turnImageB.Get(), false);
    m_dragging = false;
    // Only a press opened the menu; the idle hint and a page at rest did not.
    if (m_rightTurnPressed) ShowMenu(false);
    m_rightTurnPressed = false;
}

void PageBook::CancelLeftTurn() {
    ShowStaticPages();
    PutUnderBook(m_leftPageImage.Get());
    PutUnderBook(m_turnImageA.Get());
    PutUnderBook(m_turnImageB.Get());
    SetShown(m_turnImageA.Get(), false);
    SetShown(m_turnImageB.Get(), false);
    m_dragging = false;
    OpenMenuIfClosed();
}

void PageBook::ShowStaticPages() {
    const int i = m_currentIndex;
    const int count = PageCount();
    // At index 0 no entry lies to the left and the fallback shows there; at an index equal to the
    // page count the same holds on the right.
    m_leftSlot = (i >= 1 && i <= count) ? m_pageTable[i - 1] : m_fallbackSlot;
    m_rightSlot = (i >= 0 && i < count) ? m_pageTable[i] : m_fallbackSlot;
    RefreshPageTextures();
}

void PageBook::RefreshPageTextures() {
    auto refresh = [](engine::RawImage* image, std::int32_t slot) {
        engine::Texture* texture = slot < 0 ? nullptr : CameraTargetSlot::TextureAt(slot);
        // Update runs this every frame, so a slot's new texture is picked up while unchanged
        // images are left alone. A negative slot clears the image.
        if (image->texture() != texture) image->set_texture(texture);
    };
    refresh(m_turnImageA.Get(), m_slotA);
    refresh(m_turnImageB.Get(), m_slotB);
    refresh(m_leftPageImage.Get(), m_leftSlot);
    refresh(m_rightPageImage.Get(), m_rightSlot);
}

void PageBook::CapturePageLayouts() {
    m_turnImageALayout = RectTransformState(RectOf(m_turnImageA.Get()));
    m_leftPageImageLayout = RectTransformState(RectOf(m_leftPageImage.Get()));
    m_turnImageBLayout = RectTransformState(RectOf(m_turnImageB.Get()));
    m_rightPageImageLayout = RectTransformState(RectOf(m_rightPageImage.Get()));
}

// The angles are cleared separately because the captured layouts hold corners only.
void PageBook::RestorePageLayouts() {
    ZeroLocalAngles(m_turnImageA.Get());
    ZeroLocalAngles(m_leftPageImage.Get());
    ZeroLocalAngles(m_turnImageB.Get());
    ZeroLocalAngles(m_rightPageImage.Get());
    m_turnImageALayout.Apply(RectOf(m_turnImageA.Get()));
    m_leftPageImageLayout.Apply(RectOf(m_leftPageImage.Get()));
    m_turnImageBLayout.Apply(RectOf(m_turnImageB.Get()));
    m_rightPageImageLayout.Apply(RectOf(m_rightPageImage.Get()));
}

void PageBook::SnapForRelayout() {
    // Holds off Update and pointer input until FinishSnap lowers it.
    m_relayoutBusy = true;
    const float f = PlaneDistance(m_corner, m_leftCorner);
    const float o = PlaneDistance(m_corner, m_rightCorner);
    // The rule of ReleasePage again: the nearer corner wins and a tie finishes the turn.
    if (m_turnMode == 0 && f > o) {
        TweenCornerTo(m_rightCorner, kSnapSeconds, &PageBook::CancelRightTurnAndSnap);
    } else if (m_turnMode == 1 && f < o) {
        TweenCornerTo(m_leftCorner, kSnapSeconds, &PageBook::CancelLeftTurnAndSnap);
    } else if (m_turnMode == 0) {
        TweenCornerTo(m_leftCorner, kSnapSeconds, &PageBook::FinishTurnAndSnap);
    } else {
        TweenCornerTo(m_rightCorner, kSnapSeconds, &PageBook::FinishTurnAndSnap);
    }
}

void PageBook::FinishSnap() {
    // Must precede SetUpGeometry, which captures the layouts anew and would otherwise record the
    // pages as the turn left them.
    RestorePageLayouts();
    SetUpGeometry();
    m_idleTimer = kIdleSeconds;
    m_relayoutBusy = false;
}

void PageBook::FinishTurnAndSnap() {
    // The turn is settled first, so the pages are back under the book panel when their corners are
    // restored; the two cancelling variants keep the same order.
    FinishTurn();
    FinishSnap();
}

void PageBook::CancelRightTurnAndSnap() {
    CancelRightTurn();
    FinishSnap();
}

void PageBook::CancelLeftTurnAndSnap() {
    CancelLeftTurn();
    FinishSnap();
}

void PageBook::FollowPointer() {
    const Vector2 pointer = GameInputModule::PointerPosition();
    const Vector3 target = ToBookLocal(Vector3(pointer.x, pointer.y, 0.0f));
    // Trails the pointer: a frame of 0.02 s covers a fifth of the remaining way.
    m_followPoint = Vector3::Lerp(m_followPoint, target, engine::Time::deltaTime() * 10.0f);
    Fold(m_followPoint);
}

void PageBook::Update() {
    RefreshPageTextures();
    if (engine::Input::GetKeyDown(engine::KeyCode::Space)) m_paused = !m_paused;
    // Below the texture refresh and the key test, so a paused book still updates its pictures and
    // can be resumed.
    if (m_paused || !m_interactable || m_relayoutBusy || m_tweening) return;
    if (m_dragging) {
        FollowPointer();
        m_idleTimer = kIdleSeconds;
        return;
    }
    // Reached only when no page is held, so a resize during a drag waits for the release.
    if (engine::Screen::width() != m_layoutScreenWidth || engine::Screen::height() != m_layoutScreenHeight) {
        SnapForRelayout();
        return;
    }
    m_idleTimer -= engine::Time::deltaTime();
    if (m_idleTimer > 0.0f) return;
    // Kept at zero, so once the rest is over the hint goes on every frame until a drag or a new
    // layout sets the timer again.
    m_idleTimer = 0.0f;
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    // A visible turning image means the corner is already up: the first idle frame begins the
    // turn, later ones only move it.
    const bool lifted = IsShown(m_turnImageA.Get()) || IsShown(m_turnImageB.Get());
    const float dt = engine::Time::deltaTime();
    if (m_currentIndex == 0) {
        if (!lifted) {
            m_followPoint = ToBookLocal(Vector3(w - 10.0f, 10.0f, 0.0f));
            BeginRightTurn(m_followPoint);
        } else {
            // On a 1920 by 1080 screen the corner starts at (1910, 10) and drifts towards (1824,
            // 54), by 2 percent of the remaining way in a frame of 0.02 s.
            m_followPoint = Vector3::Lerp(m_followPoint, ToBookLocal(Vector3(0.95f * w, 0.05f * h, 0.0f)), dt);
            FoldRightPage(m_followPoint);
        }
    } else {
        if (!lifted) {
            // Past the first spread the hint lifts the left page instead, inviting a turn back.
            m_followPoint = ToBookLocal(Vector3(10.0f, 10.0f, 0.0f));
            BeginLeftTurn(m_followPoint);
        } else {
            m_followPoint = Vector3::Lerp(m_followPoint, ToBookLocal(Vector3(0.05f * w, 0.05f * h, 0.0f)), dt);
            FoldLeftPage(m_followPoint);
        }
    }
}

}  // namespace game
