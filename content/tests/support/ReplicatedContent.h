// A large main content document made from a small one: the panels, the
// variants and the board images are copied after the originals as many times
// as it takes to reach a size, every id in a copy (and every reference to one)
// given the copy's own suffix, so that the copies register beside the
// originals and refer to each other as the originals do. The originals stay
// as they are: the result plays like the small document, with more to read.
// Used by the content-load benchmark and the start-up test of a large
// document.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace game::testing {

namespace detail {

// The text between <name> and </name>, by offsets; npos when absent.
struct Section {
    std::size_t innerBegin = std::string::npos;
    std::size_t innerEnd = std::string::npos;
};

inline Section FindSection(const std::string& text, std::string_view name) {
    Section s;
    const std::string open = "<" + std::string(name) + ">";
    const std::string close = "</" + std::string(name) + ">";
    const std::size_t at = text.find(open);
    if (at == std::string::npos) return s;
    const std::size_t end = text.find(close, at);
    if (end == std::string::npos) return s;
    s.innerBegin = at + open.size();
    s.innerEnd = end;
    return s;
}

inline void CollectIds(std::string_view text, std::unordered_set<std::string>& ids) {
    constexpr std::string_view key = " id=\"";
    for (std::size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1)) {
        const std::size_t begin = at + key.size();
        const std::size_t end = text.find('"', begin);
        if (end == std::string_view::npos) break;
        ids.emplace(text.substr(begin, end - begin));
    }
}

// The section's text with every attribute value piece (split on ';') that is
// one of the ids given the suffix.
inline std::string Suffixed(std::string_view text, const std::unordered_set<std::string>& ids,
                            const std::string& suffix) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t quote = text.find("=\"", i);
        if (quote == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        const std::size_t begin = quote + 2;
        const std::size_t end = text.find('"', begin);
        if (end == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, begin - i));
        std::string_view value = text.substr(begin, end - begin);
        std::size_t p = 0;
        while (true) {
            const std::size_t semi = value.find(';', p);
            const std::string_view piece = value.substr(p, semi == std::string_view::npos ? semi : semi - p);
            out.append(piece);
            if (!piece.empty() && ids.count(std::string(piece)) != 0) out.append(suffix);
            if (semi == std::string_view::npos) break;
            out.push_back(';');
            p = semi + 1;
        }
        out.push_back('"');
        i = end + 1;
    }
    return out;
}

}  // namespace detail

// The document grown to at least targetBytes (unchanged when it is already
// that large, or has none of the sections).
inline std::string ReplicateContent(const std::string& document, std::size_t targetBytes) {
    static constexpr std::string_view kSections[] = {"panels", "variants", "board-images"};
    std::vector<detail::Section> sections;
    std::unordered_set<std::string> ids;
    std::size_t growth = 0;
    for (std::string_view name : kSections) {
        detail::Section s = detail::FindSection(document, name);
        if (s.innerBegin == std::string::npos) continue;
        const std::string_view inner(document.data() + s.innerBegin, s.innerEnd - s.innerBegin);
        detail::CollectIds(inner, ids);
        growth += inner.size();
        sections.push_back(s);
    }
    if (growth == 0 || document.size() >= targetBytes) return document;
    const std::size_t copies = (targetBytes - document.size() + growth - 1) / growth;

    std::string out;
    out.reserve(targetBytes + 2 * growth);
    std::size_t from = 0;
    // Sections in document order, each followed by its copies.
    std::vector<detail::Section> ordered = sections;
    for (std::size_t a = 0; a < ordered.size(); ++a) {
        for (std::size_t b = a + 1; b < ordered.size(); ++b) {
            if (ordered[b].innerBegin < ordered[a].innerBegin) std::swap(ordered[a], ordered[b]);
        }
    }
    for (const detail::Section& s : ordered) {
        out.append(document, from, s.innerEnd - from);
        const std::string_view inner(document.data() + s.innerBegin, s.innerEnd - s.innerBegin);
        for (std::size_t k = 1; k <= copies; ++k) {
            out.append(detail::Suffixed(inner, ids, "-r" + std::to_string(k)));
        }
        from = s.innerEnd;
    }
    out.append(document, from, std::string::npos);
    return out;
}

}  // namespace game::testing
