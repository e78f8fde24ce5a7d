// What the scene asks of the shell above it when a level loads: the menu's
// chapter row laid out from the level's chapter variant. The shell installs
// its host at start-up; without one the call does nothing.
#pragma once

#include <string_view>

namespace game {

class ContentElement;

class IChapterRowHost {
public:
    virtual ~IChapterRowHost() = default;
    virtual void RefreshChapterRow(ContentElement* chapterVariant) = 0;
};

class ChapterRowHost {
public:
    // The name of the level's chapter variant element.
    static constexpr std::string_view ChapterVariantName = "chapter";

    static void Install(IChapterRowHost* host) { s_host = host; }
    static IChapterRowHost* Installed() { return s_host; }
    static void RefreshChapterRow(ContentElement* chapterVariant) {
        if (s_host != nullptr) s_host->RefreshChapterRow(chapterVariant);
    }

private:
    static inline IChapterRowHost* s_host = nullptr;
};

}  // namespace game
