/*
 * Ties a receiver's registration to its lifetime and wraps its virtual handlers in static
 * functions of one signature, so that a broadcast can be given the handler to call as a plain
 * function pointer.
 */
#include "scene/GestureReceiver.h"

#include "scene/PointerGestureSource.h"

namespace game {

GestureReceiver::GestureReceiver() {
    PointerGestureSource::RegisterReceiver(this);
}

// Runs after the derived part is gone; until this call the receiver is still registered, with only
// the empty handlers left.
GestureReceiver::~GestureReceiver() {
    PointerGestureSource::UnregisterReceiver(this);
}

void GestureReceiver::DispatchPress(GestureReceiver& r, const GestureArgs& a) {
    r.OnPress(a);
}
void GestureReceiver::DispatchRelease(GestureReceiver& r, const GestureArgs& a) {
    r.OnRelease(a);
}
void GestureReceiver::DispatchEnter(GestureReceiver& r, const GestureArgs& a) {
    r.OnEnter(a);
}
void GestureReceiver::DispatchExit(GestureReceiver& r, const GestureArgs& a) {
    r.OnExit(a);
}
void GestureReceiver::DispatchMove(GestureReceiver& r, const GestureArgs& a) {
    r.OnMove(a);
}
void GestureReceiver::DispatchDrag(GestureReceiver& r, const GestureArgs& a) {
    r.OnDrag(a);
}
void GestureReceiver::DispatchDrop(GestureReceiver& r, const GestureArgs& a) {
    r.OnDrop(a);
}

}  // namespace game
