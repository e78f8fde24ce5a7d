// A content behaviour that turns a drawing on one panel toward another panel
// of the board. While its panel holds the trigger value and the other panel
// shows the target content on the board, a turning angle eases toward the
// direction from this panel's board position to the other's, with
// acceleration and friction, on the scene's millisecond ticker. The angle
// turns the front and back drawables about the view's centre; its sector,
// one of eight directions, answers the conditions of rules whose target
// value is named after the direction, so that content can switch pictures
// by direction.
//
//   <binding id="compass" format="1" class="DirectionalSprite">
//     <parameter-tables><parameters>
//       <entry key="front" value="needle"/>        a drawable
//       <entry key="back" value="needle-shadow"/>  a drawable
//       <entry key="target" value="north-room"/>   a scene content
//       <entry key="trigger" value="compass-on"/>  a state value
//       <entry key="state" value="compass"/>       a state variable
//       <entry key="layer" value="compass-layer"/> a layer
//     </parameters></parameter-tables>
//   </binding>
//
// All six parameters must name elements of their kinds before the behaviour
// does anything; the state variable and the layer are not read beyond that.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/Object.h"
#include "foundation/CellCoord.h"
#include "foundation/IntervalTicker.h"
#include "scene/ContentBehaviour.h"

namespace game {

class SceneController;

// The eight sectors of the turning angle, each a quarter of a right angle
// wide and centred on its direction, named as on a compass: east is the
// unturned drawing (angle 0), north a quarter turn from +x toward +y, and
// so on round. Content names a rule's target value after the lower-case
// name ("north", "southwest") to have the rule hold in that sector. The
// values are those of the content format and do not follow the turn.
enum class SpriteDirection : std::int32_t {
    East = 0,
    West = 1,
    North = 2,
    South = 3,
    NorthEast = 4,
    SouthEast = 5,
    NorthWest = 6,
    SouthWest = 7,
};

class DirectionalSprite : public ContentBehaviour {
public:
    static constexpr const char* ClassName = "DirectionalSprite";

    // The parameter names.
    static constexpr std::string_view FrontParameter = "front";
    static constexpr std::string_view BackParameter = "back";
    static constexpr std::string_view TargetParameter = "target";
    static constexpr std::string_view TriggerParameter = "trigger";
    static constexpr std::string_view StateParameter = "state";
    static constexpr std::string_view LayerParameter = "layer";

    // How far the back drawable is raised, in view sizes.
    static constexpr float BackRaise = 0.01f;
    // Within these of the target angle and of rest, the drawing stops there.
    static constexpr double RestAngle = 0.03;
    static constexpr double RestVelocity = 0.0003;
    // Radians per ms per tick toward the target, and against the motion.
    static constexpr double Push = 0.0003;
    static constexpr double Friction = 0.0002;
    static constexpr double Inertia = 0.9;

    DirectionalSprite();
    ~DirectionalSprite() override;

    const ParameterTypes& GetParameters() const override;
    // Back at rest, unturned, facing east, parked; true.
    bool Reset(NodeDefinition* definition) override;
    // With valid parameters: on the first call (and after the controller
    // went) the behaviour joins the controller's ticker; the sector follows
    // the angle, and the drawing is parked while its panel is off the board.
    void Evaluate(SceneController& controller) override;
    // Whether the angle changed since the last call; the mark is cleared.
    bool TakeChanged() override;
    bool IsTimed(DrawableElement& drawable) override;
    bool IsStatic(DrawableElement& drawable) override;
    bool HasStandingRequest(DrawableElement& drawable) override;
    bool HasUnregisteredLayers(DrawableElement& drawable) override;
    // The back drawable, raised a little, then the front drawable, both
    // collected under the transform turned by the angle about the view's
    // centre.
    DrawRecordList* BuildDrawRecords(DrawableElement& drawable, bool force, const engine::Matrix4x4& transform,
                                     float eased, float c1, float c2) override;
    // Whether the target value of the rule above the condition is named after
    // the current sector (lower case); false without a rule or a target.
    bool Holds(StateCondition& condition) override;

    // The sector of an angle in radians (NaN: east).
    static SpriteDirection DirectionOf(double angle);
    // The name content uses for a sector ("northeast").
    static std::string_view DirectionName(SpriteDirection direction);

    // One tick at the ticker's time in ms.
    void Update(std::int64_t nowMs);
    // The angle aimed at now: 0 before the first evaluation and for two
    // panels at one board position; the current angle while parked; the
    // previous aim while either board position is unknown.
    double ComputeTargetAngle();
    // The own panel's board position; unset without a panel.
    CellCoord OwnCell();
    // The board position of the panel that shows the target content, while
    // the own panel holds the trigger value and that panel is on the board
    // showing exactly the target; unset otherwise.
    CellCoord TargetCell();

    double GetAngle() const { return angle_; }
    double GetVelocity() const { return velocity_; }
    double GetTargetAngle() const { return targetAngle_; }
    SpriteDirection GetDirection() const { return direction_; }
    bool IsParked() const { return parked_; }

private:
    class TickForwarder;

    double Acceleration() const;
    SceneController* Controller() const { return controller_.Get(); }

    engine::Ref<SceneController> controller_;
    std::unique_ptr<TickForwarder> tickForwarder_;
    double angle_ = 0.0;
    double reportedAngle_ = 0.0;
    double velocity_ = 0.0;
    double targetAngle_ = 0.0;
    std::int64_t lastTickMs_ = 0;
    SpriteDirection direction_ = SpriteDirection::East;
    bool parked_ = true;
    bool angleChanged_ = true;
};

}  // namespace game
