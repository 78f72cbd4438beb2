#pragma once

#include <exception>
#include <memory>
#include <string>

namespace core {

class Value;

// The error scripts see: thrown by reflection, conversions and script code,
// caught by the script hosts, which show its message. A script may throw any
// value; it travels in `payload`.
class Error : public std::exception {
public:
    explicit Error(std::string message);
    Error(std::string message, const Value& payload);
    ~Error() override;
    Error(const Error&);
    Error& operator=(const Error&);

    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& message() const noexcept { return message_; }
    // The thrown script value; null when the error came from the runtime.
    const Value& payload() const noexcept;
    // Filled at construction by the capture hook, if one is installed.
    const std::string& stack() const noexcept { return stack_; }

    // Called when an Error is made; a crash reporter can install one that
    // returns the current stack as text. Main thread only.
    using CaptureHook = std::string (*)();
    static void setCaptureHook(CaptureHook hook) noexcept;

    // Texts the runtime uses; scripts and tests compare against them.
    static constexpr const char* NullObjectReference = "Null Object Reference";
    static constexpr const char* InvalidCast = "Invalid Cast";
    static constexpr const char* ModByZero = "Mod by 0 Error.";

private:
    std::string message_;
    std::string stack_;
    std::unique_ptr<Value> payload_;
};

} // namespace core
