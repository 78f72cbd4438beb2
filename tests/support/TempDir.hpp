#pragma once

#include <string>
#include <string_view>

namespace test {

// A new empty folder, removed with everything in it when this goes out of scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // The full path of a file or folder inside.
    std::string file(std::string_view relative) const;
    // Writes a file (making its folders); returns its full path.
    std::string write(std::string_view relative, std::string_view content) const;

private:
    std::string path_;
};

} // namespace test
