// Fuzz target: any bytes handed to the render tool's Standard MIDI File reader are
// either read into messages in time order or refused with a reason, never reading
// outside the buffer.
#include "StandardMidiFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<zem::render::TimedMessage> out;
    std::string error;
    if (!zem::render::readStandardMidiFile(data, size, out, error)) {
        if (error.empty() || !out.empty()) std::abort(); // a refusal says why and gives nothing
        return 0;
    }
    double last = 0;
    for (const auto& m : out) {
        if (!(m.time >= last) || !std::isfinite(m.time) || m.bytes[0] < 0x80 || m.bytes[0] >= 0xF0 ||
            m.length < 2 || m.length > 3)
            std::abort();
        last = m.time;
    }
    return 0;
}
