// VELKOR_PRINTF_FORMAT: lets the compiler check a printf-style pattern against its arguments
// (nothing where the compiler has no such check).
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define VELKOR_PRINTF_FORMAT(pattern, first) __attribute__((format(printf, pattern, first)))
#else
#define VELKOR_PRINTF_FORMAT(pattern, first)
#endif
