// The batcher, headless: the null renderer forms draw calls exactly as the GL one does.
#include <gtest/gtest.h>

#include "platform/graphics/Image.hpp"
#include "platform/graphics/null/NullRenderer.hpp"

using namespace platform;

namespace {

// Quads hold plain texture pointers, so the fixture owns both textures for as long as a pending
// batch or a recorded draw may refer to them.
struct NullRendererTest : ::testing::Test {
    NullRenderer r;
    std::shared_ptr<Texture> atlas = Texture::solid(64, 64, 0xFFFFFFFF);
    std::shared_ptr<Texture> other = Texture::solid(8, 8, 0xFF000000);
    void SetUp() override { r.beginFrame(1280, 720); }
    // Each quad starts with the same place and state, so a split batch can only come from what a
    // test changes or calls.
    Quad quad(const Texture* t) { return Quad::rect(t, 0, 0, 10, 10); }
};

} // namespace

TEST_F(NullRendererTest, ARunOfQuadsSharingStateIsOneDrawCall) {
    for (int i = 0; i < 100; ++i)
        r.submit(quad(atlas.get()));
    r.flush();
    EXPECT_EQ(r.drawCalls(), 1);
    EXPECT_EQ(r.quadsDrawn(), 100);
    // draws() keeps one entry per draw call, with its quad count and the state its quads shared.
    ASSERT_EQ(r.draws().size(), 1u);
    EXPECT_EQ(r.draws()[0].quads, 100);
    EXPECT_EQ(r.draws()[0].state.texture, atlas.get());
}

// Each case submits plain, changed, changed, plain. Three calls show both halves of the rule: a
// change starts a call, and equal neighbours still share one. Ignoring the change would give 1,
// and never merging would give 4.
TEST_F(NullRendererTest, EachChangeOfSharedStateStartsADrawCall) {
    auto shader = ShaderProgram::create();
    struct Case {
        const char* what;
        std::function<void(Quad&)> change;
    } cases[] = {
        {"texture", [&](Quad& q) { q.texture = other.get(); }},
        {"blend", [](Quad& q) { q.blend = BlendMode::ADD; }},
        {"smoothing", [](Quad& q) { q.smoothing = true; }},
        {"shader", [&](Quad& q) { q.shader = shader.get(); }},
        {"clip",
         [](Quad& q) {
             q.clip = true, q.clipRect = {0, 0, 5, 5};
         }},
    };
    for (auto& c : cases) {
        // The counters are zeroed for each case, so 3 is the count of that case alone.
        r.resetStats();
        Quad changed = quad(atlas.get());
        c.change(changed);
        r.submit(quad(atlas.get()));
        r.submit(changed);
        r.submit(changed);
        r.submit(quad(atlas.get()));
        r.flush();
        EXPECT_EQ(r.drawCalls(), 3) << c.what;
    }
}

TEST_F(NullRendererTest, ShadersOfOneSourceWithPerQuadValuesShareABatch) {
    const std::string source =
        "#pragma header\nuniform vec3 tint;\nuniform float mult;\n"
        "void main() { gl_FragColor = flixel_texture2D(bitmap, openfl_TextureCoordv) * mult; }\n";
    // The third argument names the uniforms whose values are carried per quad instead of being set
    // once per draw.
    auto a = ShaderProgram::create(source, "", {"tint", "mult"});
    auto b = ShaderProgram::create(source, "", {"tint", "mult"});
    auto plain = ShaderProgram::create(source); // uniforms set per draw: its own batch
    auto partly = ShaderProgram::create(source, "", {"tint"});
    a->setFloatArray("tint", {1, 0, 0});
    b->setFloatArray("tint", {0, 0, 1});
    b->setFloat("mult", 0.25f);
    EXPECT_EQ(a->drawProgram(), b->drawProgram());
    // Its mult is still an ordinary uniform, which one shared draw could not vary, so this shader
    // draws with its own program.
    EXPECT_EQ(partly->drawProgram(), partly.get());
    // Going back to the first shader after the second shows that alternating between them does not
    // split the batch.
    for (auto* program : {a.get(), b.get(), a.get()}) {
        Quad q = quad(atlas.get());
        q.shader = program;
        r.submit(q);
    }
    // The values are the shader's at submit, per vertex.
    const auto values = r.pendingShaderValues();
    // Every vertex owns n slots, so a value is found at vertex * n + slot. Here tint fills slots 0
    // to 2 and mult slot 3.
    constexpr std::size_t n = platform::kMaxQuadShaderValues;
    ASSERT_EQ(r.pendingVertices().size(), 12u);
    ASSERT_EQ(values.size(), 12u * n);
    // Vertex 0 belongs to the first quad, with red tint. Vertices 4 and 7 are the first and last
    // of the second quad, with its blue tint in slot 2 and its mult of 0.25 in slot 3.
    EXPECT_EQ(values[0 * n + 0], 1.0f);
    EXPECT_EQ(values[4 * n + 2], 1.0f);
    EXPECT_EQ(values[7 * n + 3], 0.25f);
    Quad q = quad(atlas.get());
    q.shader = plain.get();
    r.submit(q);
    r.flush();
    // The three quads with per-quad values make one call, and the plain shader's quad makes the
    // other.
    EXPECT_EQ(r.drawCalls(), 2);

    // A per-quad uniform arrives from the vertex stage in the GL sources.
    EXPECT_NE(a->expandedFragment().find("varying vec3 tint;"), std::string::npos);
    EXPECT_NE(a->expandedVertex().find("tint = openfl_Quad_tint;"), std::string::npos);
    EXPECT_EQ(plain->expandedFragment().find("varying vec3 tint;"), std::string::npos);
}

TEST_F(NullRendererTest, ColourAndAlphaDoNotBreakTheBatch) {
    for (int i = 0; i < 10; ++i) {
        Quad q = quad(atlas.get());
        q.alpha = i / 10.0f;
        q.colorMultiplier[0] = 0.5f;
        q.colorOffset[1] = i / 255.0f;
        r.submit(q);
    }
    // The arrays are read before flush(), while the batch is still pending. Ten quads give 40
    // vertices, and index 39 is the last vertex of quad 9, hence alpha 0.9 and offset 9 / 255.
    ASSERT_EQ(r.pendingVertices().size(), 40u);
    EXPECT_FLOAT_EQ(r.pendingVertices()[39].alpha, 0.9f);
    ASSERT_EQ(r.pendingColors().size(), 40u);
    EXPECT_FLOAT_EQ(r.pendingColors()[39].offset[1], 9 / 255.0f);
    r.flush();
    EXPECT_EQ(r.drawCalls(), 1);
}

TEST_F(NullRendererTest, PlainQuadsWriteNoColoursUntilATintedOneJoinsTheirBatch) {
    for (int i = 0; i < 3; ++i)
        r.submit(quad(atlas.get()));
    // Quads with multipliers of 1 and offsets of 0 add no colour entries, so an untinted batch
    // carries no colour data.
    EXPECT_TRUE(r.pendingColors().empty());
    Quad tinted = quad(atlas.get());
    tinted.colorMultiplier[2] = 0.25f;
    tinted.colorOffset[0] = 0.5f;
    r.submit(tinted);
    r.submit(quad(atlas.get()));
    const auto colors = r.pendingColors();
    // Five quads need 20 entries. The tinted one arrives as vertices 12 to 15, so the 12 before it
    // have to be filled in afterwards to keep colour and vertex indices in step.
    ASSERT_EQ(colors.size(), 20u);
    // The plain quads before and after it read as the identity; the tinted one as itself.
    for (std::size_t v : {0u, 11u, 16u, 19u}) {
        EXPECT_EQ(colors[v].mult[2], 1.0f) << v;
        EXPECT_EQ(colors[v].offset[0], 0.0f) << v;
    }
    for (std::size_t v = 12; v < 16; ++v) {
        EXPECT_EQ(colors[v].mult[2], 0.25f) << v;
        EXPECT_EQ(colors[v].offset[0], 0.5f) << v;
    }
    r.flush();
    EXPECT_EQ(r.drawCalls(), 1);
    // A new batch starts plain again.
    r.submit(quad(atlas.get()));
    EXPECT_TRUE(r.pendingColors().empty());
}

// The quads are all alike, so each split comes from the call between them: beginTarget, endTarget,
// setViewport and clear each draw what is pending, and endFrame draws the fifth quad.
TEST_F(NullRendererTest, TargetsViewportsAndClearsFlushTheBatch) {
    auto target = RenderTarget::create(32, 32);
    r.submit(quad(atlas.get()));
    r.beginTarget(*target);
    r.submit(quad(atlas.get()));
    r.endTarget();
    r.submit(quad(atlas.get()));
    r.setViewport(0, 0, 640, 360);
    r.submit(quad(atlas.get()));
    // The pending quad has to be drawn before the clear; drawn later it would show on top of the
    // cleared picture.
    r.clear(0xFF000000);
    r.submit(quad(atlas.get()));
    r.endFrame();
    EXPECT_EQ(r.drawCalls(), 5);
    ASSERT_EQ(r.draws().size(), 5u);
    EXPECT_EQ(r.draws()[1].target, target.get());
    EXPECT_EQ(r.draws()[2].target, nullptr);
}

// One quad more than the limit leaves a full first batch and a second batch of a single quad.
TEST_F(NullRendererTest, ABatchIsSplitAtItsSizeLimit) {
    for (int i = 0; i < Renderer::kMaxQuadsPerBatch + 1; ++i)
        r.submit(quad(atlas.get()));
    r.flush();
    EXPECT_EQ(r.drawCalls(), 2);
}

TEST_F(NullRendererTest, ClearingATargetFillsItsPixelsHeadless) {
    auto target = RenderTarget::create(4, 4);
    r.beginTarget(*target);
    // The colour is ARGB: alpha 128, red 255. Stored premultiplied, red is 255 * 128 / 255 = 128,
    // and getPixel32 divides by alpha again to give 0xFF back.
    r.clear(0x80FF0000);
    r.endTarget();
    auto px = r.readPixels(target.get(), 1, 1, 1, 1);
    ASSERT_EQ(px.size(), 4u);
    EXPECT_EQ(px[0], 128); // premultiplied
    EXPECT_EQ(px[3], 128);
    EXPECT_EQ(target->texture()->getPixel32(0, 0), 0x80FF0000u);
}

TEST(Texture, KeepsPremultipliedPixelsAndGivesStraightColourBack) {
    const std::uint8_t rgba[] = {255, 0, 0, 128, 10, 20, 30, 0};
    auto t = Texture::create(2, 1, rgba);
    EXPECT_EQ(t->pixels()[0], 128);
    EXPECT_EQ(t->pixels()[3], 128);
    // a transparent texel is all zero
    EXPECT_EQ(t->pixels()[4], 0);
    EXPECT_EQ(t->pixels()[5], 0);
    EXPECT_EQ(t->getPixel32(0, 0), 0x80FF0000u);
    // The stored bytes of this texel are all zero, so 10, 20, 30 cannot be worked out from them;
    // the straight colour has to be remembered apart from the pixels.
    EXPECT_EQ(t->getPixel32(1, 0), 0x000A141Eu) << "a see-through texel keeps its colour for reads";
    // A read outside the 2x1 texture gives 0.
    EXPECT_EQ(t->getPixel32(5, 5), 0u);
    t->setPixel32(1, 0, 0xFF00FF00);
    EXPECT_EQ(t->getPixel32(1, 0), 0xFF00FF00u);
    EXPECT_TRUE(t->dirty());
    t->setPixel32(0, 0, 0x00FFFFFF);
    EXPECT_EQ(t->getPixel32(0, 0), 0x00FFFFFFu);
    EXPECT_EQ(t->pixels()[3], 0);
}

TEST(Texture, ColourReadsFollowEveryKindOfWrite) {
    auto t = Texture::solid(2, 2, 0x00FFFFFF);
    EXPECT_EQ(t->getPixel32(1, 1), 0x00FFFFFFu) << "a see-through white fill";
    const std::uint8_t half[] = {0, 0, 255, 128};
    // Only texel (0, 0) is written, and the others keep their remembered see-through white.
    t->update(0, 0, 1, 1, half);
    EXPECT_EQ(t->getPixel32(0, 0), 0x800000FFu);
    EXPECT_EQ(t->getPixel32(1, 0), 0x00FFFFFFu);
    // Premultiplied pixels written directly stand for themselves.
    t->mutablePixels()[4 * 3 + 3] = 255;
    // The byte written above is the alpha of texel 3, at (1, 1). Its colour bytes were
    // premultiplied to zero, so it now reads as opaque black.
    t->markDirty();
    EXPECT_EQ(t->getPixel32(1, 1), 0xFF000000u);
    // After a direct write the pixels alone count: the remembered white is dropped for the whole
    // texture, also for this texel that was not touched.
    EXPECT_EQ(t->getPixel32(1, 0), 0u);
    t->fill(0xFF112233);
    EXPECT_EQ(t->getPixel32(1, 0), 0xFF112233u);
}

TEST(Texture, UpdateIsClippedToTheTexture) {
    auto t = Texture::solid(4, 4, 0);
    std::vector<std::uint8_t> red(4 * 4 * 4);
    for (std::size_t i = 0; i < red.size(); i += 4)
        red[i] = 255, red[i + 3] = 255;
    // Only the top left 2x2 of this 4x4 block fits at (2, 2); the rest must be cut off, not
    // written past the end or wrapped.
    t->update(2, 2, 4, 4, red.data());
    EXPECT_EQ(t->getPixel32(1, 1), 0u);
    EXPECT_EQ(t->getPixel32(3, 3), 0xFFFF0000u);
}

TEST(Texture, HeadlessKeepsItsMemoryCopyWhenAskedToReleaseIt) {
    NullRenderer r;
    auto t = Texture::solid(3, 2, 0xFF0000FF);
    // The null renderer has no GPU copy to draw from, so the memory copy is the only picture and
    // the request is refused.
    EXPECT_FALSE(r.releaseMemoryCopy(*t));
    EXPECT_FALSE(t->memoryReleased());
    EXPECT_EQ(t->pixels().size(), 3u * 2 * 4);
    EXPECT_EQ(t->getPixel32(2, 1), 0xFF0000FFu);
}

TEST(Texture, WithoutItsMemoryCopyItKeepsItsSizeReadsTransparentAndIgnoresWrites) {
    auto t = Texture::solid(3, 2, 0xFF0000FF);
    // With the flag cleared first, a dirty texture further down could only come from the writes
    // made after the release.
    t->clearDirty();
    t->discardMemoryCopy();
    EXPECT_TRUE(t->memoryReleased());
    EXPECT_TRUE(t->pixels().empty());
    // Emptying a vector keeps its storage; zero capacity shows that the memory itself was given
    // back.
    EXPECT_EQ(t->pixels().capacity(), 0u);
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 2);
    EXPECT_EQ(t->getPixel32(0, 0), 0u);
    t->setPixel32(0, 0, 0xFFFFFFFF);
    t->fill(0xFFFFFFFF);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    t->update(0, 0, 1, 1, white);
    t->markDirty();
    // Nothing newer than the GPU's copy: an upload now would blank it.
    EXPECT_FALSE(t->dirty());
    EXPECT_TRUE(t->pixels().empty());

    // A writer that refills the whole picture, and replace(), give it a memory copy again.
    t->mutablePixels().assign(3 * 2 * 4, 255);
    // This time markDirty() takes effect, because the buffer again holds all 3 * 2 * 4 = 24 bytes.
    t->markDirty();
    EXPECT_FALSE(t->memoryReleased());
    EXPECT_TRUE(t->dirty());
    EXPECT_EQ(t->getPixel32(2, 1), 0xFFFFFFFFu);
    t->discardMemoryCopy();
    t->replace(1, 1, white);
    EXPECT_FALSE(t->memoryReleased());
    EXPECT_EQ(t->getPixel32(0, 0), 0xFFFFFFFFu);
}

TEST(Image, MissingOrBrokenPngGivesAnEmptyImageAndAReason) {
    std::string error;
    EXPECT_TRUE(Image::load("/nonexistent/x.png", &error).empty());
    EXPECT_FALSE(error.empty());
    const char junk[] = "not a png at all";
    // Cleared so that the second check cannot pass on the first failure's message.
    error.clear();
    EXPECT_TRUE(Image::decode(junk, sizeof junk, &error).empty());
    EXPECT_FALSE(error.empty());
}

TEST(Image, SavedPngLoadsBack) {
    std::string path = ::testing::TempDir() + "/plat_image.png";
    // The second pixel has colour but no alpha. It must come back as 4, 5, 6, 0, which would be
    // lost if the image were premultiplied on the way.
    const std::uint8_t rgba[] = {1, 2, 3, 255, 4, 5, 6, 0};
    ASSERT_TRUE(Image::savePng(path, 2, 1, rgba));
    Image img = Image::load(path);
    ASSERT_EQ(img.width, 2);
    EXPECT_EQ(img.rgba, std::vector<std::uint8_t>(rgba, rgba + 8));
}

TEST(BlendMode, NamesMapToOpenFlNumbering) {
    EXPECT_EQ(int(BlendMode::ADD), 0);
    EXPECT_EQ(int(BlendMode::NORMAL), 10);
    EXPECT_EQ(int(BlendMode::SUBTRACT), 14);
    // Names are matched without regard to the capital letter, while blendModeName gives the
    // lower-case form.
    EXPECT_EQ(blendModeFromName("Multiply"), BlendMode::MULTIPLY);
    EXPECT_EQ(blendModeFromName("add"), BlendMode::ADD);
    EXPECT_FALSE(blendModeFromName("sparkle").has_value());
    EXPECT_EQ(blendModeName(BlendMode::SCREEN), "screen");
}
