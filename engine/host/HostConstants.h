// Constants of the engine host: rates, block sizes, counts and record sizes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zem {

constexpr float kEngineRate = 31250.0f;            // Hz, the engine's own rate
constexpr int kEngineBlockSize = 32;               // samples per engine block
constexpr float kBaseDefaultSampleRate = 48000.0f; // Hz, a fresh framework host
constexpr int kBaseDefaultBlockSize = 1024;        // samples, a fresh framework host

constexpr int kTrackCount = 8;        // tracks 0-7 of combination and multi mode
constexpr int kPlayingTrackCount = 9; // tracks 0-7 plus the preview part 8
constexpr int kPreviewTrack = 8;
constexpr int kMidiChannelCount = 16;
constexpr int kEffectUnitCount = 10; // master unit plus insert units of parts 0-8

constexpr int32_t kVendorVersion = 0x01070000;
constexpr const char* kVendorText = "OVRA";
constexpr const char* kProductText = "V9";

// Program number taken on entering the global settings page.
constexpr int32_t kGlobalPageProgramNumber = 10;

constexpr size_t kNameFieldSize = 13; // 12 shown characters and a terminator byte

} // namespace zem
