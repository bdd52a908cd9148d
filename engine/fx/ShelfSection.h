// The three words a first-order shelving section runs on, taken from the
// shelving coefficients: zero q, feedback p x -0.966796875 and gain r + 1, and
// the pair of sections (low then high) that many effect classes put in front:
//   y = lowGain (x + lowQ x') + lowFeedback y'
//   z = highGain (y + highQ y') + highFeedback z'
// Pure functions; any thread (coefficients) or the render thread (steps).
#pragma once

struct ShelfSection {
    float q;
    float feedback;
    float gain;

    static ShelfSection low(int gainDb, int frequencyIndex) noexcept;
    static ShelfSection high(int gainDb, int frequencyIndex) noexcept;

    // One sample of the section given its previous input and previous output.
    float run(float x, float previousX, float previousY) const noexcept {
        return gain * (x + q * previousX) + feedback * previousY;
    }
};

constexpr int kShelfCorner1kHz = 17; // corner index of the 1 kHz shelves
