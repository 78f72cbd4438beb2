/*
 * Encodes audio samples to Ogg Vorbis in memory and passes the bytes to FileOut. In encode(),
 * samples enter the Vorbis analysis, finished packets go to the Ogg stream, and the pages it
 * yields are appended to the result. An empty result means that the encoder refused the settings,
 * and write() then returns false without touching the file.
 */
#include "OggWriter.hpp"

#include "FileOut.hpp"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace contentgen {

namespace {
void appendPage(std::vector<std::uint8_t>& out, const ogg_page& page) {
    // A page only points into the stream's own buffers, so it is copied before the next libogg
    // call.
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}
} // namespace

std::vector<std::uint8_t> OggWriter::encode(const AudioBuffer& audio, float quality, std::uint32_t serial) {
    std::vector<std::uint8_t> out;
    const int channels = audio.channels();
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, AudioBuffer::kRate, quality) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "zelq contentgen");

    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The mask keeps the serial non-negative as an int: 0x80000001 becomes 1.
    ogg_stream_init(&os, static_cast<int>(serial & 0x7FFFFFFF));

    ogg_packet header, comm, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comm);
    ogg_stream_packetin(&os, &code);
    ogg_page page;
    // Flushing forces the headers out even though their page is not full, because Vorbis audio
    // must begin on a fresh page.
    while (ogg_stream_flush(&os, &page) != 0)
        appendPage(out, page);

    const auto& samples = audio.samples();
    const std::int64_t frames = audio.frames();
    const std::int64_t chunk = 4096;
    bool eos = false;
    std::int64_t pos = 0;
    while (!eos) {
        // 10000 frames go in as 4096, 4096 and 1808; the next round gets 0 and takes the branch
        // that ends the stream.
        std::int64_t n = std::min(chunk, frames - pos);
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            // Samples are interleaved, but the encoder wants one array per channel: in stereo, the
            // right sample of frame 3 is samples[7].
            for (std::int64_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buf[c][i] = samples[(pos + i) * channels + c];
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        } else {
            // Zero samples marks the end of input. The encoder then flags its last packet, and the
            // page carrying that flag ends the outer loop.
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op) == 1) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    appendPage(out, page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
    }
    // Torn down in the reverse order of set-up, since the block and DSP state refer to the
    // vorbis_info.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

bool OggWriter::write(const std::filesystem::path& path, const AudioBuffer& audio, float quality,
                      const std::string& serialKey) {
    auto bytes = encode(audio, quality, fnv1a(serialKey));
    return !bytes.empty() && FileOut::writeBytes(path, bytes);
}

} // namespace contentgen
