/*
 * Turns interleaved PCM into an Ogg Vorbis stream in memory and can store that stream on disk.
 * writeOgg calls encodeOgg, which rescales 16-bit samples to float and passes them to
 * OggWriter::encode; there libvorbis makes packets and libogg packs them into pages. An encoding
 * failure travels back as an empty vector, with the reason in `error` if the caller passed one.
 */
#include "platform/audio/OggWriter.hpp"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "platform/audio/SoundBuffer.hpp"

namespace platform {

std::vector<std::uint8_t> OggWriter::encode(std::span<const float> samples, int channels, int sampleRate,
                                            const Settings& settings, std::string* error) {
    std::vector<std::uint8_t> out;
    if (channels <= 0) {
        if (error) *error = "no channels to encode";
        return out;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Only `vi` exists at this point, so it is all that the failure path has to clear.
    if (vorbis_encode_init_vbr(&vi, channels, sampleRate, settings.quality) != 0) {
        vorbis_info_clear(&vi);
        if (error) *error = "the Vorbis encoder does not take this rate or channel count";
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    if (!settings.encoder.empty()) vorbis_comment_add_tag(&vc, "ENCODER", settings.encoder.c_str());
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, settings.serial);

    // A page points into memory that the ogg stream reuses, so both parts are copied out at once.
    auto putPage = [&](const ogg_page& og) {
        out.insert(out.end(), og.header, og.header + og.header_len);
        out.insert(out.end(), og.body, og.body + og.body_len);
    };
    ogg_packet header, comm, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comm);
    ogg_stream_packetin(&os, &code);
    // Flushing forces the three header packets out now, so that audio starts on a fresh page, as
    // Vorbis in Ogg requires.
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) putPage(og);

    // The division drops an incomplete last frame: 7 stereo samples give 3 frames.
    const std::int64_t frames = std::int64_t(samples.size()) / channels;
    const std::int64_t chunk = 4096;
    std::int64_t at = 0;
    bool eos = false;
    while (!eos) {
        // 10000 frames go in as 4096, 4096 and 1808; the next pass gets n = 0 and signals the end.
        std::int64_t n = std::min(chunk, frames - at);
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            // libvorbis takes one array per channel: in stereo, frame 5 of the right channel comes
            // from samples[11].
            for (std::int64_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c) buf[c][i] = samples[std::size_t((at + i) * channels + c)];
            vorbis_analysis_wrote(&vd, int(n));
            at += n;
        } else {
            // Zero frames mean end of input: the encoder then releases its remaining blocks and
            // marks the last packet as the end of the stream.
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    putPage(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        // If no end page came out after the input ran out, write what is left and stop; n would
        // stay 0 and the loop would not end.
        if (n <= 0 && !eos) {
            while (ogg_stream_flush(&os, &og)) putPage(og);
            eos = true;
        }
    }
    // Torn down in reverse order of setup; `vi` goes last because the encoder state refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

std::vector<std::uint8_t> encodeOgg(const SoundBuffer& sound, float quality, std::string* error) {
    std::vector<float> samples(sound.samples().size());
    // Dividing by 32768 maps -32768 to exactly -1.0 and 32767 to just under 1.0.
    std::transform(sound.samples().begin(), sound.samples().end(), samples.begin(),
                   [](std::int16_t s) { return s / 32768.0f; });
    OggWriter::Settings settings;
    settings.quality = quality;
    return OggWriter::encode(samples, sound.channels(), sound.sampleRate(), settings, error);
}

bool writeOgg(const std::string& path, const SoundBuffer& sound, float quality, std::string* error) {
    auto bytes = encodeOgg(sound, quality, error);
    if (bytes.empty()) return false;
    // Written beside the target and renamed, so a half-written file never replaces a good one.
    std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f || !f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()))) {
            if (error) *error = tmp + ": cannot write";
            std::remove(tmp.c_str());
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        if (error) *error = path + ": cannot rename into place";
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

} // namespace platform
