#include "engine/Guarded.h"

#include <exception>
#include <string>

#include "engine/Debug.h"

namespace engine {

void LogCurrentException(std::string_view message, const Object* target) noexcept {
    try {
        std::string text;
        try {
            throw;
        } catch (const std::exception& e) {
            text = e.what();
        } catch (...) {
            text = "unknown exception";
        }
        text += "\n  in ";
        text += message;
        if (target != nullptr) {
            text += " of '";
            // The target may be mid-teardown; its name stays readable until freed.
            text += target->name();
            text += "'";
        }
        Debug::LogError(text);
    } catch (...) {
        // Out of memory or a failing log sink must not take the frame down.
    }
}

}  // namespace engine
