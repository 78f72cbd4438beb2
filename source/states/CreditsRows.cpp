/*
 * Supplies the credits table as rows of plain strings whose meaning lies in their position and in
 * the row's length. A one-string row is a heading, member() makes seven fields and extra() makes
 * four, and CreditsState reads them by index. Row numbers matter too: row 0 is a heading, 1 to 17
 * are members, 18 is the second heading and 19 to 36 are extras. CreditsState hard-codes several
 * of these numbers, so inserting or moving a row shifts what it picks.
 */
#include "states/CreditsState.hpp"

// The team on the credits page. Every person here is fictional; the link fields hold the
// "no link" placeholders, and the extras' links are short notes rather than addresses.
namespace states {

namespace {
// CreditsState compares against its own literal copies of both placeholders, so a text changed
// here must be changed there too, or the link buttons would show and try to open it.
const char* const kNoFirstLink = "LINKTwitah";
const char* const kNoSecondLink = "LINKyutubis";

// The field order is a contract: 0 name, 1 key for picture paths, 2 credit, 3 quote, 4 role, 5 and
// 6 the links. An empty quote still takes its place, so the role stays at 4.
CreditsState::Row member(const char* name, const char* key, const char* credit, const char* quote,
                         const char* role) {
    return {name, key, credit, quote, role, kNoFirstLink, kNoSecondLink};
}
// Fields 0 to 2 line up with member(), but 3 is the link note here, not a quote. The row ends
// there, so CreditsState reads 4 to 6 as empty.
CreditsState::Row extra(const char* name, const char* key, const char* credit, const char* link) {
    return {name, key, credit, link};
}
} // namespace

const std::vector<CreditsState::Row>& CreditsState::defaultRows() {
    // Built once, on the first call; callers share this table by reference, and
    // CreditsState::create() takes a copy.
    static const std::vector<Row> rows = {
        {"ZELQ Team"},
        member("Ilvo Darrent", "ilvo", "Directed the show\nand wrote most of the code",
               "One more beat, then sleep.", "Director"),
        member("Marn Oskevy", "marn", "Composed the songs\nand the menu music", "Every loop needs a hook.",
               "Composer"),
        member("Pella Vrine", "pella", "Drew the characters\nand their poses", "Faces first, feet later.",
               "Lead Artist"),
        member("Quisa Lendt", "quisa", "Charted every song\non every difficulty", "Hard is a promise.",
               "Charter"),
        member("Rundo Mael", "rundo", "Built the stages\nand their lights", "", "Stage Artist"),
        member("Teva Ansgar", "teva", "Animated the menus", "Ease out, always.", "Animator"),
        member("Oskel Farrow", "oskel", "Wrote the script hosts", "Hooks all the way down.", "Programmer"),
        member("Brin Castell", "brin", "Sound effects\nand voice lines", "Louder, but softer.",
               "Sound Designer"),
        member("Halda Quorne", "halda", "Tested every build", "It broke again.", "Tester"),
        member("Vosk Embery", "vosk", "Pixel icons and fonts", "Eight by eight is plenty.", "Pixel Artist"),
        member("Ember Tolvane", "ember", "Kept the team fed\nand the schedule honest", "Lunch is at noon.",
               "Producer"),
        member("Juno Barrick", "juno", "Wrote the dialogue", "Less is more.", "Writer"),
        member("Keld Marrow", "keld", "Sang the opponent's part", "La la la!", "Voice"),
        member("Sorrel Fenn", "sorrel", "Painted the backgrounds", "Blue, but warmer.", "Background Artist"),
        member("Tamsin Orlo", "tamsin", "Sang the player's part", "Beep!", "Voice"),
        member("Wyck Halloran", "wyck", "Wrote the hidden song", "You were not supposed to find it.",
               "Composer"),
        member("Yarrow Penn", "yarrow", "Mixed and mastered", "Check the low end.", "Audio Engineer"),
        {"Extra Credits"},
        extra("Aldo Brisk", "aldo", "Early playtesting", "soon"),
        extra("Bexa Thorne", "bexa", "Menu sound ideas", "nope"),
        extra("Cirro Vale", "cirro", "Translation help", "later"),
        extra("Dunn Harlow", "dunn", "Guest chart", "soon"),
        extra("Elsk Maren", "elsk", "Fan art for the title", "nope"),
        extra("Fenna Roe", "fenna", "Bug reports", "later"),
        extra("Gorrin Ask", "gorrin", "Cover art sketches", "soon"),
        extra("Hesk Dalby", "hesk", "Font hinting", "nope"),
        extra("Ivra Colm", "ivra", "Moral support", "later"),
        extra("Jost Weller", "jost", "Build scripts", "soon"),
        extra("Kalla Sund", "kalla", "Stage lighting notes", "nope"),
        extra("Lumo Pike", "lumo", "Extra voice takes", "later"),
        extra("Merrit Oaks", "merrit", "Accessibility review", "soon"),
        extra("Nessa Quill", "nessa", "Colour palettes", "nope"),
        extra("Orvo Lind", "orvo", "Performance testing", "later"),
        extra("Pim Astor", "pim", "Trailer editing", "soon"),
        extra("Quell Ravine", "quell", "Community events", "nope"),
        extra("Rasko Dew", "rasko", "Everything else", "later"),
    };
    return rows;
}

} // namespace states
