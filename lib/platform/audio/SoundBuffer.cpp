/*
 * Decodes Ogg Vorbis into interleaved 16-bit samples. loadOgg reads the whole file into memory and
 * passes it to fromOggMemory, which lets vorbisfile read the bytes through the callbacks below and
 * collects the decoded blocks. The result goes through fromPcm, which settles the format and the
 * whole-frame rule. Failures give a null pointer and a reason in `error`, to which loadOgg adds
 * the path.
 */
#include "platform/audio/SoundBuffer.hpp"

#include "core/FileSystem.hpp"
#include "core/ScriptSandbox.hpp"

#include <vorbis/vorbisfile.h>

#include <cstring>
#include <optional>
#include <vector>

namespace platform {

namespace {

// A read cursor over bytes it does not own. `pos` stays within 0..size, which keeps the
// subtraction in readCb from wrapping round.
struct MemoryFile {
    const unsigned char* data;
    std::size_t size;
    std::size_t pos;
};

// Follows fread: with 10 bytes left, a request for 4096 items of 1 byte copies 10 and returns 10.
// At the end it returns 0, which vorbisfile takes as end of file.
std::size_t readCb(void* dst, std::size_t size, std::size_t count, void* src) {
    auto* f = static_cast<MemoryFile*>(src);
    std::size_t want = size * count;
    std::size_t left = f->size - f->pos;
    std::size_t n = want < left ? want : left;
    std::memcpy(dst, f->data + f->pos, n);
    f->pos += n;
    return size ? n / size : 0;
}

// Follows fseek: a target outside 0..size returns -1 and leaves the cursor where it was. Landing
// exactly on `size` is allowed, since vorbisfile seeks to the end to find the stream's length.
int seekCb(void* src, ogg_int64_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(src);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(f->pos) : ogg_int64_t(f->size);
    ogg_int64_t to = base + offset;
    if (to < 0 || to > ogg_int64_t(f->size)) return -1;
    f->pos = std::size_t(to);
    return 0;
}

long tellCb(void* src) { return long(static_cast<MemoryFile*>(src)->pos); }

std::string vorbisError(int code) {
    switch (code) {
    case OV_ENOTVORBIS: return "not an Ogg Vorbis file";
    case OV_EBADHEADER: return "damaged Vorbis header";
    case OV_EVERSION: return "unsupported Vorbis version";
    case OV_EREAD: return "read error";
    case OV_EFAULT: return "decoder fault";
    case OV_EBADLINK: return "damaged Ogg stream";
    case OV_EINVAL: return "invalid Ogg data";
    default: return "undecodable Ogg data (error " + std::to_string(code) + ")";
    }
}

} // namespace

std::shared_ptr<SoundBuffer> SoundBuffer::fromPcm(int sampleRate, int channels, std::vector<std::int16_t> samples) {
    std::shared_ptr<SoundBuffer> b(new SoundBuffer());
    // A rate or channel count of zero or less is replaced, so the modulo below never divides by
    // zero.
    b->sampleRate_ = sampleRate > 0 ? sampleRate : 44100;
    b->channels_ = channels > 0 ? channels : 1;
    b->samples_ = std::move(samples);
    // Cuts an incomplete last frame: 7 stereo samples become 6.
    b->samples_.resize(b->samples_.size() - b->samples_.size() % b->channels_);
    return b;
}

std::shared_ptr<SoundBuffer> SoundBuffer::fromOggMemory(const void* data, std::size_t size, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<SoundBuffer> {
        if (error) *error = why;
        return nullptr;
    };
    if (!data || size == 0) return fail("empty sound data");
    MemoryFile file{static_cast<const unsigned char*>(data), size, 0};
    // There is no close callback, because the cursor lives on this stack frame and the bytes
    // belong to the caller.
    ov_callbacks cb{readCb, seekCb, nullptr, tellCb};
    OggVorbis_File vf;
    int rc = ov_open_callbacks(&file, &vf, nullptr, 0, cb);
    // When opening fails, vorbisfile has already cleaned up `vf`, so ov_clear is not needed here.
    if (rc < 0) return fail(vorbisError(rc));

    vorbis_info* info = ov_info(&vf, -1);
    if (!info || info->channels <= 0 || info->rate <= 0) {
        ov_clear(&vf);
        return fail("Ogg Vorbis stream without audio");
    }
    // Copied out because `info` belongs to `vf`; each decoded block is compared with this format.
    const int channels = info->channels;
    const long rate = info->rate;
    std::vector<std::int16_t> samples;
    // The length comes from the last page's header, which a damaged file may set to anything:
    // reserve no more than a long song needs, and let a longer one grow as it decodes.
    constexpr ogg_int64_t maxReserve = ogg_int64_t(1) << 25;
    ogg_int64_t total = ov_pcm_total(&vf, -1);
    // The limit counts samples over all channels: 33554432 allows 16777216 stereo frames, about
    // 380 s at 44.1 kHz. Dividing the limit avoids multiplying an untested total.
    if (total > 0 && total <= maxReserve / channels) samples.reserve(std::size_t(total) * channels);

    char buf[16384];
    int section = 0;
    bool damaged = false;
    for (;;) {
        // Asks for little-endian, 2-byte, signed samples; the return value counts bytes.
        long n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section);
        if (n == 0) break;
        if (n == OV_HOLE) continue; // a gap in the data: skip it
        // Other errors end the decoding but keep the samples gathered so far; `damaged` only picks
        // the message when there are none.
        if (n < 0) {
            damaged = true;
            break;
        }
        vorbis_info* cur = ov_info(&vf, section);
        if (cur && (cur->channels != channels || cur->rate != rate)) break; // chained stream of another shape
        // 4096 bytes are 2048 samples, or 1024 stereo frames.
        std::size_t count = std::size_t(n) / 2;
        std::size_t at = samples.size();
        samples.resize(at + count);
        std::memcpy(&samples[at], buf, count * 2);
    }
    ov_clear(&vf);
    if (samples.empty()) return fail(damaged ? "damaged Ogg Vorbis data" : "Ogg Vorbis file without samples");
    return fromPcm(int(rate), channels, std::move(samples));
}

std::shared_ptr<SoundBuffer> SoundBuffer::loadOgg(const std::string& path, std::string* error) {
    // Opened through the disk layer, which judges what the file really is before reading it.
    const core::FileSystem::Handle file = core::FileSystem::open(path);
    if (!file) {
        if (error)
            *error = file.status() == core::FileSystem::Handle::Status::Refused
                         ? core::ScriptSandbox::deniedMessage(path)
                         : path + ": cannot open the file";
        return nullptr;
    }
    const std::optional<std::vector<std::uint8_t>> bytes = core::FileSystem::readBytes(file);
    if (!bytes) {
        if (error) *error = path + ": cannot read the file";
        return nullptr;
    }
    std::string why;
    auto b = fromOggMemory(bytes->data(), bytes->size(), &why);
    if (!b && error) *error = path + ": " + why;
    return b;
}

} // namespace platform
