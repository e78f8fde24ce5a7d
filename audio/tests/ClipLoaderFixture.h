// A clip loader for the audio tests that counts its loads.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "audio/SoundClips.h"
#include "engine/Object.h"
#include "engine/TextAsset.h"

namespace game::testing {

// Finds a clip for every resource path listed in `present` and counts every
// load by path. The clips are plain engine objects named after their path.
class CountingClipLoader {
public:
    explicit CountingClipLoader(std::vector<std::string> present = {}) : present_(std::move(present)) {
        previous_ = SoundClips::SetLoader([this](std::string_view path) -> engine::Object* {
            ++loads_[std::string(path)];
            for (const std::string& p : present_) {
                if (p == path) {
                    auto* clip = engine::Object::New<engine::TextAsset>(std::string("clip"));
                    clip->set_name(std::string(path));
                    clips_.push_back(clip);
                    return clip;
                }
            }
            return nullptr;
        });
    }
    ~CountingClipLoader() {
        SoundClips::SetLoader(std::move(previous_));
        for (engine::Object* clip : clips_) engine::Object::DestroyImmediate(clip);
    }
    CountingClipLoader(const CountingClipLoader&) = delete;
    CountingClipLoader& operator=(const CountingClipLoader&) = delete;

    int Loads(const std::string& path) const {
        auto found = loads_.find(path);
        return found == loads_.end() ? 0 : found->second;
    }
    int TotalLoads() const {
        int total = 0;
        for (const auto& [path, count] : loads_) total += count;
        return total;
    }

private:
    std::vector<std::string> present_;
    std::map<std::string, int> loads_;
    std::vector<engine::Object*> clips_;
    SoundClips::Loader previous_;
};

}  // namespace game::testing
