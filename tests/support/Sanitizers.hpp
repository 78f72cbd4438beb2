#pragma once

#include <cstddef>

namespace test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool addressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool addressSanitized = true;
#else
inline constexpr bool addressSanitized = false;
#endif
#else
inline constexpr bool addressSanitized = false;
#endif

// AddressSanitizer keeps freed memory in quarantine (256 MiB by default) and adds an eighth of what
// is used as shadow: a memory budget checked against the process's resident size allows for that in
// a sanitized build, and nothing in a plain one.
inline constexpr std::size_t sanitizerMemorySlack = addressSanitized ? std::size_t(512) << 20 : 0;

} // namespace test
