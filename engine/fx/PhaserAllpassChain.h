// The all-pass lattice of the phasers: N states s0..s(N-1) and one coefficient a,
// each stage scaled by K = -0.966796875:
//   h0 = K (u + a s0);  h(i) = K (s(i-1) + a (h(i-1) + s(i)));  out = s(N-1) + a h(N-1)
// after which the states become h0..h(N-1). The phaser types run three states,
// the delay / phaser type four. Render thread.
#pragma once

template <int N> struct PhaserAllpassChain {
    static_assert(N >= 1);
    static constexpr float kStageScale = -0.966796875f;

    // states: N floats, updated in place. Answers the chain output.
    static float run(float u, float a, float* states) noexcept {
        float h[N];
        h[0] = kStageScale * (u + a * states[0]);
        for (int i = 1; i < N; ++i) h[i] = kStageScale * (states[i - 1] + a * (h[i - 1] + states[i]));
        const float out = states[N - 1] + a * h[N - 1];
        for (int i = 0; i < N; ++i) states[i] = h[i];
        return out;
    }
};
