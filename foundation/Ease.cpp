/*
 * Builds the shared easing curves once and finds them by content name or index. A name goes
 * through the name table to an index, and the index picks the curve, so the name list, the enum
 * and the construction order must stay aligned. The soft curves call back into the shared set when
 * evaluated, which ties them to it being fully built.
 */
#include "foundation/Ease.h"

#include <array>
#include <string>
#include <unordered_map>

namespace game {

namespace {

// A name's position here is its curve's index; inserting or reordering one means changing Index
// and SharedCurves to match.
constexpr std::array<std::string_view, Ease::SharedCount> Names = {
    "Linear",         "SineInOut",      "AccelDecel", "Reverse", "SineInOutReverse", "SineInReverse",
    "SineOutReverse", "SineIn",         "SineOut",    "SoftStart", "SoftEnd",
};

struct SharedCurves {
    std::array<std::unique_ptr<Ease>, Ease::SharedCount> curves;

    // Nothing here may evaluate SoftStart or SoftEnd: they fetch a sine through Curves(), which
    // would re-enter the static initialisation still in progress.
    SharedCurves() {
        auto reverse = [] { return std::make_shared<ReverseCurve>(); };
        auto chain = [](EaseCurvePtr first, EaseCurvePtr second) {
            return std::make_shared<ChainedCurve>(
                std::vector<EaseCurvePtr>{std::move(first), std::move(second)});
        };
        // Built in index order; every shared curve owns its own inner objects.
        curves[0] = std::make_unique<Ease>();
        curves[1] = std::make_unique<Ease>(std::make_shared<SineCurve>());
        curves[2] = std::make_unique<Ease>(std::make_shared<EaseTable>(0.2f, 0.2f, 1.0f));
        curves[3] = std::make_unique<Ease>(reverse());
        // Order matters in a chain: this one reverses the progress first, whereas the next two
        // reverse the eased result.
        curves[4] = std::make_unique<Ease>(chain(reverse(), std::make_shared<SineCurve>()));
        curves[5] = std::make_unique<Ease>(chain(std::make_shared<SineCurve>(-1, 0), reverse()));
        curves[6] = std::make_unique<Ease>(chain(std::make_shared<SineCurve>(0, 1), reverse()));
        curves[7] = std::make_unique<Ease>(std::make_shared<SineCurve>(-1, 0));
        curves[8] = std::make_unique<Ease>(std::make_shared<SineCurve>(0, 1));
        curves[9] = std::make_unique<SoftStartEase>();
        curves[10] = std::make_unique<SoftEndEase>();
    }
};

const SharedCurves& Curves() {
    static const SharedCurves shared;
    return shared;
}

const std::unordered_map<std::string_view, int>& NameTable() {
    static const std::unordered_map<std::string_view, int> table = [] {
        std::unordered_map<std::string_view, int> names;
        for (int i = 0; i < Ease::SharedCount; ++i) {
            names.emplace(Names[i], i);
        }
        return names;
    }();
    return table;
}

}  // namespace

float Ease::Evaluate(float t) const {
    return inner_ ? inner_->Evaluate(t) : t;
}

const Ease* Ease::Parse(const char* name) {
    // Constructing a string_view from a null pointer is undefined, so null is answered before the
    // conversion.
    if (name == nullptr) {
        return nullptr;
    }
    return Parse(std::string_view(name));
}

const Ease* Ease::Parse(std::string_view name) {
    const auto& names = NameTable();
    const auto found = names.find(name);
    if (found == names.end()) {
        return nullptr;
    }
    return Curves().curves[found->second].get();
}

const Ease& Ease::Shared(Index index) {
    // The cast is not range-checked; the index must be one of the enumerators.
    return *Curves().curves[static_cast<int>(index)];
}

std::string_view Ease::NameOf(Index index) {
    return Names[static_cast<int>(index)];
}

float SoftStartEase::Evaluate(float t) const {
    // Scaling both input and output by a tenth makes the eased part meet the line at 0.1. For t =
    // 0.05 the sine gives about 0.293, so the result is about 0.029.
    if (t < 0.1f) {
        return 0.1f * Ease::SineIn().Evaluate(t / 0.1f);
    }
    return t;
}

float SoftEndEase::Evaluate(float t) const {
    if (t > 0.9f) {
        // 1 - 0.9 in single precision is 0.100000024, not 0.1.
        const float d = 1.0f - 0.9f;
        // Dividing by d makes the quotient exactly 1 at t = 1; dividing by 0.1 would push it
        // slightly past. For t = 0.95 the result is about 0.971.
        return 0.9f + d * Ease::SineOut().Evaluate((t - 0.9f) / d);
    }
    return t;
}

}  // namespace game
