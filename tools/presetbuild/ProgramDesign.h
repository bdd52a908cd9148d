// Turns one sound recipe into a program or a drum kit record: the family's envelopes,
// filter, velocity response, MGs and insert effect, varied by a style; and names that
// fit the twelve characters of a record. Build-time tool.
#pragma once

#include "engine/host/ProgramRecord.h"
#include "tools/presetbuild/SoundRecipes.h"

#include <set>
#include <string>

namespace presetbuild {

// A multisound by sound source (card bank) and number within it.
struct SoundRef {
    int source = 0;
    int number = 0;
    int generalProgram = 0; // what it was sampled from
    int soundFontBank = 0;  // its SoundFont bank: 0 a general program, 8 or 16 a variant
    bool drumKit = false;   // a whole kit, one sample per key (SoundFont bank 128)
    std::string name;       // as the sound tables name it (at most 10 characters)
};

// The program of a sound in a style; layer, when given, plays on OSC 2.
zem::ProgramRecord designProgram(const std::string& name, const SoundRef& sound, const StyleRecipe& style,
                                 const SoundRef* layer);
// A drums program playing kit `kit` of its bank at the theme's level, through the theme's
// insert effect, or a room reverb when `room`.
zem::ProgramRecord designDrumProgram(const std::string& name, int kit, bool room, uint8_t level,
                                     uint8_t insert, uint8_t wet);
// Writes the insert block of a program (or the two slots of a master block) with the
// effect types' initial knob values and levels.
void writeEffectSlots(uint8_t* block, bool master, uint8_t type1, uint8_t type2, uint8_t wet1, uint8_t wet2);

// The name of a style of a sound: the word before or after the sound's name, the name
// shortened (dots, then blanks, then letters dropped) until it fits twelve characters.
std::string styledName(const char* word, bool prefix, const std::string& base);
std::string fitName(const std::string& text, size_t limit = 12);
void setRecordName(uint8_t* field, const std::string& name);

// Names of one bank: a name already taken gets a number.
class NameSet {
public:
    std::string unique(const std::string& name);

private:
    std::set<std::string> taken;
};

} // namespace presetbuild
