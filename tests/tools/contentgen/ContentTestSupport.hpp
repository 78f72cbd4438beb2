#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Readers the content tests check the generated files with. They use the plain libraries
// (libvorbisfile, stb_image) rather than the game's own loaders, so a fault in either shows.
namespace contenttest {

std::filesystem::path repo();

struct Decoded {
    int channels = 0;
    long rate = 0;
    std::vector<float> mono; // channels averaged
    double seconds() const { return rate ? static_cast<double>(mono.size()) / rate : 0; }
};
std::optional<Decoded> decodeOgg(const std::filesystem::path& file);

struct Image {
    int width = 0, height = 0;
};
std::optional<Image> readPngSize(const std::filesystem::path& file);

// Relative paths ("assets/...") of every regular file below `dir` with one of the extensions
// (all files when empty); hidden files and folders are skipped.
std::vector<std::string> filesUnder(const std::filesystem::path& root, const std::string& dir,
                                    const std::vector<std::string>& extensions = {});

// Times (ms) where the signal's energy jumps: the short window after a point holds much more
// energy than the window before it. Each onset is placed at the steepest point of its rise.
std::vector<double> onsetsMs(const Decoded& audio);
// Distance (ms) from `ms` to the nearest onset of the list (sorted), or a large number.
double nearestOnset(const std::vector<double>& onsets, double ms);

std::string readText(const std::filesystem::path& file);

// Frame names of a generated atlas (`images/<key>.xml`), counted by the prefix they were made
// under (the name without its 4-digit index); the names themselves in `names` when given.
std::map<std::string, int> framesByPrefix(const std::string& key, std::vector<std::string>* names = nullptr);
// Each prefix has at least `minFrames` frames, and every frame its prefix would take is its own.
void expectPrefixesStandAlone(const std::string& key, const std::vector<std::string>& prefixes,
                              int minFrames);

} // namespace contenttest
