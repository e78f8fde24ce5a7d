/*
 * Shares one material per pair of base and stencil state and counts its users. Add prunes dead
 * entries, then either raises the count of a match or creates a variant with a count of 1; each
 * Add needs a matching Remove. All calls work on one process-wide list, which is searched
 * linearly.
 */
#include "engine/StencilMaterial.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Debug.h"

namespace engine {
namespace {

struct Entry {
    Ref<Material> base;
    Ref<Material> variant;
    StencilState state;
    int count = 0;
};

// The list is never freed, so code that runs during static destruction can still reach it.
std::vector<Entry>& Entries() {
    static std::vector<Entry>* entries = new std::vector<Entry>();
    return *entries;
}

// Entries whose base or variant is gone (destroyed with a scene) are dropped;
// a variant left without its base goes too.
void Prune() {
    auto& entries = Entries();
    for (Entry& e : entries) {
        // Destroyed before the erase below, which drops the cache's only handle to the variant.
        if (!e.base && e.variant) Object::DestroyImmediate(e.variant.Get());
    }
    std::erase_if(entries, [](const Entry& e) { return !e.base || !e.variant; });
}

}  // namespace

Material* StencilMaterial::Add(Material* base, int stencilId, StencilOp op, CompareFunction compare,
                               int colorWriteMask, int readMask, int writeMask) {
    if (base == nullptr || !base->IsAlive()) {
        Debug::LogWarning("StencilMaterial.Add: no base material to make a stencil variant of");
        return nullptr;
    }
    StencilState state;
    state.enabled = true;
    state.ref = stencilId;
    state.op = op;
    state.compare = compare;
    state.readMask = readMask;
    state.writeMask = writeMask;
    state.colorWriteMask = colorWriteMask;
    // Must come before the search, so that a match still has a live variant to return.
    Prune();
    for (Entry& e : Entries()) {
        // The whole state is the key: two calls with equal arguments get the same pointer and a
        // count of 2, while a different write mask alone makes a second variant.
        if (e.base == base && e.state == state) {
            ++e.count;
            return e.variant.Get();
        }
    }
    Material* variant = Object::New<Material>(detail::StencilVariantKey(), base, state);
    variant->set_name("Stencil Id:" + std::to_string(stencilId) + ", Op:" + std::to_string(static_cast<int>(op)) +
                      ", Comp:" + std::to_string(static_cast<int>(compare)) +
                      ", WriteMask:" + std::to_string(writeMask) + ", ReadMask:" + std::to_string(readMask) +
                      ", ColorMask:" + std::to_string(colorWriteMask) + " (" + base->name() + ")");
    Entries().push_back({Ref<Material>(base), Ref<Material>(variant), state, 1});
    return variant;
}

void StencilMaterial::Remove(Material* variant) {
    if (variant == nullptr) return;
    auto& entries = Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].variant != variant) continue;
        if (--entries[i].count > 0) return;
        // The entry leaves the list before the material is destroyed, so the cache never lists a
        // variant in the middle of its destruction. The local handle keeps it reachable after the
        // erase.
        Ref<Material> dead = entries[i].variant;
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        Object::DestroyImmediate(dead.Get());
        return;
    }
}

void StencilMaterial::ClearAll() {
    std::vector<Entry> all;
    // Emptied first for the same reason; a later Remove of one of these variants finds no entry
    // and does nothing.
    all.swap(Entries());
    for (Entry& e : all) Object::DestroyImmediate(e.variant.Get());
}

int StencilMaterial::Count() {
    // Counting can therefore destroy variants whose base is gone.
    Prune();
    return static_cast<int>(Entries().size());
}

int StencilMaterial::UseCount(const Material* variant) {
    for (const Entry& e : Entries()) {
        // A destroyed variant's handle yields null, so a null argument would otherwise match a
        // dead entry.
        if (e.variant.Get() == variant && variant != nullptr) return e.count;
    }
    return 0;
}

}  // namespace engine
