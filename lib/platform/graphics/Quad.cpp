/*
 * Fills in a quad's corner positions and texture coordinates in the same order, so each corner of
 * the rectangle meets the matching corner of the texture.
 */
#include "platform/graphics/Quad.hpp"

namespace platform {

Quad Quad::rect(const Texture* texture, float x, float y, float w, float h) {
    Quad q;
    q.texture = texture;
    q.setRect(x, y, w, h);
    q.setUV(0, 0, 1, 1);
    return q;
}

void Quad::setRect(float x, float y, float w, float h) {
    v[0].x = x, v[0].y = y;
    v[1].x = x + w, v[1].y = y;
    v[2].x = x + w, v[2].y = y + h;
    v[3].x = x, v[3].y = y + h;
}

void Quad::setUV(float u0, float v0, float u1, float v1) {
    v[0].u = u0, v[0].v = v0;
    v[1].u = u1, v[1].v = v0;
    v[2].u = u1, v[2].v = v1;
    v[3].u = u0, v[3].v = v1;
}

bool Quad::hasColorTransform() const {
    // Compared exactly with the identity, 1 for multipliers and 0 for offsets; `alpha` is a
    // separate field and plays no part.
    return colorMultiplier[0] != 1 || colorMultiplier[1] != 1 || colorMultiplier[2] != 1 ||
           colorMultiplier[3] != 1 || colorOffset[0] != 0 || colorOffset[1] != 0 || colorOffset[2] != 0 ||
           colorOffset[3] != 0;
}

} // namespace platform
