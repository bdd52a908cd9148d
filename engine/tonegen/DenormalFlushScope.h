// Sets flush-to-zero and denormals-are-zero for the scope of a render call and
// restores the previous mode after it. Render thread.
#pragma once

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define ZEM_HAVE_MXCSR 1
#endif

namespace zem {

class DenormalFlushScope {
public:
    DenormalFlushScope() noexcept {
#ifdef ZEM_HAVE_MXCSR
        saved_ = _mm_getcsr();
        _mm_setcsr(saved_ | kFlushToZero | kDenormalsAreZero);
#endif
    }
    ~DenormalFlushScope() {
#ifdef ZEM_HAVE_MXCSR
        _mm_setcsr(saved_);
#endif
    }
    DenormalFlushScope(const DenormalFlushScope&) = delete;
    DenormalFlushScope& operator=(const DenormalFlushScope&) = delete;

private:
#ifdef ZEM_HAVE_MXCSR
    static constexpr unsigned kFlushToZero = 0x8000;
    static constexpr unsigned kDenormalsAreZero = 0x0040;
    unsigned saved_ = 0;
#endif
};

} // namespace zem
