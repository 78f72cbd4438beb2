/*
 * Writes each finished asset below the output root and keeps a shared list of files written and
 * problems met. Every output method reports its outcome both as its return value and in those
 * lists, so a job can go on after a failure and the caller can still collect all messages at the
 * end. The mutex guards only the lists; encoding and disk work run outside it, so jobs do not wait
 * for each other's output.
 */
#include "Context.hpp"

#include "FileOut.hpp"

#include "platform/audio/OggWriter.hpp"

namespace contentgen {

bool Context::record(const std::string& rel, bool ok) {
    std::lock_guard<std::mutex> g(lock);
    if (ok)
        files.push_back(rel);
    else
        problems.push_back("cannot write " + rel);
    return ok;
}

bool Context::png(const std::string& rel, const Canvas& canvas) {
    return record(rel, canvas.savePng(out(rel)));
}

// Encodes in memory first; an empty result counts as failure and leaves any existing file alone.
// Masking the hash keeps the serial from being negative.
bool Context::ogg(const std::string& rel, const AudioBuffer& audio, float quality) {
    platform::OggWriter::Settings settings;
    settings.quality = quality;
    // The serial comes from the path inside the tree, never from where the tree lies.
    settings.serial = static_cast<int>(fnv1a(rel) & 0x7FFFFFFF);
    settings.encoder = "zelq contentgen";
    auto bytes = platform::OggWriter::encode(audio.samples(), audio.channels(), AudioBuffer::kRate, settings);
    return record(rel, !bytes.empty() && FileOut::writeBytes(out(rel), bytes));
}

bool Context::atlas(const std::string& imagesDir, const std::string& key, const AtlasPacker& packer) {
    std::string why;
    // Passes on the packer's own reason, and lists neither file unless both were written.
    if (!packer.write(out(imagesDir), key, &why)) return fail(why);
    record(imagesDir + "/" + key + ".png", true);
    return record(imagesDir + "/" + key + ".xml", true);
}

bool Context::copy(const std::filesystem::path& from, const std::string& rel) {
    if (!FileOut::copyFile(from, out(rel))) return fail("cannot copy " + from.string() + " to " + rel);
    return record(rel, true);
}

bool Context::text(const std::string& rel, const std::string& content) {
    return record(rel, FileOut::writeText(out(rel), content));
}

// Takes the lock itself, so it must not be called with the lock held: std::mutex is not recursive.
bool Context::fail(const std::string& message) {
    std::lock_guard<std::mutex> g(lock);
    problems.push_back(message);
    return false;
}

// Returns a copy, because the list may grow in another job once the lock is released.
std::vector<std::string> Context::written() const {
    std::lock_guard<std::mutex> g(lock);
    return files;
}

std::vector<std::string> Context::errors() const {
    std::lock_guard<std::mutex> g(lock);
    return problems;
}

} // namespace contentgen
