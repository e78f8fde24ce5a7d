// The base of the objects that UI panels call back with pointer gestures.
// Every receiver is registered with the pointer gesture source from its
// construction to its destruction, so a gesture can be broadcast to all of
// them.
#pragma once

#include "presentation/PanelBehaviour.h"
#include "scene/GestureArgs.h"

namespace game {

class GestureReceiver : public IPanelListener {
public:
    // Calls one handler of a receiver.
    using DispatchFunction = void (*)(GestureReceiver& receiver, const GestureArgs& args);

    GestureReceiver();
    ~GestureReceiver() override;
    GestureReceiver(const GestureReceiver&) = delete;
    GestureReceiver& operator=(const GestureReceiver&) = delete;

    // Empty here.
    virtual void OnPress(const GestureArgs& args) { (void)args; }
    virtual void OnRelease(const GestureArgs& args) { (void)args; }
    virtual void OnEnter(const GestureArgs& args) { (void)args; }
    virtual void OnExit(const GestureArgs& args) { (void)args; }
    virtual void OnMove(const GestureArgs& args) { (void)args; }
    virtual void OnDrag(const GestureArgs& args) { (void)args; }
    virtual void OnDrop(const GestureArgs& args) { (void)args; }
    virtual void OnScroll(const GestureArgs& args) { (void)args; }

    static void DispatchPress(GestureReceiver& receiver, const GestureArgs& args);
    static void DispatchRelease(GestureReceiver& receiver, const GestureArgs& args);
    static void DispatchEnter(GestureReceiver& receiver, const GestureArgs& args);
    static void DispatchExit(GestureReceiver& receiver, const GestureArgs& args);
    static void DispatchMove(GestureReceiver& receiver, const GestureArgs& args);
    static void DispatchDrag(GestureReceiver& receiver, const GestureArgs& args);
    static void DispatchDrop(GestureReceiver& receiver, const GestureArgs& args);
};

}  // namespace game
