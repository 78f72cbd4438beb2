#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace flxanimate::data {

// A 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // This transform applied after `inner` (inner first, then this).
    Matrix operator*(const Matrix& inner) const;
    double mapX(double x, double y) const { return a * x + c * y + tx; }
    double mapY(double x, double y) const { return b * x + d * y + ty; }
};

// How a symbol instance picks its frame from the frames its parent has spent on its keyframe.
enum class LoopMode { Loop, PlayOnce, SingleFrame };

// One thing drawn on a keyframe: a rectangle of the sheet or an instance of a symbol.
struct Element {
    int sprite = -1; // index into AnimateAtlas::sprites, or -1
    int symbol = -1; // index into AnimateAtlas::symbols, or -1
    Matrix matrix;
    int firstFrame = 0;
    LoopMode loop = LoopMode::Loop;
};

struct Keyframe {
    int start = 0;
    int duration = 1;
    std::vector<Element> elements;
};

// Keyframes in order of their start, none overlapping.
struct Layer {
    std::vector<Keyframe> keyframes;
    // The keyframe showing at `frame`, or null.
    const Keyframe* at(int frame) const;
};

// Layers drawn in list order: the first is at the back.
struct Timeline {
    std::vector<Layer> layers;
    int length = 0; // frames: the end of the last keyframe of any layer
};

// A rectangle of the sheet. A rotated one holds its picture turned a quarter turn clockwise, so
// the picture is h wide and w high.
struct SpriteRect {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
    bool rotated = false;
    int pictureWidth() const { return rotated ? h : w; }
    int pictureHeight() const { return rotated ? w : h; }
};

struct Symbol {
    std::string name;
    Timeline timeline;
};

// An export read from its sprite map and its Animation.json. Every reference is resolved and
// checked when it is read, so drawing never meets a missing part or a symbol inside itself.
struct AnimateAtlas {
    std::string image; // the sheet's file as the sprite map names it
    std::vector<SpriteRect> sprites;
    std::vector<Symbol> symbols;
    Timeline main;
    double frameRate = 24;

    int findSymbol(std::string_view name) const;

    // Throws core::Error on empty or malformed text, a rectangle outside the sheet of
    // sheetWidth x sheetHeight, a reference to an unknown rectangle or symbol, or a symbol that
    // contains itself. Unknown keys are ignored.
    static AnimateAtlas parse(std::string_view spriteJson, std::string_view animationJson, int sheetWidth,
                              int sheetHeight);
};

} // namespace flxanimate::data
