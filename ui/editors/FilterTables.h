// The pole and feedback coefficients of the drawn filter model, one row per cutoff
// 0-99: table A (g without resonance, g with resonance, feedback f) and table B (g
// without resonance for the top rows 90-99). Built at compile time by monotone cubic
// (Fritsch-Carlson) interpolation through the measured rows, which stay exact; the
// rows between them fall smoothly. Constant data, any thread.
#pragma once

#include <array>
#include <cstddef>

namespace zem::filter_tables {

inline constexpr int kRows = 100;

struct Knot {
    int row;
    double value;
};

// Hermite slopes at the knots: the mean of the neighbouring secants, zero where the
// data turns, each limited to three times the secants beside it (the box form of the
// Fritsch-Carlson condition, which keeps every interval monotone without a square root).
template <std::size_t N> constexpr std::array<double, N> monotoneSlopes(const std::array<Knot, N>& knots) {
    static_assert(N >= 2);
    std::array<double, N - 1> secant{};
    for (std::size_t i = 0; i + 1 < N; ++i)
        secant[i] = (knots[i + 1].value - knots[i].value) / double(knots[i + 1].row - knots[i].row);
    std::array<double, N> slope{};
    slope[0] = secant[0];
    slope[N - 1] = secant[N - 2];
    for (std::size_t i = 1; i + 1 < N; ++i)
        slope[i] = secant[i - 1] * secant[i] <= 0 ? 0.0 : (secant[i - 1] + secant[i]) / 2;
    for (std::size_t i = 0; i + 1 < N; ++i) {
        if (secant[i] == 0) {
            slope[i] = slope[i + 1] = 0;
            continue;
        }
        const double limit = 3 * secant[i];
        if (slope[i] / secant[i] > 3) slope[i] = limit;
        if (slope[i + 1] / secant[i] > 3) slope[i + 1] = limit;
    }
    return slope;
}

// Fills rows first..last of `column` from the curve through `knots` (which must cover them).
template <std::size_t N>
constexpr void interpolate(std::array<float, kRows>& column, const std::array<Knot, N>& knots, int first,
                           int last) {
    const std::array<double, N> slope = monotoneSlopes(knots);
    std::size_t k = 0;
    for (int row = first; row <= last; ++row) {
        while (k + 2 < N && row >= knots[k + 1].row) ++k;
        const Knot& a = knots[k];
        const Knot& b = knots[k + 1];
        if (row == a.row || row == b.row) {
            column[std::size_t(row)] = float(row == a.row ? a.value : b.value);
            continue;
        }
        const double h = b.row - a.row;
        const double t = (row - a.row) / h;
        const double t2 = t * t, t3 = t2 * t;
        const double value = (2 * t3 - 3 * t2 + 1) * a.value + (t3 - 2 * t2 + t) * h * slope[k] +
                             (-2 * t3 + 3 * t2) * b.value + (t3 - t2) * h * slope[k + 1];
        column[std::size_t(row)] = float(value);
    }
}

inline constexpr std::array<Knot, 5> kPoleKnots{
    {{0, 0.998358}, {50, 0.933621}, {86, 0.392956}, {87, 0.369740}, {99, 0.091232}}};
inline constexpr std::array<Knot, 3> kResonantPoleKnots{{{86, 0.392956}, {87, 0.369768}, {99, 0.178479}}};
inline constexpr std::array<Knot, 5> kFeedbackKnots{
    {{0, -0.00040}, {50, -0.017485}, {86, -0.335315}, {87, -0.368102}, {99, -0.954657}}};
inline constexpr std::array<Knot, 3> kOpenPoleKnots{{{90, 0.192793}, {95, 0.085657}, {99, 0.0}}};

struct TableA {
    std::array<float, kRows> pole{};         // g without resonance
    std::array<float, kRows> resonantPole{}; // g with resonance
    std::array<float, kRows> feedback{};     // f with resonance
};

constexpr TableA makeTableA() {
    TableA t;
    interpolate(t.pole, kPoleKnots, 0, kRows - 1);
    for (int row = 0; row <= 86; ++row) t.resonantPole[std::size_t(row)] = t.pole[std::size_t(row)];
    interpolate(t.resonantPole, kResonantPoleKnots, 86, kRows - 1);
    interpolate(t.feedback, kFeedbackKnots, 0, kRows - 1);
    return t;
}

// Rows 0-89 hold 0 and are never read.
constexpr std::array<float, kRows> makeTableB() {
    std::array<float, kRows> column{};
    interpolate(column, kOpenPoleKnots, 90, kRows - 1);
    return column;
}

inline constexpr TableA kTableA = makeTableA();
inline constexpr std::array<float, kRows> kTableB = makeTableB();

} // namespace zem::filter_tables
