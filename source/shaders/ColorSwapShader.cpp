/*
 * Shifts colours in HSV space, once as a GLSL fragment and once as the same arithmetic on the CPU.
 * shade() mirrors the fragment's main and calls shift() for the colour part. A change to either
 * version has to be made in the other too, or the two results drift apart.
 */
#include "shaders/ColorSwapShader.hpp"

#include "core/Reflect.hpp"

#include <algorithm>
#include <cmath>

namespace shaders {

namespace {

const char* kFragment = R"(#pragma header
uniform vec3 uTime;
uniform bool awesomeOutline;

vec3 rgb2hsv(vec3 c) {
    vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
    vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));
    vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
    float d = q.x - min(q.w, q.y);
    float e = 1.0e-10;
    return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);
}

vec3 hsv2rgb(vec3 c) {
    vec4 K = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);
    vec3 p = abs(fract(c.xxx + K.xyz) * 6.0 - K.www);
    return c.z * mix(K.xxx, clamp(p - K.xxx, 0.0, 1.0), c.y);
}

void main() {
    vec4 color = flixel_texture2D(bitmap, openfl_TextureCoordv);
    vec3 hsv = rgb2hsv(color.rgb);
    hsv.x = hsv.x + uTime.x;
    hsv.y = clamp(hsv.y + uTime.y, 0.0, 1.0);
    hsv.z = hsv.z * (1.0 + uTime.z);
    color = vec4(hsv2rgb(hsv), color.a);

    if (awesomeOutline && color.a <= 0.5) {
        vec2 step3 = vec2(3.0 / openfl_TextureSize.x, 3.0 / openfl_TextureSize.y);
        vec2 uv = openfl_TextureCoordv;
        if (flixel_texture2D(bitmap, vec2(uv.x + step3.x, uv.y)).a != 0.0
            || flixel_texture2D(bitmap, vec2(uv.x - step3.x, uv.y)).a != 0.0
            || flixel_texture2D(bitmap, vec2(uv.x, uv.y + step3.y)).a != 0.0
            || flixel_texture2D(bitmap, vec2(uv.x, uv.y - step3.y)).a != 0.0)
            color = vec4(1.0, 1.0, 1.0, 1.0);
    }
    gl_FragColor = color;
}
)";

// CPU counterparts of the GLSL built-ins. step gives 1 when both values are equal, and fract uses
// floor, so -0.25 becomes 0.75 and negative hues wrap round.
double mix(double a, double b, double t) {
    return a + (b - a) * t;
}
double step(double edge, double x) {
    return x < edge ? 0.0 : 1.0;
}
double fract(double x) {
    return x - std::floor(x);
}

} // namespace

ColorSwapShader::ColorSwapShader() : flixel::system::FlxGraphicsShader(kFragment) {}

const char* ColorSwapShader::fragmentSource() {
    return kFragment;
}

ColorSwapShader::Rgba ColorSwapShader::shift(Rgba c, double hue, double saturation, double brightness) {
    // Branch-free RGB to HSV, written out component by component as the fragment does it.
    const double kx = 0.0, ky = -1.0 / 3.0, kz = 2.0 / 3.0, kw = -1.0;
    // The two steps sort the channels so that qx is the largest. Pure red gives qx = 1, d = 1 and
    // h = 0; a hue shift of 1/3 then yields pure green.
    const double sg = step(c.b, c.g);
    const double px = mix(c.b, c.g, sg), py = mix(c.g, c.b, sg), pz = mix(kw, kx, sg), pw = mix(kz, ky, sg);
    const double sr = step(px, c.r);
    // qy is the same in both cases because the fragment's two vectors carry p.y in their second
    // slot.
    const double qx = mix(px, c.r, sr), qy = mix(py, py, sr), qz = mix(pw, pz, sr), qw = mix(c.r, px, sr);
    const double d = qx - std::min(qw, qy);
    // Keeps the divisions defined for greys, where d is 0, and for black, where qx is 0 too.
    const double e = 1.0e-10;
    double h = std::abs(qz + (qw - qy) / (6.0 * d + e));
    double s = d / (qx + e);
    double v = qx;

    // Hue is left unwrapped, as fract in channel() does that. Saturation is clamped, but value is
    // not, so a positive brightness can push channels above 1.
    h += hue;
    s = std::clamp(s + saturation, 0.0, 1.0);
    v *= 1.0 + brightness;

    auto channel = [&](double k) {
        return v * mix(1.0, std::clamp(std::abs(fract(h + k) * 6.0 - 3.0) - 1.0, 0.0, 1.0), s);
    };
    return {channel(1.0), channel(2.0 / 3.0), channel(1.0 / 3.0), c.a};
}

ColorSwapShader::Rgba ColorSwapShader::shade(const Sampler& texel, int x, int y, double hue,
                                             double saturation, double brightness, bool awesomeOutline) {
    Rgba color = shift(texel(x, y), hue, saturation, brightness);
    // Only texels exactly 3 away along each axis are tested, not diagonals or those between. A
    // neighbour with the faintest alpha is enough to turn this texel opaque white.
    if (awesomeOutline && color.a <= 0.5) {
        if (texel(x + 3, y).a != 0 || texel(x - 3, y).a != 0 || texel(x, y + 3).a != 0 ||
            texel(x, y - 3).a != 0)
            color = {1, 1, 1, 1};
    }
    return color;
}

} // namespace shaders

REFLECT(shaders::ColorSwapShader, "shaders.ColorSwapShader", flixel::system::FlxShader).ctor<>();
