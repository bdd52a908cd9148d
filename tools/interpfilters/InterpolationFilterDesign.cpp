// Designs the 16 interpolation filter sets of the voice renderer and prints them
// as engine/tonegen/InterpolationFilterTable.h. Host tool, run by hand:
//   interpolation_filter_design > engine/tonegen/InterpolationFilterTable.h
//
// A set is five rows of eight taps (scale 2^15). Rows 0 and 1 are free; row 2 is row 1
// mirrored (tap k = row 1 tap 6 - k), row 3 row 0 mirrored, row 4 row 0 one tap later.
// Read together, rows 0-3 are one symmetric 28-tap lowpass at four times the wave rate,
// its taps at offsets k - 2.625 - r/4 wave samples; its zero-phase response is
//   H(f) = 2 sum_k row0[k] cos(pi f (k - 2.625)) + 2 sum_k row1[k] cos(pi f (k - 2.875)),
// f as a fraction of the wave Nyquist frequency, H(0) = 4 x the row sum.
//
// Sets 0, 7 and 15 are fixed. Each other set starts as the blend (1 - a) A + a B of the fixed
// sets A, B around it (0 and 7, or 7 and 15); a blend keeps the row sums, the centres of mass
// (2.625 + r/4) and the symmetries, since all are linear. The blend weight a is found by
// bisection so that the -6 dB point lands on the set's target. A weighted minimum-norm
// correction then sets its response at the Nyquist frequency (kNyquist) while holding the row
// sums, the centres of mass and the -6 dB point exactly. Finally the taps are rounded and each
// row is nudged by a few units on its central taps so that its sum is 32,765 and its centre of
// mass is as close to its target as integers allow. The fixed sets are copied unchanged.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kSets = 16;
constexpr int kTaps = 8;
constexpr int kFree = 7; // taps 0-6 of rows 0 and 1; tap 7 is 0
constexpr double kRowSum = 32765.0;
constexpr double kPi = 3.14159265358979323846;

using Rows = std::array<double, 2 * kFree>; // row 0 taps 0-6, then row 1 taps 0-6

constexpr double kMinus6dB[kSets] = {0.97, 0.87, 0.76, 0.68, 0.62,  0.56, 0.50, 0.45,
                                     0.42, 0.39, 0.38, 0.37, 0.365, 0.36, 0.35, 0.345};
// Response at the Nyquist frequency as a fraction of H(0). Sets 0, 3 and 7 (0.447, 0.08,
// 0.0135) are the stated points; sets 1-2 and 4-6 lie on the geometric path between them,
// sets 8-10 on the straight path from set 7 down to the 0 of sets 11-14.
constexpr double kNyquist[kSets] = {0.447,  0.252,  0.142,  0.08, 0.0513, 0.0329, 0.0211, 0.0135,
                                    0.0101, 0.0068, 0.0034, 0.0,  0.0,    0.0,    0.0,    0.0};

const int kFixed[3][2][kFree] = {
    {{639, -3269, 14277, 24521, -4153, 731, 19}, {338, -1336, 4410, 31079, -2001, 159, 114}},
    {{-15, 2462, 11923, 13979, 4311, 111, -6}, {-33, 1203, 9344, 15122, 6682, 466, -19}},
    {{575, 4151, 10139, 11144, 5641, 1083, 27}, {267, 2865, 8784, 11680, 7232, 1838, 101}},
};

Rows fixedRows(int which) {
    Rows x{};
    for (int k = 0; k < kFree; ++k) {
        x[k] = kFixed[which][0][k];
        x[kFree + k] = kFixed[which][1][k];
    }
    return x;
}

// Coefficients of the linear functional H(f) over the free taps.
Rows responseRow(double f) {
    Rows a{};
    for (int k = 0; k < kFree; ++k) {
        a[k] = 2.0 * std::cos(kPi * f * (k - 2.625));
        a[kFree + k] = 2.0 * std::cos(kPi * f * (k - 2.875));
    }
    return a;
}

double dot(const Rows& a, const Rows& b) {
    double s = 0;
    for (int i = 0; i < 2 * kFree; ++i) s += a[i] * b[i];
    return s;
}

double relativeResponse(const Rows& x, double f) {
    return dot(responseRow(f), x) / dot(responseRow(0.0), x);
}

// First frequency where the response falls to one half (-6 dB), by scan then bisection.
double minus6dBPoint(const Rows& x) {
    double f = 0.0;
    const double scan = 1.0 / 512;
    while (f < 1.0 && relativeResponse(x, f + scan) > 0.5) f += scan;
    double lo = f, hi = f + scan;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        (relativeResponse(x, mid) > 0.5 ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

Rows blend(const Rows& a, const Rows& b, double w) {
    Rows x{};
    for (int i = 0; i < 2 * kFree; ++i) x[i] = (1 - w) * a[i] + w * b[i];
    return x;
}

// Solves the small dense system m y = r in place (Gaussian elimination, partial pivoting).
std::vector<double> solve(std::vector<std::vector<double>> m, std::vector<double> r) {
    const int n = int(r.size());
    for (int c = 0; c < n; ++c) {
        int p = c;
        for (int i = c + 1; i < n; ++i)
            if (std::fabs(m[i][c]) > std::fabs(m[p][c])) p = i;
        std::swap(m[c], m[p]);
        std::swap(r[c], r[p]);
        for (int i = c + 1; i < n; ++i) {
            const double g = m[i][c] / m[c][c];
            for (int j = c; j < n; ++j) m[i][j] -= g * m[c][j];
            r[i] -= g * r[c];
        }
    }
    std::vector<double> y(n);
    for (int i = n - 1; i >= 0; --i) {
        double s = r[i];
        for (int j = i + 1; j < n; ++j) s -= m[i][j] * y[j];
        y[i] = s / m[i][i];
    }
    return y;
}

// Moves x by the smallest change, weighted by w (larger weight = freer tap), that meets
// the row sums, the centres of mass, the -6 dB point f6 and H(1) = nyquist x H(0).
Rows correct(const Rows& x, const Rows& w, double f6, double nyquist) {
    std::vector<Rows> a;
    std::vector<double> b;
    Rows sum0{}, sum1{}, moment0{}, moment1{};
    for (int k = 0; k < kFree; ++k) {
        sum0[k] = 1;
        sum1[kFree + k] = 1;
        moment0[k] = k - 2.625;
        moment1[kFree + k] = k - 2.875;
    }
    a = {sum0, sum1, moment0, moment1, responseRow(f6), responseRow(1.0)};
    b = {kRowSum, kRowSum, 0.0, 0.0, 0.5 * 4 * kRowSum, nyquist * 4 * kRowSum};
    const int n = int(a.size());
    std::vector<std::vector<double>> m(n, std::vector<double>(n));
    std::vector<double> r(n);
    for (int i = 0; i < n; ++i) {
        r[i] = b[i] - dot(a[i], x);
        for (int j = 0; j < n; ++j) {
            double s = 0;
            for (int t = 0; t < 2 * kFree; ++t) s += a[i][t] * w[t] * a[j][t];
            m[i][j] = s;
        }
    }
    const std::vector<double> y = solve(m, r);
    Rows out = x;
    for (int t = 0; t < 2 * kFree; ++t)
        for (int i = 0; i < n; ++i) out[t] += w[t] * a[i][t] * y[i];
    return out;
}

// Rounds one row (7 taps, centre c) and nudges taps 2-4 so the sum is exactly kRowSum and
// the first moment about c is as small as integer taps allow.
std::array<int, kFree> roundRow(const double* row, double c) {
    std::array<int, kFree> base{};
    for (int k = 0; k < kFree; ++k) base[k] = int(std::lround(row[k]));
    std::array<int, kFree> best = base;
    double bestError = 1e30;
    for (int d2 = -4; d2 <= 4; ++d2)
        for (int d3 = -4; d3 <= 4; ++d3)
            for (int d4 = -4; d4 <= 4; ++d4) {
                std::array<int, kFree> t = base;
                t[2] += d2;
                t[3] += d3;
                t[4] += d4;
                long sum = 0;
                double moment = 0;
                for (int k = 0; k < kFree; ++k) {
                    sum += t[k];
                    moment += (k - c) * t[k];
                }
                if (sum != long(kRowSum)) continue;
                const double error = std::fabs(moment) + 1e-3 * (std::abs(d2) + std::abs(d3) + std::abs(d4));
                if (error < bestError) {
                    bestError = error;
                    best = t;
                }
            }
    return best;
}

Rows designSet(int s) {
    if (s == 0) return fixedRows(0);
    if (s == 7) return fixedRows(1);
    if (s == 15) return fixedRows(2);
    const Rows a = fixedRows(s < 7 ? 0 : 1);
    const Rows b = fixedRows(s < 7 ? 1 : 2);
    // The -6 dB point falls monotonically from A to B along the blend.
    double lo = 0.0, hi = 1.0;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        (minus6dBPoint(blend(a, b, mid)) > kMinus6dB[s] ? lo : hi) = mid;
    }
    Rows x = blend(a, b, 0.5 * (lo + hi));
    Rows w{};
    for (int t = 0; t < 2 * kFree; ++t) w[t] = std::fabs(x[t]) + 256.0;
    return correct(x, w, kMinus6dB[s], kNyquist[s]);
}

} // namespace

int main(int argc, char**) {
    const bool report = argc > 1; // any argument: print each set's measured response to stderr
    std::printf("// Generated by tools/interpfilters/InterpolationFilterDesign.cpp; change the generator, "
                "not this file.\n");
    std::printf("// The 16 interpolation filter sets, rows 0-4 of 8 taps each (scale 2^15).\n");
    std::printf(
        "#pragma once\n\n#include \"engine/tonegen/InterpolationFilterSet.h\"\n\nnamespace zem {\n\n");
    std::printf("inline constexpr InterpolationFilterSet "
                "kInterpolationFilterSets[kInterpolationFilterSetCount] = {\n");
    for (int s = 0; s < kSets; ++s) {
        const Rows x = designSet(s);
        const bool fixed = s == 0 || s == 7 || s == 15;
        std::array<int, kFree> r0{}, r1{};
        if (fixed) {
            for (int k = 0; k < kFree; ++k) {
                r0[k] = int(x[k]);
                r1[k] = int(x[kFree + k]);
            }
        } else {
            r0 = roundRow(&x[0], 2.625);
            r1 = roundRow(&x[kFree], 2.875);
        }
        int rows[5][kTaps] = {};
        for (int k = 0; k < kFree; ++k) {
            rows[0][k] = r0[k];
            rows[1][k] = r1[k];
            rows[2][6 - k] = r1[k];
            rows[3][6 - k] = r0[k];
            rows[4][k + 1] = r0[k];
        }
        std::printf("    {{ // set %d\n", s);
        for (int r = 0; r < 5; ++r) {
            std::printf("        {");
            for (int k = 0; k < kTaps; ++k) std::printf("%s%d", k ? ", " : "", rows[r][k]);
            std::printf("},\n");
        }
        std::printf("    }},\n");
        if (report) {
            Rows q{};
            for (int k = 0; k < kFree; ++k) {
                q[k] = r0[k];
                q[kFree + k] = r1[k];
            }
            std::fprintf(stderr, "set %2d: -6 dB %.4f (target %.3f), Nyquist %.4f |", s, minus6dBPoint(q),
                         kMinus6dB[s], relativeResponse(q, 1.0));
            for (int i = 0; i <= 10; ++i) std::fprintf(stderr, " %.3f", relativeResponse(q, i / 10.0));
            std::fprintf(stderr, "\n");
        }
    }
    std::printf("};\n\n} // namespace zem\n");
    return 0;
}
