// Device-side output buffers for converter tests: a few channels of frames
// floats with the pointer array the converter writes through.
#pragma once

#include <vector>

class DeviceBuffers {
public:
    DeviceBuffers(int channels, int frames, float fill = 0.0f)
        : data_(channels, std::vector<float>(frames, fill)), pointers_(channels) {
        for (int ch = 0; ch < channels; ++ch) {
            pointers_[ch] = data_[ch].data();
        }
    }

    float** pointers() { return pointers_.data(); }
    const std::vector<float>& channel(int ch) const { return data_[ch]; }
    void fill(float value) {
        for (auto& channel : data_) {
            std::fill(channel.begin(), channel.end(), value);
        }
    }

private:
    std::vector<std::vector<float>> data_;
    std::vector<float*> pointers_;
};
