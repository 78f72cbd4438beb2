/*
 * Puts solid images, fixture files and one-frame characters into the test's content root, mostly
 * by handing the work to testart.
 */
#include "objects/StageObjectTestSupport.hpp"

#include "objects/TestArt.hpp"

#include <filesystem>

namespace stageobjecttest {

namespace fs = std::filesystem;

// A failed ASSERT returns from this helper only; the calling test records the failure and carries
// on.
void StageObjectTest::png(const std::string& relative, int width, int height, std::uint32_t argb) {
    ASSERT_TRUE(testart::solidPng(content, relative, width, height, argb));
}

void StageObjectTest::copyFixture(const std::string& fixture, const std::string& relative) {
    fs::create_directories(fs::path(content.file(relative)).parent_path());
    fs::copy_file(std::string(ZELQ_FIXTURES_DIR) + "/" + fixture, content.file(relative),
                  fs::copy_options::overwrite_existing);
}

void StageObjectTest::character(const std::string& name, int width, int height, std::uint32_t argb) {
    ASSERT_TRUE(testart::character(content, name, width, height, argb));
}

} // namespace stageobjecttest
