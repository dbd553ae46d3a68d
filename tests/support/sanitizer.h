// Whether the test is built with AddressSanitizer (GCC or clang): its
// allocator takes every malloc itself and maps its own regions up front, so
// tests that count or cap allocations say so and skip.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SPHAERA_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(SPHAERA_ADDRESS_SANITIZER)
#define SPHAERA_ADDRESS_SANITIZER 1
#endif
