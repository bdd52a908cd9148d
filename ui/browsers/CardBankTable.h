// The card banks' names: a short name for the carousel cell, a two-line title (one
// string, its lines split by a line break) for the 3D card's label, and the name of
// the bank's picture. Plain constants without Qt so that the card-picture generator
// compiles the same table. Also the carousel's 22 columns of two banks.
#pragma once

#include "ui/browsers/CardColorTable.h"

#include <cstring>

namespace zem {

struct CardBankEntry {
    const char* shortName;
    const char* title;       // "first line\nsecond line"
    const char* pictureName; // an image resource of this name
};

struct CardPair {
    int upper;
    int lower; // -1: none
};

struct CardBankTable {
    static constexpr int kCount = 42;
    static constexpr CardBankEntry kEntries[kCount] = {
        {"V9 PRESETS", "SVB-00P\nV9 PRESETS", "V9Card_SVB-00P"},
        {"V9PL PRESETS", "SVB-0PL\nV9PL PRESETS", "V9Card_SVB-0PL"},
        {"MEMORY", "SVB-01\nMEMORY CARD", "V9Card_SVB01"},
        {"SYNTH 1", "SVB-02\nSYNTH 1", "V9Card_Synth1"},
        {"DRUMS 1", "SVB-03\nDRUMS 1", "V9Card_Drums1"},
        {"ORCHESTRA 1", "SVB-04\nORCHESTRA 1", "V9Card_Orchestra1"},
        {"PIANO", "SVB-05\nPIANO", "V9Card_Piano"},
        {"FRETTED 1", "SVB-06\nFRETTED INSTS 1", "V9Card_FrettedInsts1"},
        {"SYNTH 2", "SVB-07\nSYNTH 2", "V9Card_Synth2"},
        {"PERCUSSION", "SVB-08\nPERCUSSION", "V9Card_Percussion"},
        {"ORGAN", "SVB-09\nORGAN", "V9Card_Organ"},
        {"ETHNIC 1", "SVB-10\nETHNIC 1", "V9Card_Ethnic1"},
        {"BRASS", "SVB-011\nBRASS", "V9Card_Brass"},
        {"SYNTH 3", "SVB-012\nSYNTH 3", "V9Card_Synth3"},
        {"ETHNIC 2", "SVB-013\nETHNIC 2", "V9Card_Ethnic2"},
        {"SE", "SVB-014\nSOUND EFFECTS", "V9Card_SoundEffects"},
        {"DRUMS 2", "SVB-015\nDRUMS 2", "V9Card_Drums2"},
        {"ENV", "SVB-016\nENVIRONMENT", "V9Card_Environment"},
        {"PELLO", "SVB-11\nPELLO", "V9Card_Pello"},
        {"WORLD OMNI", "SVB-12\nWORLD OMNIBUS", "V9Card_WorldOmnibus"},
        {"DORSIK", "SVB-13\nDORSIK", "V9Card_Dorsik"},
        {"NWT", "OVRA\nBRENTALL", "V9Card_NWT"},
        {"USER 1", "SESSION\nUSER 1", "V9Card_User1"},
        {"USER 2", "SESSION\nUSER 2", "V9Card_User2"},
        {"USER 3", "SESSION\nUSER 3", "V9Card_User3"},
        {"USER 4", "SESSION\nUSER 4", "V9Card_User4"},
        {"R4 PRESETS", "LFQ-00PI\nR4 PRESETS", "R4Card_LFQ00PI"},
        {"R4 SYNTH", "LFQ-01\nR4 SYNTH", "R4Card_Synth"},
        {"R4 DRUMS", "LFQ-02\nR4 DRUMS", "R4Card_Drums"},
        {"R4 COMBI 1", "LFQ-03\nR4 COMBINATION 1", "R4Card_Combination1"},
        {"R4 COMBI 2", "LFQ-04\nR4 COMBINATION 2", "R4Card_Combination2"},
        {"R4 COMBI 3", "LFQ-05\nR4 COMBINATION 3", "R4Card_Combination3"},
        {"R4 FRETTED", "LFQ-06\nR4 FRETTED INSTS", "R4Card_FrettedInsts"},
        {"R4 ETHNIC", "LFQ-07\nR4 ETHNIC", "R4Card_Ethnic"},
        {"R4 SE", "LFQ-08\nR4 SOUND EFFECTS", "R4Card_SoundEffects"},
        {"R4 ENV", "LFQ-09\nR4 ENVIRONMENT", "R4Card_Environment"},
        {"R4 VOICE", "LFQ-10\nR4 VOICE", "R4Card_Voice"},
        {"LIBRARY 1", "GLOBAL\nLIBRARY 1", "V9Card_Library1"},
        {"LIBRARY 2", "GLOBAL\nLIBRARY 2", "V9Card_Library2"},
        {"Zem", "OVRA Zem\nBEST COLLECTION", "V9Card_Best"},
        {"LIBRARY 3", "GLOBAL\nLIBRARY 3", "V9Card_Library3"},
        {"LIBRARY 4", "GLOBAL\nLIBRARY 4", "V9Card_Library4"},
    };

    // Out-of-range banks read as bank 0.
    static constexpr const CardBankEntry& entry(int bank) {
        return kEntries[bank >= 0 && bank < kCount ? bank : 0];
    }
    static constexpr const char* shortName(int bank) { return entry(bank).shortName; }
    static constexpr const char* title(int bank) { return entry(bank).title; }
    static constexpr const char* pictureName(int bank) { return entry(bank).pictureName; }
};

struct CardPairTable {
    static constexpr int kCount = 22;
    static constexpr CardPair kPairs[kCount] = {
        {39, 21}, {0, 1},   {2, 3},   {4, 5},   {6, 7},   {8, 9},   {10, 11}, {12, 13},
        {14, 15}, {16, 17}, {18, 19}, {20, -1}, {37, 38}, {40, 41}, {22, 23}, {24, 25},
        {26, 27}, {28, 29}, {30, 31}, {32, 33}, {34, 35}, {36, -1},
    };
};

// The colour of a card's edge, by its picture name: dark for the cards printed on
// dark stock, deep blue for the later model's disks, else off-white (also without a
// name).
inline CardColor cardEdgeColor(const char* pictureName) {
    if (!pictureName) return {235, 233, 221};
    static const char* const kDark[] = {"V9Card_Best",       "V9Card_FrettedInsts1", "V9Card_Percussion",
                                        "V9Card_Organ",      "V9Card_Ethnic2",       "V9Card_SoundEffects",
                                        "V9Card_Environment"};
    for (const char* name : kDark)
        if (std::strcmp(pictureName, name) == 0) return {33, 33, 31};
    if (std::strncmp(pictureName, "R4Card_", 7) == 0) return {9, 32, 108};
    return {235, 233, 221};
}

} // namespace zem
