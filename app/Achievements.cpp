/*
 * Keeps one constant table of ids, shared by reference, and the increment behind both counters,
 * which leaves 2147483647 unchanged because signed overflow is undefined behaviour.
 */
#include "app/Achievements.h"

#include <limits>

namespace game {

const std::array<std::string_view, Achievements::IdCount>& Achievements::Ids() {
    static constexpr std::array<std::string_view, IdCount> ids = {
        "chapter_2",    "chapter_3",      "chapter_4",     "chapter_5",   "chapter_6",
        "bonus_found",  "bonus_untouched", "story_ended",  "few_actions", "quick_ending",
    };
    return ids;
}

void Achievements::Increment(std::int32_t& count) {
    if (count < std::numeric_limits<std::int32_t>::max()) ++count;
}

}  // namespace game
