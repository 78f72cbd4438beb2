/*
 * Builds song list entries and exposes them through reflection, converting loosely typed values
 * into the types the class stores.
 */
#include "states/SongMetadata.hpp"

#include "backend/Mods.hpp"

#include "core/Reflect.hpp"

namespace states {

// The folder is read from currentModDirectory at this moment, so the right mod must be current
// before an entry is made.
SongMetadata::SongMetadata(std::string song, int week, std::string songCharacter, std::uint32_t color)
    : songName(std::move(song)), week(week), songCharacter(std::move(songCharacter)), color(color),
      folder(backend::Mods::currentModDirectory) {}

} // namespace states

using states::SongMetadata;

// The color property passes through a signed int: 0xFFFF0000 reads as -65536, and the cast back
// restores the same bits.
REFLECT(SongMetadata, "states.SongMetadata")
    .ctorFn([](core::Args args) -> core::Value {
        // A name or character that is not a string becomes an empty string.
        const core::Value& name = core::detail::argAt(args, 0);
        const core::Value& character = core::detail::argAt(args, 2);
        return core::Value(core::make<SongMetadata>(
            name.isString() ? name.asString() : std::string(), core::detail::argAt(args, 1).toInt(),
            character.isString() ? character.asString() : std::string(),
            static_cast<std::uint32_t>(core::detail::argAt(args, 3).toInt())));
    })
    .field("songName", &SongMetadata::songName)
    .field("week", &SongMetadata::week)
    .field("songCharacter", &SongMetadata::songCharacter)
    .property(
        "color", [](SongMetadata& s) { return static_cast<int>(s.color); },
        [](SongMetadata& s, int c) { s.color = static_cast<std::uint32_t>(c); })
    .field("folder", &SongMetadata::folder)
    .property(
        "lastDifficulty",
        [](SongMetadata& s) { return s.lastDifficulty ? core::Value(*s.lastDifficulty) : core::Value(); },
        [](SongMetadata& s, const core::Value& v) {
            // Assigning anything but a string, null included, clears the difficulty.
            if (v.isString())
                s.lastDifficulty = v.asString();
            else
                s.lastDifficulty.reset();
        });
