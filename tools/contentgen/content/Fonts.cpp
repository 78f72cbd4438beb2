#include "Content.hpp"

#include "../Lettering.hpp"

namespace contentgen::content {

namespace {
// The game's fonts are Debian's free fonts under the names the game asks for, with their
// licences beside them.
struct FontRow {
    const char* target;
    const char* source;
};
const FontRow kFonts[] = {
    // "VCR OSD Mono": Agave Bold, half an em a character, so the menus' and editors' fields hold
    // the lines they were laid out for.
    {"assets/fonts/vcr.ttf", SystemFonts::monoBold()},
    {"assets/fonts/pixel.otf", SystemFonts::unifont()}, // "Pixel Arial 11 Bold"
    {"assets/fonts/default.ttf", SystemFonts::sans()},  // the framework's built-in face
    {"assets/fonts/LICENSE-DejaVu.txt", "/usr/share/doc/fonts-dejavu-core/copyright"},
    {"assets/fonts/LICENSE-Unifont.txt", "/usr/share/doc/fonts-unifont/copyright"},
    {"assets/fonts/LICENSE-Agave.txt", "/usr/share/doc/fonts-agave/copyright"},
};
} // namespace

void addFontJobs(std::vector<Job>& jobs) {
    jobs.push_back({"fonts", [](Context& ctx) {
                        bool ok = true;
                        for (const FontRow& row : kFonts)
                            ok = ctx.copy(row.source, row.target) && ok;
                        return ok;
                    }});
}

} // namespace contentgen::content
