// Flushes denormal floats to zero for the lifetime of the guard (render thread):
// decaying filters and reverb tails would otherwise slow to a crawl near silence.
#pragma once

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define ZEM_HAS_MXCSR 1
#endif

namespace zem {

class ScopedFlushDenormals {
public:
    ScopedFlushDenormals() noexcept {
#ifdef ZEM_HAS_MXCSR
        saved = _mm_getcsr();
        _mm_setcsr(saved | kFlushToZero | kDenormalsAreZero);
#endif
    }
    ~ScopedFlushDenormals() {
#ifdef ZEM_HAS_MXCSR
        _mm_setcsr(saved);
#endif
    }
    ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;

private:
#ifdef ZEM_HAS_MXCSR
    static constexpr unsigned kFlushToZero = 0x8000;
    static constexpr unsigned kDenormalsAreZero = 0x0040;
    unsigned saved = 0;
#endif
};

} // namespace zem
