#include "ContentTestSupport.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <vorbis/vorbisfile.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace contenttest {

namespace fs = std::filesystem;

fs::path repo() {
    return fs::path(ZELQ_SOURCE_DIR);
}

std::optional<Decoded> decodeOgg(const fs::path& file) {
    OggVorbis_File vf;
    if (ov_fopen(file.c_str(), &vf) != 0) return std::nullopt;
    vorbis_info* vi = ov_info(&vf, -1);
    Decoded d;
    d.channels = vi->channels;
    d.rate = vi->rate;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n < 0) {
            ov_clear(&vf);
            return std::nullopt;
        }
        if (n == 0) break;
        for (long i = 0; i < n; ++i) {
            float s = 0;
            for (int c = 0; c < d.channels; ++c)
                s += pcm[c][i];
            d.mono.push_back(s / static_cast<float>(d.channels));
        }
    }
    ov_clear(&vf);
    return d;
}

std::optional<Image> readPngSize(const fs::path& file) {
    int w = 0, h = 0, ch = 0;
    unsigned char* p = stbi_load(file.c_str(), &w, &h, &ch, 4);
    if (!p) return std::nullopt;
    stbi_image_free(p);
    return Image{w, h};
}

std::vector<std::string> filesUnder(const fs::path& root, const std::string& dir,
                                    const std::vector<std::string>& ext) {
    std::set<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(root / dir, ec)) return {};
    for (auto it = fs::recursive_directory_iterator(root / dir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!name.empty() && name[0] == '.') {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file()) continue;
        std::string e = it->path().extension().string();
        if (!ext.empty() && std::find(ext.begin(), ext.end(), e) == ext.end()) continue;
        out.insert(fs::relative(it->path(), root).generic_string());
    }
    return {out.begin(), out.end()};
}

std::vector<double> onsetsMs(const Decoded& audio) {
    const auto& x = audio.mono;
    const double rate = static_cast<double>(audio.rate);
    std::vector<double> prefix(x.size() + 1, 0.0);
    for (std::size_t i = 0; i < x.size(); ++i)
        prefix[i + 1] = prefix[i] + static_cast<double>(x[i]) * x[i];
    auto meanEnergy = [&](long a, long b) {
        a = std::clamp<long>(a, 0, static_cast<long>(x.size()));
        b = std::clamp<long>(b, 0, static_cast<long>(x.size()));
        return b > a ? (prefix[b] - prefix[a]) / static_cast<double>(b - a) : 0.0;
    };
    const long after = static_cast<long>(rate * 0.004);  // 4 ms
    const long before = static_cast<long>(rate * 0.020); // 20 ms
    const long hop = std::max(1L, static_cast<long>(rate * 0.00025));
    const double floor = 1e-7, minEnergy = 1e-4, rise = 6.0;
    auto ratio = [&](long t) { return meanEnergy(t, t + after) / (meanEnergy(t - before, t) + floor); };

    std::vector<double> out;
    const long n = static_cast<long>(x.size());
    for (long t = 0; t < n; t += hop) {
        if (meanEnergy(t, t + after) < minEnergy || ratio(t) < rise) continue;
        // Codec pre-echo smears a little energy ahead of an attack, so the onset is placed
        // where the 1 ms energy first reaches a quarter (half the amplitude) of the peak that
        // follows within 15 ms.
        const long w = std::max(1L, static_cast<long>(rate * 0.001));
        double peak = 0;
        for (long u = t; u < std::min(n, t + static_cast<long>(rate * 0.015)); u += hop)
            peak = std::max(peak, meanEnergy(u, u + w));
        long best = t;
        for (long u = std::max(0L, t - static_cast<long>(rate * 0.005)); u < n; u += hop)
            if (meanEnergy(u, u + w) >= 0.25 * peak) {
                best = u;
                break;
            }
        out.push_back(static_cast<double>(best) * 1000.0 / rate);
        t = best + static_cast<long>(rate * 0.025); // one onset per 25 ms at most
    }
    return out;
}

double nearestOnset(const std::vector<double>& onsets, double ms) {
    auto it = std::lower_bound(onsets.begin(), onsets.end(), ms);
    double best = 1e9;
    if (it != onsets.end()) best = std::min(best, std::abs(*it - ms));
    if (it != onsets.begin()) best = std::min(best, std::abs(*(it - 1) - ms));
    return best;
}

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::map<std::string, int> framesByPrefix(const std::string& key, std::vector<std::string>* names) {
    std::map<std::string, int> out;
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file((repo() / ("assets/shared/images/" + key + ".xml")).c_str())) << key;
    for (pugi::xml_node st : doc.child("TextureAtlas").children("SubTexture")) {
        std::string name = st.attribute("name").as_string();
        if (names) names->push_back(name);
        ++out[name.substr(0, name.size() - 4)];
    }
    return out;
}

void expectPrefixesStandAlone(const std::string& key, const std::vector<std::string>& prefixes,
                              int minFrames) {
    std::vector<std::string> names;
    std::map<std::string, int> byPrefix = framesByPrefix(key, &names);
    for (const std::string& prefix : prefixes) {
        SCOPED_TRACE(key + ": " + prefix);
        EXPECT_GE(byPrefix[prefix], minFrames);
        for (const std::string& name : names)
            if (name.rfind(prefix, 0) == 0) {
                EXPECT_EQ(name.substr(0, name.size() - 4), prefix) << name;
            }
    }
}

} // namespace contenttest
