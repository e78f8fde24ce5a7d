// A panel that keeps one focus element and tells a set of members when the
// focus moves or something changes. The scene controller is one: setting its
// focus runs its focus hook (which places the start piece). No part of the
// game registers a member; the broadcasts are there for tools that follow the
// scene.
#pragma once

#include "foundation/RegistrationList.h"
#include "presentation/NodeViewBase.h"

namespace game {

class ContentElement;

template <class Member>
class MemberBroadcaster;

// What a member of a broadcaster is told.
class IBroadcastMember {
public:
    virtual ~IBroadcastMember() = default;
    virtual void OnChange(MemberBroadcaster<IBroadcastMember>& broadcaster) = 0;
    virtual void OnFocus(MemberBroadcaster<IBroadcastMember>& broadcaster) = 0;
};

template <class Member>
class MemberBroadcaster : public NodeViewBase {
public:
    MemberBroadcaster() = default;

    // Sets the focus, runs the focus hook, then tells every member.
    void SetFocus(ContentElement* element) {
        focus_ = element;
        OnFocusChanged();
        BroadcastFocus();
    }
    ContentElement* Focus() const { return focus_; }

    // A member may join or leave while the members are told; one that joins
    // is told from the next broadcast on.
    void AddMember(Member* member) { members_.Add(member); }
    bool RemoveMember(Member* member) { return members_.Remove(member); }

    void BroadcastChange() {
        members_.ForEachAsBegun([this](Member* member) { member->OnChange(*this); });
        OnChanged();
    }
    void BroadcastFocus() {
        members_.ForEachAsBegun([this](Member* member) { member->OnFocus(*this); });
    }

protected:
    // Run by SetFocus before the members are told.
    virtual void OnFocusChanged() {}
    // Run at the end of BroadcastChange.
    virtual void OnChanged() {}

private:
    ContentElement* focus_ = nullptr;
    RegistrationList<Member> members_;
};

}  // namespace game
