/*
 * Runs the whole generator into temporary folders and inspects what it wrote. One test compares
 * two runs byte for byte, the other checks which kinds of file reach an output folder that is not
 * the source tree. The source root stays the repository in both, so the results depend on the data
 * files there.
 */
#include "ContentTestSupport.hpp"

#include "Generator.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace contenttest;
namespace fs = std::filesystem;

namespace {
// Owns a scratch folder for the length of a test. The process id in its name keeps test processes
// running side by side apart; within one process the names passed in must differ.
struct TempDir {
    fs::path path;
    explicit TempDir(const std::string& name)
        : path(fs::temp_directory_path() / ("zelq-contentgen-" + name + "-" + std::to_string(::getpid()))) {
        // A crashed run may have left a folder with the same name, and its old files would be
        // counted as fresh output.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, which matters in a destructor.
        fs::remove_all(path, ec);
    }
};
} // namespace

TEST(Generator, WritesTheSameBytesOnEveryRunWhateverTheThreadCount) {
    TempDir a("a"), b("b");
    auto ra = contentgen::Generator::run({repo(), a.path, 0, true});
    auto rb = contentgen::Generator::run({repo(), b.path, 1, true});
    ASSERT_TRUE(ra.ok) << (ra.errors.empty() ? "" : ra.errors.front());
    ASSERT_TRUE(rb.ok);
    EXPECT_EQ(ra.written, rb.written);

    auto filesA = filesUnder(a.path, "assets"), filesB = filesUnder(b.path, "assets");
    // Equal lists are required first, because the loop below walks the names of the first run
    // alone.
    ASSERT_EQ(filesA, filesB);
    ASSERT_GT(filesA.size(), 20u);
    // The manifests lie beside the assets folder, so the listing above does not contain them.
    for (const char* m : {"manifest/default.json", "manifest/songs.json", "manifest/week_assets.json"})
        filesA.push_back(m);
    for (const auto& rel : filesA) {
        std::string x = readText(a.path / rel), y = readText(b.path / rel);
        EXPECT_FALSE(x.empty()) << rel;
        // Compared with == inside EXPECT_TRUE so that a mismatch does not print whole binary
        // files.
        EXPECT_TRUE(x == y) << rel << " differs between runs";
    }
}

TEST(Generator, ReadsHandWrittenDataFromTheSourceTreeOnly) {
    // An output folder elsewhere gets media and manifests, never copies of the data files,
    // and its manifests still list the data files of the source tree.
    TempDir out("out");
    auto r = contentgen::Generator::run({repo(), out.path, 0, true});
    ASSERT_TRUE(r.ok);
    for (const auto& rel : filesUnder(out.path, "assets")) {
        auto ext = fs::path(rel).extension().string();
        bool media = ext == ".png" || ext == ".xml" || ext == ".ogg" || rel.rfind("assets/fonts/", 0) == 0;
        EXPECT_TRUE(media) << rel;
    }
    std::string manifest = readText(out.path / "manifest/default.json");
    EXPECT_NE(manifest.find("\"assets/shared/weeks/week1.json\""), std::string::npos);
}
