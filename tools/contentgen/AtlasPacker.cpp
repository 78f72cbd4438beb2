/*
 * Collects named frames, trims them to their visible pixels and packs them into one sheet with a
 * Sparrow XML description. Frames are added first; write then checks the prefixes, packs and saves
 * the pair of files. Frame order is kept from adding to the XML, and the layout depends on nothing
 * but the frames and the padding, so equal input gives an equal sheet.
 */
#include "AtlasPacker.hpp"

#include "FileOut.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>

namespace contentgen {

// Works in a single pass, so the & of an entity it has just written is not escaped again. Bytes of
// UTF-8 letters pass through unchanged.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Names the frames by prefix and index: "idle" with two poses gives idle0000 and idle0001.
void AtlasPacker::addAnimation(const std::string& prefix, const std::vector<Canvas>& list, int frameHeight) {
    prefixes.push_back(prefix);
    for (std::size_t i = 0; i < list.size(); ++i) {
        char index[24];
        std::snprintf(index, sizeof index, "%04zu", i);
        addFrame(prefix + index, list[i], frameHeight);
        // addFrame does not set the prefix, so it is filled in here; without it prefixClashes
        // would report an animation's own frames.
        frames.back().prefix = prefix;
    }
}

// A positive frameHeight replaces the canvas height in the description but does not limit the
// trim. A letter drawn on a 90 px canvas with frameHeight 60 can therefore hang below its frame.
void AtlasPacker::addFrame(const std::string& name, const Canvas& full, int frameHeight) {
    Frame f;
    f.name = name;
    f.fullWidth = full.width();
    f.fullHeight = frameHeight > 0 ? frameHeight : full.height();
    f.trim = full.opaqueBounds();
    if (f.trim.width == 0) f.trim = {0, 0, 1, 1}; // an empty frame still needs a region
    f.image = full.cropped(f.trim);
    frames.push_back(std::move(f));
}

// Finds prefixes that would pick up another animation's frames: "idle" also matches "idle
// loop0000". The break limits the report to one clash per prefix.
std::vector<std::string> AtlasPacker::prefixClashes() const {
    std::vector<std::string> out;
    for (const auto& p : prefixes)
        for (const auto& f : frames)
            if (f.prefix != p && f.name.compare(0, p.size(), p) == 0) {
                out.push_back(p + " also matches " + f.name);
                break;
            }
    return out;
}

AtlasPacker::Packed AtlasPacker::pack(const std::string& imagePath, int padding) const {
    // De-duplicate by pixels so repeated poses cost nothing.
    std::vector<int> regionOf(frames.size(), -1);
    std::vector<int> uniques;
    std::map<std::uint32_t, std::vector<int>> byHash;
    std::vector<std::vector<std::uint8_t>> bytes(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        bytes[i] = frames[i].image.rgba8();
        // The size goes into the hash because a 2x8 and a 4x4 image can hold the same bytes. This
        // reads two ints starting at width, so height must stay right behind it in Rect.
        std::uint32_t h =
            fnv1a(bytes[i].data(), bytes[i].size(), fnv1a(&frames[i].trim.width, sizeof(int) * 2));
        for (int u : byHash[h]) {
            // Hashes can collide, so the pixels decide. Equal width and equal byte count imply
            // equal height.
            if (frames[u].image.width() == frames[i].image.width() && bytes[u] == bytes[i]) {
                regionOf[i] = u;
                break;
            }
        }
        if (regionOf[i] < 0) {
            regionOf[i] = static_cast<int>(i);
            uniques.push_back(static_cast<int>(i));
            byHash[h].push_back(static_cast<int>(i));
        }
    }

    // Shelf packing, tallest first; ties keep insertion order so the layout is stable.
    std::vector<int> order = uniques;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return frames[a].image.height() > frames[b].image.height(); });
    long area = 0;
    int widest = 0;
    for (int u : order) {
        area += static_cast<long>(frames[u].image.width() + padding) * (frames[u].image.height() + padding);
        widest = std::max(widest, frames[u].image.width() + padding);
    }
    // Aims at a roughly square sheet with a tenth to spare, but never narrower than the widest
    // image, so an image at the start of a shelf fits.
    int sheetW = std::max(widest, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(area)) * 1.1)));
    // Rounds up to a multiple of 4: 101 becomes 104, and 100 stays 100.
    sheetW = (sheetW + 3) / 4 * 4;
    std::vector<Canvas::Rect> place(frames.size());
    int x = 0, y = 0, rowH = 0;
    for (int u : order) {
        int fw = frames[u].image.width(), fh = frames[u].image.height();
        // The padding after the last image of a shelf may run past the edge. On a 100 px sheet
        // with padding 2, two 48 px images end at 98 and share a shelf.
        if (x + fw > sheetW) {
            x = 0;
            y += rowH + padding;
            rowH = 0;
        }
        place[u] = {x, y, fw, fh};
        x += fw + padding;
        rowH = std::max(rowH, fh);
    }
    int sheetH = std::max(1, y + rowH);

    Packed out;
    out.sheet = Canvas(sheetW, sheetH);
    for (int u : order)
        out.sheet.blit(frames[u].image, place[u].x, place[u].y);

    out.xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"" +
              xmlEscape(imagePath) + "\">\n";
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        // Duplicates point at the region of the first copy. The same pose shifted by 5 px shares
        // it too, since the offset is kept in frameX and frameY.
        const Canvas::Rect& r = place[regionOf[i]];
        char line[512];
        std::snprintf(line, sizeof line,
                      "\t<SubTexture name=\"%s\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\"",
                      xmlEscape(f.name).c_str(), r.x, r.y, r.width, r.height);
        out.xml += line;
        bool trimmed =
            f.trim.x != 0 || f.trim.y != 0 || f.trim.width != f.fullWidth || f.trim.height != f.fullHeight;
        if (trimmed) {
            std::snprintf(line, sizeof line,
                          " frameX=\"%d\" frameY=\"%d\" frameWidth=\"%d\" frameHeight=\"%d\"", -f.trim.x,
                          -f.trim.y, f.fullWidth, f.fullHeight);
            out.xml += line;
        }
        out.xml += "/>\n";
    }
    out.xml += "</TextureAtlas>\n";
    return out;
}

// Refuses clashing prefixes before touching the disk. The error pointer may be null.
bool AtlasPacker::write(const std::filesystem::path& imagesDir, const std::string& key,
                        std::string* error) const {
    auto clashes = prefixClashes();
    if (!clashes.empty()) {
        if (error) *error = "atlas " + key + ": prefix " + clashes.front();
        return false;
    }
    std::filesystem::path base = imagesDir / key;
    // The XML names its sheet by bare file name, as both files go into the same folder.
    Packed p = pack(base.filename().string() + ".png");
    // If the PNG cannot be saved, the XML is not attempted.
    bool ok = p.sheet.savePng(base.string() + ".png") && FileOut::writeText(base.string() + ".xml", p.xml);
    if (!ok && error) *error = "atlas " + key + ": cannot write";
    return ok;
}

} // namespace contentgen
