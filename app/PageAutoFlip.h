// Turns the pages of a book by itself: one turn on request, or a loop turning
// page after page in one direction after a start delay. Each turn presses,
// folds and releases the book's page with a corner travelling on a parabolic
// arch from one bottom corner to the other in a fixed number of steps.
#pragma once

#include <cstdint>

#include "engine/Coroutine.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace game {

class PageBook;

class PageAutoFlip : public engine::MonoBehaviour {
public:
    // The arch of one turn, from the book's resting corners.
    struct Path {
        float xc = 0.0f;         // the spine's x
        float xl = 0.0f;         // the arch's half-width
        float h = 0.0f;          // the arch's depth below the centre line
        float frameTime = 0.0f;  // seconds per step
        float dx = 0.0f;         // x per step
        float HeightAt(float x) const { return -h * (x - xc) * (x - xc) / (xl * xl); }
    };
    Path ComputePath() const;

    void PageTurned() { m_turning = false; }
    void BeginAutoTurning();
    void TurnNextPage();
    void TurnPreviousPage();
    bool IsTurning() const { return m_turning; }

    // --- scene set-up
    void set_direction(std::int32_t direction) { m_direction = direction; }
    void set_turnDuration(float seconds) { m_turnDuration = seconds; }
    void set_pauseBetweenTurns(float seconds) { m_pauseBetweenTurns = seconds; }
    void set_startDelay(float seconds) { m_startDelay = seconds; }
    void set_startOnLoad(bool value) { m_startOnLoad = value; }
    void set_book(PageBook* book);
    void set_stepCount(std::int32_t count) { m_stepCount = count; }
    std::int32_t stepCount() const { return m_stepCount; }
    PageBook* book() const;

protected:
    void Start() override;

private:
    friend engine::IEnumerator FlipRightToLeftRoutine(PageAutoFlip* flip, Path path);
    friend engine::IEnumerator FlipLeftToRightRoutine(PageAutoFlip* flip, Path path);
    friend engine::IEnumerator AutoFlipLoopRoutine(PageAutoFlip* flip);

    std::int32_t m_direction = 0;
    float m_turnDuration = 1.0f;
    float m_pauseBetweenTurns = 1.0f;
    float m_startDelay = 0.0f;
    bool m_startOnLoad = true;
    engine::Ref<PageBook> m_book;
    std::int32_t m_stepCount = 40;
    bool m_turning = false;
};

engine::IEnumerator FlipRightToLeftRoutine(PageAutoFlip* flip, PageAutoFlip::Path path);
engine::IEnumerator FlipLeftToRightRoutine(PageAutoFlip* flip, PageAutoFlip::Path path);
engine::IEnumerator AutoFlipLoopRoutine(PageAutoFlip* flip);

}  // namespace game
