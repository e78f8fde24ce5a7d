/*
 * Drives a page book through press, fold and release, spread over time by coroutines. A requested
 * turn raises a flag that blocks further requests until the book reports a completed turn or
 * refuses the press. The loop starts its turns directly, along a path computed once.
 */
#include "app/PageAutoFlip.h"

#include <cmath>

#include "app/PageBook.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"

namespace game {

using engine::Vector3;

void PageAutoFlip::set_book(PageBook* book) { m_book = book; }

PageBook* PageAutoFlip::book() const { return m_book.Get(); }

void PageAutoFlip::Start() {
    if (!m_book) m_book = gameObject()->GetComponent<PageBook>();
    if (!m_book) {
        engine::Debug::LogError("page auto-flip: no page book to drive");
        return;
    }
    if (m_startOnLoad) StartCoroutine(AutoFlipLoopRoutine(this));
    // The listener holds a reference instead of a bare pointer, so a turn completed after this
    // object is gone does nothing.
    m_book->turnCompleted().AddListener([self = engine::Ref<PageAutoFlip>(this)] {
        if (self) self->PageTurned();
    });
}

// Needs a book and a step count above zero. With corners at x 400 and -400, y -300, and 40 steps
// in 1 s: xc 0, xl 360, h 270, dx 18, frameTime 0.025.
PageAutoFlip::Path PageAutoFlip::ComputePath() const {
    const Vector3 r = m_book->RightCorner();
    const Vector3 l = m_book->LeftCorner();
    Path path;
    path.frameTime = m_turnDuration / static_cast<float>(m_stepCount);
    path.xc = (r.x + l.x) * 0.5f;
    path.xl = (r.x - l.x) * 0.5f * 0.9f;
    path.h = std::fabs(r.y) * 0.9f;
    path.dx = 2.0f * path.xl / static_cast<float>(m_stepCount);
    return path;
}

void PageAutoFlip::BeginAutoTurning() { StartCoroutine(AutoFlipLoopRoutine(this)); }

void PageAutoFlip::TurnNextPage() {
    if (m_turning || !m_book || m_book->CurrentIndex() >= m_book->PageCount() - 1) return;
    // Raised before the routine starts, because the routine lowers it again when the book refuses
    // the press.
    m_turning = true;
    StartCoroutine(FlipRightToLeftRoutine(this, ComputePath()));
}

void PageAutoFlip::TurnPreviousPage() {
    if (m_turning || !m_book || m_book->CurrentIndex() <= 0) return;
    m_turning = true;
    StartCoroutine(FlipLeftToRightRoutine(this, ComputePath()));
}

engine::IEnumerator FlipRightToLeftRoutine(PageAutoFlip* flip, PageAutoFlip::Path path) {
    PageBook* book = flip->m_book.Get();
    if (book == nullptr) co_return;
    float x = path.xc + path.xl;
    book->PressRightPage(Vector3(x, path.HeightAt(x), 0.0f));
    // A book still folding its last release refuses the press; folding
    // without one would move a page nobody turned.
    if (!book->IsDragging()) {
        flip->m_turning = false;
        co_return;
    }
    // The corner is folded before each wait, so the last of 40 folds lies one step short of the
    // far end, at x -342 in the example of ComputePath. ReleasePage then judges by the book's
    // corner whether the turn completes.
    for (int i = 0; i < flip->m_stepCount; ++i) {
        book->FoldRightPage(Vector3(x, path.HeightAt(x), 0.0f));
        co_yield engine::WaitForSeconds(path.frameTime);
        x -= path.dx;
    }
    book->ReleasePage();
}

engine::IEnumerator FlipLeftToRightRoutine(PageAutoFlip* flip, PageAutoFlip::Path path) {
    PageBook* book = flip->m_book.Get();
    if (book == nullptr) co_return;
    // The mirror of the other routine: it starts at the left end of the arch and adds dx.
    float x = path.xc - path.xl;
    book->PressLeftPage(Vector3(x, path.HeightAt(x), 0.0f));
    if (!book->IsDragging()) {
        flip->m_turning = false;
        co_return;
    }
    for (int i = 0; i < flip->m_stepCount; ++i) {
        book->FoldLeftPage(Vector3(x, path.HeightAt(x), 0.0f));
        co_yield engine::WaitForSeconds(path.frameTime);
        x += path.dx;
    }
    book->ReleasePage();
}

engine::IEnumerator AutoFlipLoopRoutine(PageAutoFlip* flip) {
    co_yield engine::WaitForSeconds(flip->m_startDelay);
    if (!flip->m_book) co_return;
    const PageAutoFlip::Path path = flip->ComputePath();
    const std::int32_t direction = flip->m_direction;
    if (direction == 0) {
        // Tested again after each pause, as the book may be gone by then. A direction other than 0
        // or 1 ends the loop without a turn.
        while (flip->m_book && flip->m_book->CurrentIndex() < flip->m_book->PageCount() - 1) {
            flip->StartCoroutine(FlipRightToLeftRoutine(flip, path));
            // Counted from the start of the turn, which runs as a coroutine of its own.
            co_yield engine::WaitForSeconds(flip->m_pauseBetweenTurns);
        }
    } else if (direction == 1) {
        while (flip->m_book && flip->m_book->CurrentIndex() > 0) {
            flip->StartCoroutine(FlipLeftToRightRoutine(flip, path));
            co_yield engine::WaitForSeconds(flip->m_pauseBetweenTurns);
        }
    }
}

}  // namespace game
