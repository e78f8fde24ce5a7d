/*
 * Turns a pair of drawables by an angle that is pushed and braked tick by tick until it rests at
 * its aim. Evaluate joins the controller's ticker, and from then on two paths share the state:
 * ticks reach Update through TickForwarder and move the angle, while Evaluate derives the sector
 * from it and notes whether the panel is on the board. Holds answers from the sector,
 * BuildDrawRecords from the angle. Without valid parameters Evaluate returns at once and joins no
 * ticker.
 */
#include "scene/DirectionalSprite.h"

#include <cmath>
#include <numbers>

#include "content/ConditionElement.h"
#include "content/ContentUtil.h"
#include "content/DocumentElement.h"
#include "content/DrawableElement.h"
#include "content/LayerElement.h"
#include "content/NodeDefinition.h"
#include "content/RuleElement.h"
#include "content/SceneContentElement.h"
#include "content/StyleElement.h"
#include "engine/Quaternion.h"
#include "engine/Vector3.h"
#include "engine/Vector4.h"
#include "foundation/MathUtil.h"
#include "scene/SceneController.h"
#include "scene/SceneNode.h"

namespace game {
namespace {

// Zero stays zero, so a sprite at rest feels no friction and one at its aim feels no push.
double Sign(double x) { return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0); }

}  // namespace

// Stands between the ticker and the sprite, so that the sprite need not be a listener itself. The
// sprite owns it, which keeps the owner reference valid for as long as it exists. Its second
// argument is what Update takes as the current time.
class DirectionalSprite::TickForwarder : public ITickListener {
public:
    explicit TickForwarder(DirectionalSprite& owner) : owner_(owner) {}
    void OnTick(std::int32_t, std::int64_t elapsedMs) override { owner_.Update(elapsedMs); }

private:
    DirectionalSprite& owner_;
};

DirectionalSprite::DirectionalSprite() = default;

DirectionalSprite::~DirectionalSprite() {
    // The ticker must not reach a listener that goes.
    if (SceneController* controller = Controller(); controller != nullptr && tickForwarder_ != nullptr) {
        controller->GetTicker().RemoveListener(tickForwarder_.get());
    }
}

const IContentBehaviour::ParameterTypes& DirectionalSprite::GetParameters() const {
    static const ParameterTypes declared = [] {
        ParameterTypes types;
        types.Set(std::string(FrontParameter), ParameterType::Of<DrawableElement>("drawable"));
        types.Set(std::string(BackParameter), ParameterType::Of<DrawableElement>("drawable"));
        types.Set(std::string(TargetParameter), ParameterType::Of<SceneContentElement>("scene content"));
        types.Set(std::string(TriggerParameter), ParameterType::Of<RuleList>("state value"));
        types.Set(std::string(StateParameter), ParameterType::Of<StyleElement>("state variable"));
        types.Set(std::string(LayerParameter), ParameterType::Of<LayerElement>("layer"));
        return types;
    }();
    return declared;
}

// Leaves the controller and the ticker registration alone, so a sprite that has joined keeps
// ticking. The change mark is set so that the next TakeChanged reports the unturned drawing.
bool DirectionalSprite::Reset(NodeDefinition*) {
    angle_ = 0.0;
    reportedAngle_ = 0.0;
    velocity_ = 0.0;
    targetAngle_ = 0.0;
    lastTickMs_ = 0;
    direction_ = SpriteDirection::East;
    parked_ = true;
    angleChanged_ = true;
    return true;
}

void DirectionalSprite::Evaluate(SceneController& controller) {
    if (!ParametersValid()) return;
    // While the stored controller lives, later calls skip this, so the sprite is not added to the
    // ticker again. The forwarder has to exist before its raw pointer is handed over.
    if (Controller() == nullptr) {
        controller_ = &controller;
        tickForwarder_ = std::make_unique<TickForwarder>(*this);
        controller.GetTicker().AddListener(tickForwarder_.get());
    }
    // The sector is brought up to date only here, so between evaluations Holds answers with the
    // last one even if ticks have moved the angle on.
    const SpriteDirection direction = DirectionOf(angle_);
    if (direction != direction_) {
        MarkChanged(GetContent());
        direction_ = direction;
    }
    const SceneNode* node = controller.FindNode(GetNodeDefinition());
    parked_ = node == nullptr || !node->IsOnBoard();
}

bool DirectionalSprite::TakeChanged() {
    const bool was = angleChanged_;
    angleChanged_ = false;
    return was;
}

bool DirectionalSprite::IsTimed(DrawableElement&) { return false; }
bool DirectionalSprite::IsStatic(DrawableElement&) { return true; }
bool DirectionalSprite::HasStandingRequest(DrawableElement&) { return false; }
bool DirectionalSprite::HasUnregisteredLayers(DrawableElement&) { return false; }

SpriteDirection DirectionalSprite::DirectionOf(double angle) {
    // Measured in eighths of pi, each sector is two units wide and centred on an even number: pi /
    // 2 gives 4, north, and 7 pi / 4 gives 14, southeast. An upper edge belongs to its sector, so
    // exactly 3 is still northeast. East straddles zero and takes what no test matches, so angles
    // are expected within one turn from 0.
    const double x = angle / (std::numbers::pi / 8.0);
    if (x > 1.0 && x <= 3.0) return SpriteDirection::NorthEast;
    if (x > 3.0 && x <= 5.0) return SpriteDirection::North;
    if (x > 5.0 && x <= 7.0) return SpriteDirection::NorthWest;
    if (x > 7.0 && x <= 9.0) return SpriteDirection::West;
    if (x > 9.0 && x <= 11.0) return SpriteDirection::SouthWest;
    if (x > 11.0 && x <= 13.0) return SpriteDirection::South;
    if (x > 13.0 && x <= 15.0) return SpriteDirection::SouthEast;
    return SpriteDirection::East;
}

std::string_view DirectionalSprite::DirectionName(SpriteDirection direction) {
    switch (direction) {
        case SpriteDirection::East: return "east";
        case SpriteDirection::West: return "west";
        case SpriteDirection::North: return "north";
        case SpriteDirection::South: return "south";
        case SpriteDirection::NorthEast: return "northeast";
        case SpriteDirection::SouthEast: return "southeast";
        case SpriteDirection::NorthWest: return "northwest";
        case SpriteDirection::SouthWest: return "southwest";
    }
    return {};
}

bool DirectionalSprite::Holds(StateCondition& condition) {
    const auto* rule = ContentUtil::FindAncestor<RuleElement>(&condition);
    if (rule == nullptr) return false;
    // The names are compared exactly, so a target spelled with capitals does not match.
    const RuleList* target = rule->GetTarget();
    return target != nullptr && target->GetName() == DirectionName(direction_);
}

CellCoord DirectionalSprite::OwnCell() {
    SceneController* controller = Controller();
    const SceneNode* node = controller != nullptr ? controller->FindNode(GetNodeDefinition()) : nullptr;
    return node != nullptr ? node->GetBoardPosition() : CellCoord::Unset;
}

CellCoord DirectionalSprite::TargetCell() {
    SceneController* controller = Controller();
    if (controller == nullptr) return CellCoord::Unset;
    auto* trigger = dynamic_cast<RuleList*>(GetParameter(TriggerParameter));
    auto* target = dynamic_cast<SceneContentElement*>(GetParameter(TargetParameter));
    if (trigger == nullptr || target == nullptr) return CellCoord::Unset;
    // Both panels are looked up rather than assumed: content may name a value
    // or a content that lies under no panel of the level.
    if (controller->FindNode(ContentUtil::FindAncestor<NodeDefinition>(trigger)) == nullptr) return CellCoord::Unset;
    if (!IsCurrentValue(*controller, trigger)) return CellCoord::Unset;
    SceneNode* other = controller->FindNode(ContentUtil::FindAncestor<NodeDefinition>(target));
    if (other == nullptr || !other->IsOnBoard()) return CellCoord::Unset;
    // Compared by pointer: the panel has to be showing this very content now, not merely be
    // defined near it.
    if (other->GetContentAncestor() != target) return CellCoord::Unset;
    return other->GetBoardPosition();
}

double DirectionalSprite::ComputeTargetAngle() {
    if (Controller() == nullptr) return 0.0;
    // Aiming at the current angle leaves nothing to turn toward, so a parked sprite stays as it
    // is.
    if (parked_) return angle_;
    const CellCoord own = OwnCell();
    const CellCoord other = TargetCell();
    if (!own.IsSet() || !other.IsSet()) return targetAngle_;
    const float dy = own.y - other.y;
    const float dx = own.x - other.x;
    if (dx == 0.0f && dy == 0.0f) return 0.0;
    // atan2 answers between -pi and pi, while the angle and DirectionOf work from 0 up to a full
    // turn: -pi / 2 becomes 3 pi / 2.
    return MathUtil::PositiveFmod(static_cast<double>(std::atan2(-dy, dx)), MathUtil::TwoPi);
}

double DirectionalSprite::Acceleration() const {
    if (parked_) return 0.0;
    const double d = targetAngle_ - angle_;
    double s = Sign(d);
    // The shorter way round.
    if (std::fabs(d) > std::numbers::pi) s = -s;
    // Moving toward the aim leaves 0.0003 - 0.0002 = 0.0001; moving away from it, the two add up
    // to 0.0005 and brake. Friction is smaller than the push, so a sprite at rest can start.
    return s * Push - Sign(velocity_) * Friction;
}

void DirectionalSprite::Update(std::int64_t nowMs) {
    targetAngle_ = ComputeTargetAngle();
    // Both must be small: a sprite that swings through its aim at speed is not caught there.
    if (MathUtil::Approximately(angle_, targetAngle_, RestAngle) && MathUtil::Approximately(velocity_, 0.0, RestVelocity)) {
        angle_ = targetAngle_;
        velocity_ = 0.0;
    } else if (nowMs > 0) {
        // The velocity is changed first and the angle then uses the new value. From rest with the
        // aim ahead, one tick gives 0.0003 / 0.9, about 0.00033 radians per ms, and 16 ms then
        // turn it by about 0.0053.
        velocity_ = parked_ ? 0.0 : velocity_ + Acceleration() / Inertia;
        angle_ = MathUtil::PositiveFmod(angle_ + velocity_ * static_cast<double>(nowMs - lastTickMs_), MathUtil::TwoPi);
    }
    if (angle_ != reportedAngle_) {
        reportedAngle_ = angle_;
        angleChanged_ = true;
    }
    // Kept up even at rest, so that the first step after a pause covers one tick and not the whole
    // pause.
    lastTickMs_ = nowMs;
}

DrawRecordList* DirectionalSprite::BuildDrawRecords(DrawableElement&, bool, const engine::Matrix4x4& transform,
                                                    float eased, float c1, float c2) {
    const float h = static_cast<float>(DocumentElement::ViewSize / 2);
    const float degrees = static_cast<float>(angle_) * 57.29578f;
    const engine::Matrix4x4 rotate = engine::Matrix4x4::TRS(
        engine::Vector3::zero(), engine::Quaternion::Euler(0.0f, 0.0f, degrees), engine::Vector3::one());

    // Turn about the view's centre, in the axes of the outer space.
    engine::Matrix4x4 m = transform;
    // The translation is set aside first, since the rotation would otherwise swing it about the
    // outer origin.
    const float tx = m.m03;
    const float ty = m.m13;
    m.m03 = 0.0f;
    m.m13 = 0.0f;
    // With w at 0 and the translation cleared, this is the centre under scale and turn alone.
    // Subtracting it puts the centre at the origin, where the rotation leaves it, and the last two
    // lines move it out again: it lands on (tx + h, ty + h) at every angle.
    const engine::Vector4 v = m * engine::Vector4(h, h, 0.0f, 0.0f);
    m.m03 = -v.x;
    m.m13 = -v.y;
    m = rotate * m;
    m.m03 += tx + h;
    m.m13 += ty + h;

    DrawRecordList* list = DrawRecord::NewList();
    // A parameter that is absent or no drawable adds nothing to the list.
    if (auto* back = dynamic_cast<DrawableElement*>(GetParameter(BackParameter))) {
        engine::Matrix4x4 raised = m;
        // Added after the rotation, so the offset runs along the outer y axis whatever the angle.
        raised.m13 += static_cast<float>(DocumentElement::ViewSize) * BackRaise;
        const DrawRecordList* records = DrawableElement::Collect(*back, raised, true, eased, c1, c2);
        list->insert(list->end(), records->begin(), records->end());
    }
    if (auto* front = dynamic_cast<DrawableElement*>(GetParameter(FrontParameter))) {
        const DrawRecordList* records = DrawableElement::Collect(*front, m, true, eased, c1, c2);
        list->insert(list->end(), records->begin(), records->end());
    }
    return list;
}

}  // namespace game
