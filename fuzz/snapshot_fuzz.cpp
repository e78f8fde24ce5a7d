// Feeds arbitrary text to the scene snapshot's verifier and reader, the
// paths a save file or a start-state resource takes into the game. Each
// input is tried three ways:
//   - as it is, through the verifier (almost always a checksum mismatch);
//   - as it is, through the unverified reader (start states kept as plain
//     text assets), where malformed XML may raise engine::XmlException and
//     a value that does not read game::ContentError, and nothing else;
//   - sealed: given the exact header and the checksum of its text, so that
//     the verifier passes it on to the reader.
// Whatever reads is resolved against the demo level (the ids of the seed
// corpus), written again and read back: a snapshot that the game writes must
// verify, keep its records and read back as itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "content/ContentElement.h"
#include "content/ContentError.h"
#include "content/DocumentElement.h"
#include "engine/Debug.h"
#include "engine/XmlReader.h"
#include "scene/NodeSnapshot.h"
#include "scene/SceneSnapshot.h"

namespace {

using game::NodeSnapshot;
using game::SceneSnapshot;

std::shared_ptr<game::DocumentElement>& Level() {
    static std::shared_ptr<game::DocumentElement> level;
    return level;
}

[[noreturn]] void Fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "snapshot_fuzz: %s\n%.*s\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

// Touches everything the controller would take from the snapshot.
void Resolve(const SceneSnapshot& snapshot) {
    game::ContentElement* level = Level().get();
    for (const std::shared_ptr<NodeSnapshot>& record : snapshot.ResolvedNodes(level)) {
        (void)record->ResolveNode();
        (void)record->ResolveContent();
        (void)record->ResolveLinksA();
        (void)record->ResolveLinksB();
        (void)record->ResolveStates();
        (void)record->GetCell().IsSet();
    }
    (void)snapshot.ResolveFocused(level);
    (void)SceneSnapshot::ModeName(snapshot.GetMode());
}

// A snapshot that was read is written again; its text must verify and give
// back as many records.
void RoundTrip(const SceneSnapshot& snapshot) {
    std::string text;
    try {
        text = snapshot.ToText();
    } catch (const std::exception&) {
        // Ids the XML writer cannot write are refused when saving.
        return;
    }
    if (!SceneSnapshot::HasValidChecksum(text)) Fail("a written snapshot does not verify", text);
    std::shared_ptr<SceneSnapshot> again = SceneSnapshot::Verify(text, "written");
    if (again == nullptr) Fail("a written snapshot does not read back", text);
    if (again->Nodes.size() != snapshot.Nodes.size()) Fail("a written snapshot lost records", text);
    if (again->ToText() != text) Fail("a written snapshot reads back as another one", text);
}

void Check(const std::shared_ptr<SceneSnapshot>& snapshot) {
    if (snapshot == nullptr) return;
    Resolve(*snapshot);
    RoundTrip(*snapshot);
}

// The text with the exact header and the digits of its checksum in front.
std::string Sealed(std::string_view input) {
    constexpr std::string_view header = game::SnapshotVocabulary::Header;
    std::string_view rest = input;
    if (rest.substr(0, header.size()) == header) {
        rest.remove_prefix(header.size());
        rest.remove_prefix(rest.size() < SceneSnapshot::ChecksumDigits ? rest.size() : SceneSnapshot::ChecksumDigits);
    }
    std::string text(header);
    text.append(SceneSnapshot::ChecksumDigits, '0');
    text.append(rest);
    text.replace(SceneSnapshot::ChecksumOffset, SceneSnapshot::ChecksumDigits,
                 SceneSnapshot::FormatChecksum(SceneSnapshot::ComputeChecksum(text)));
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    (void)argc;
    (void)argv;
    // The reader's messages would drown the fuzzer's own.
    engine::Debug::SetSink([](engine::LogLevel, std::string_view) {});
    std::ifstream file(GAME_DEMO_LEVEL, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    engine::XmlReader reader = engine::XmlReader::FromString(text, GAME_DEMO_LEVEL);
    reader.MoveToContent();
    Level() = game::DocumentElement::ReadRoot(reader);
    if (Level() == nullptr) {
        std::fprintf(stderr, "snapshot_fuzz: the level %s did not read\n", GAME_DEMO_LEVEL);
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    Check(SceneSnapshot::Verify(input, "input"));

    std::shared_ptr<SceneSnapshot> unverified;
    try {
        unverified = SceneSnapshot::ReadFromText(input, "input");
    } catch (const engine::XmlException&) {
        // Malformed XML: the callers of the unverified reader catch this,
    } catch (const game::ContentError&) {
        // and a value that does not read. Anything else is a fault.
    }
    Check(unverified);

    const std::string sealed = Sealed(input);
    if (!SceneSnapshot::HasValidChecksum(sealed)) Fail("a sealed text does not verify", sealed);
    Check(SceneSnapshot::Verify(sealed, "sealed"));
    return 0;
}
