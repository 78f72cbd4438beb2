/*
 * Holds the thrown script value behind a pointer that stays empty for null, so copying an error
 * clones the value and reading an absent one yields a shared null.
 */
#include "Error.hpp"

#include "Value.hpp"

namespace core {

namespace {
Error::CaptureHook captureHook = nullptr;
const Value noPayload;
} // namespace

Error::Error(std::string message) : message_(std::move(message)) {
    if (captureHook) stack_ = captureHook();
}

Error::Error(std::string message, const Value& payload) : Error(std::move(message)) {
    if (!payload.isNull()) payload_ = std::make_unique<Value>(payload);
}

Error::~Error() = default;

// Copies take over the stack text instead of running the hook again, so it still shows where the
// error was first made.
Error::Error(const Error& o)
    : std::exception(o), message_(o.message_), stack_(o.stack_),
      payload_(o.payload_ ? std::make_unique<Value>(*o.payload_) : nullptr) {}

Error& Error::operator=(const Error& o) {
    if (this != &o) {
        message_ = o.message_;
        stack_ = o.stack_;
        payload_ = o.payload_ ? std::make_unique<Value>(*o.payload_) : nullptr;
    }
    return *this;
}

const Value& Error::payload() const noexcept { return payload_ ? *payload_ : noPayload; }

void Error::setCaptureHook(CaptureHook hook) noexcept { captureHook = hook; }

} // namespace core
