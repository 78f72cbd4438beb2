// The generated media read back with the readers the game itself uses (the platform's Ogg
// decoder, the framework's Sparrow reader), so content that only the plain libraries accept
// shows up here rather than as a silent fallback in the game.
#include "ContentTestSupport.hpp"

#include "flixel/graphics/FlxGraphic.hpp"
#include "flixel/graphics/frames/FlxAtlasFrames.hpp"
#include "flixel/openfl/display/BitmapData.hpp"
#include "flixel/system/frontEnds/BitmapFrontEnd.hpp"
#include "platform/audio/SoundBuffer.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>

using namespace contenttest;
using flixel::graphics::frames::FlxAtlasFrames;

TEST(GameReaders, EveryOggDecodesWithThePlatformDecoderToTheSameSound) {
    auto files = filesUnder(repo(), "assets", {".ogg"});
    ASSERT_GE(files.size(), 12u);
    for (const auto& rel : files) {
        SCOPED_TRACE(rel);
        std::string error;
        auto sound = platform::SoundBuffer::loadOgg((repo() / rel).string(), &error);
        ASSERT_TRUE(sound) << error;
        auto reference = decodeOgg(repo() / rel);
        ASSERT_TRUE(reference);
        EXPECT_EQ(sound->sampleRate(), 44100);
        EXPECT_EQ(sound->channels(), reference->channels);
        ASSERT_EQ(sound->frames(), static_cast<std::int64_t>(reference->mono.size()));
        EXPECT_NEAR(sound->lengthMs(), reference->seconds() * 1000.0, 0.05);

        // Same samples, give or take 16-bit rounding: a decoder that mixes up the channel order
        // or the sample scale would drift far from the reference.
        const auto& pcm = sound->samples();
        const int ch = sound->channels();
        double worst = 0, energy = 0;
        for (std::int64_t f = 0; f < sound->frames(); ++f) {
            double sum = 0;
            for (int c = 0; c < ch; ++c)
                sum += pcm[static_cast<std::size_t>(f * ch + c)];
            double mono = sum / ch / 32768.0;
            worst = std::max(worst, std::abs(mono - reference->mono[static_cast<std::size_t>(f)]));
            energy += mono * mono;
        }
        EXPECT_LT(worst, 2.0 / 32768.0 + 1e-6);
        EXPECT_GT(energy, 0) << "not silent";
    }
}

TEST(GameReaders, MenuAudioHasTheLengthsTheMenusExpect) {
    struct Case {
        const char* file;
        double minMs, maxMs;
    } cases[] = {
        // The menu loop and the pause tracks loop seamlessly, so they hold whole bars of music.
        {"assets/shared/music/jumblyMenu.ogg", 8000, 20000},
        {"assets/shared/music/quellory.ogg", 8000, 20000},
        {"assets/shared/music/sol-varna.ogg", 8000, 20000},
        // The menu sounds answer a key press: short.
        {"assets/shared/sounds/confirmMenu.ogg", 50, 3000},
        {"assets/shared/sounds/scrollMenu.ogg", 20, 1000},
        {"assets/shared/sounds/cancelMenu.ogg", 20, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto sound = platform::SoundBuffer::loadOgg((repo() / c.file).string());
        ASSERT_TRUE(sound);
        EXPECT_GE(sound->lengthMs(), c.minMs);
        EXPECT_LE(sound->lengthMs(), c.maxMs);
    }
}

TEST(GameReaders, EverySparrowAtlasParsesWithTheFrameworkReaderAndEveryFrameShowsSomething) {
    auto descriptions = filesUnder(repo(), "assets", {".xml"});
    ASSERT_FALSE(descriptions.empty());
    for (const auto& rel : descriptions) {
        SCOPED_TRACE(rel);
        flixel::system::frontEnds::BitmapFrontEnd::instance().reset();
        std::filesystem::path xml = repo() / rel;
        std::filesystem::path png = xml;
        png.replace_extension(".png");
        auto atlas = FlxAtlasFrames::fromSparrow(png.string(), xml.string());
        ASSERT_TRUE(atlas);
        ASSERT_TRUE(atlas->parent && atlas->parent->isLoaded());
        const int w = atlas->parent->width(), h = atlas->parent->height();

        // Nothing the file lists may be dropped by the reader.
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(xml.c_str()));
        int listed = 0;
        for (pugi::xml_node st : doc.child("TextureAtlas").children("SubTexture")) {
            ++listed;
            EXPECT_TRUE(atlas->exists(st.attribute("name").as_string())) << st.attribute("name").as_string();
        }
        ASSERT_EQ(atlas->numFrames(), listed);

        for (const auto& frame : atlas->frames) {
            SCOPED_TRACE(frame->name);
            const auto& r = *frame->frame;
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_GT(r.width, 0);
            EXPECT_GT(r.height, 0);
            EXPECT_LE(r.x + r.width, w);
            EXPECT_LE(r.y + r.height, h);
            EXPECT_GE(frame->sourceSize->x, frame->contentWidth());
            EXPECT_GE(frame->sourceSize->y, frame->contentHeight());

            // A frame of nothing but transparent pixels points at the wrong part of the sheet,
            // unless it is a deliberately clear one (the packer keeps a 1x1 region for those).
            if (frame->contentWidth() == 1 && frame->contentHeight() == 1) continue;
            const int fw = static_cast<int>(frame->sourceSize->x), fh = static_cast<int>(frame->sourceSize->y);
            openfl::display::BitmapData pixels(fw, fh, true, 0);
            frame->paint(pixels);
            int visible = 0;
            for (int y = 0; y < fh; ++y)
                for (int x = 0; x < fw; ++x)
                    if ((pixels.getPixel32(x, y) >> 24) > 0) ++visible;
            EXPECT_GT(visible, fw * fh / 20);
        }
    }
    flixel::system::frontEnds::BitmapFrontEnd::instance().reset();
}
