// The live notes of a busy song, headless, with the bundled skin: every frame each of 2,000 notes
// (four lanes, a fifth of them hold pieces) follows and is cut at its receptor and updates its hit
// window; then, sorted by height, the whole lot is drawn (one draw call is the goal).
#include "ManifestResources.hpp"
#include "backend/Conductor.hpp"
#include "backend/Paths.hpp"
#include "flixel/FlxG.hpp"
#include "flixel/FlxGame.hpp"
#include "flixel/FlxState.hpp"
#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/system/ContentRoot.hpp"
#include "objects/Note.hpp"
#include "objects/StrumNote.hpp"

#include "platform/App.hpp"
#include "platform/graphics/null/NullRenderer.hpp"
#include "platform/time/TestClock.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>

namespace {

using objects::Note;
using objects::StrumNote;

constexpr int kNotes = 2000;

// Notes spread over the next 1.5 s of the song, so they are all on screen.
struct Field {
    std::vector<core::Ref<StrumNote>> strums;
    std::vector<core::Ref<Note>> notes;

    void build() {
        for (int player = 0; player < 2; ++player)
            for (int lane = 0; lane < 4; ++lane) {
                auto strum = core::make<StrumNote>(42, 50, lane, player);
                strum->postAddedToGroup();
                strums.push_back(strum);
            }
        Note* previous[8] = {};
        for (int i = 0; i < kNotes; ++i) {
            const int line = i % 8;
            const bool piece = i % 5 == 4 && previous[line];
            auto note = core::make<Note>(i * 0.75, line % 4, piece ? previous[line] : nullptr, piece);
            note->mustPress = line >= 4;
            previous[line] = note.get();
            notes.push_back(note);
        }
    }

    void frame(double songPosition) {
        backend::Conductor::songPosition = songPosition;
        for (auto& note : notes) {
            const StrumNote& strum = *strums[std::size_t((note->mustPress ? 4 : 0) + note->noteData)];
            note->followStrumNote(strum, 0, 1);
            note->clipToStrumNote(strum);
            note->update(1.0f / 60);
        }
    }
};

void useBundledContent() {
    static bool ready = [] {
        platform::setHeadless(true);
        flixel::system::ContentRoot::set(
            std::filesystem::path(__FILE__).parent_path().parent_path().parent_path());
        ManifestResources::init();
        ManifestResources::preload();
        return true;
    }();
    (void)ready;
}

void NotesFollowClipAndUpdate(benchmark::State& st) {
    useBundledContent();
    Field field;
    field.build();
    double position = 0;
    for (auto _ : st) {
        position = position > 1000 ? 0 : position + 1000.0 / 60;
        field.frame(position);
    }
    st.counters["notes"] = kNotes;
}

struct FieldState : flixel::FlxState {
    Field field;
    void create() override {
        field.build();
        field.frame(300);
        // Re-sorted by height, as the play state does every beat: lanes interleave.
        auto notes = field.notes;
        std::stable_sort(notes.begin(), notes.end(),
                         [](const auto& a, const auto& b) { return a->y < b->y; });
        for (auto& note : notes)
            add(note);
    }
};

void NotesStepAndDrawSortedByHeight(benchmark::State& st) {
    useBundledContent();
    platform::TestClock clock;
    platform::ScopedClock scope(clock);
    auto game = core::make<flixel::FlxGame>(0, 0, [] { return core::make<FieldState>(); });
    auto& renderer = static_cast<platform::NullRenderer&>(game->renderer());
    renderer.setRecording(false);
    game->step(1.0 / 60);
    for (auto _ : st) {
        renderer.resetStats();
        clock.advanceSeconds(1.0 / 60);
        game->step(1.0 / 60); // the framework's own update of the notes, then the draw
    }
    // One more frame, recorded: how many draw calls the notes took.
    renderer.setRecording(true);
    renderer.clearDraws();
    clock.advanceSeconds(1.0 / 60);
    game->step(1.0 / 60);
    const platform::Texture* sheet =
        static_cast<FieldState*>(flixel::FlxG::state())->field.notes[0]->get_graphic()->texture();
    int noteCalls = 0, noteQuads = 0;
    for (const auto& draw : renderer.draws())
        if (draw.state.texture == sheet) ++noteCalls, noteQuads += draw.quads;
    st.counters["noteDrawCalls"] = noteCalls;
    st.counters["noteQuads"] = noteQuads;
    game->destroy();
}

} // namespace

BENCHMARK(NotesFollowClipAndUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(NotesStepAndDrawSortedByHeight)->Unit(benchmark::kMillisecond);
