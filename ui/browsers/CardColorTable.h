// The colour of each of the 42 card banks as RGB components out of 255, the tint of
// the sound grid's cells and of the card pictures. Plain constants without Qt so that
// the card-picture generator compiles it too. Bank 34's red lies above full scale as
// the table has it; whoever makes a colour from it clamps it.
#pragma once

namespace zem {

struct CardColor {
    int red, green, blue;
};

inline constexpr int kCardColorCount = 42;

inline constexpr CardColor kCardColors[kCardColorCount] = {
    {230, 230, 230}, {230, 230, 230}, {162, 118, 215}, {255, 196, 74},  {119, 192, 200}, // 0-4
    {102, 158, 115}, {229, 100, 105}, {163, 152, 129}, {161, 138, 186}, {111, 158, 196}, // 5-9
    {255, 172, 130}, {197, 169, 113}, {238, 183, 131}, {149, 126, 114}, {107, 143, 141}, // 10-14
    {216, 63, 38},   {40, 165, 152},  {153, 178, 83},  {216, 33, 63},   {0, 105, 118},   // 15-19
    {235, 165, 18},  {38, 83, 77},    {51, 53, 119},   {51, 53, 119},   {51, 53, 119},   // 20-24
    {51, 53, 119},   {255, 255, 255}, {212, 157, 64},  {91, 132, 205},  {158, 162, 181}, // 25-29
    {129, 145, 190}, {175, 168, 207}, {128, 120, 133}, {195, 163, 122}, {293, 66, 51},   // 30-34
    {133, 137, 43},  {70, 141, 176},  {51, 53, 119},   {51, 53, 119},   {189, 235, 54},  // 35-39
    {51, 53, 119},   {51, 53, 119},                                                      // 40-41
};

} // namespace zem
