/*
 * Builds the initial records from small tables and from each other. Each getter holds a
 * function-local static, which the language initialises once even when several threads call at the
 * same time, and returns a const reference to it. Larger templates copy smaller ones: combination,
 * multi and program mode all take the program template, which in turn takes the kit without notes.
 * These calls must stay one-way, because a getter that reached itself during its own
 * initialisation would be undefined behaviour.
 */
#include "engine/host/DefaultRecords.h"

#include "engine/host/ByteOrder.h"

#include <cstring>

namespace zem {

namespace {

// (byte, value) pairs of a template; every byte not listed is 0.
struct ByteValue {
    uint16_t offset;
    uint8_t value;
};

// Writes only the listed offsets and checks none of them, so the caller must pass a zeroed image
// that is long enough.
template <size_t N> void applyBytes(uint8_t* image, const ByteValue (&list)[N]) {
    for (const auto& b : list) image[b.offset] = b.value;
}

// Offsets count from the start of the program's byte image, so a change to the record layout must
// be matched here.
constexpr ByteValue kInitProgramBytes[] = {
    {65, 129}, {66, 229}, {67, 15},  {87, 49},  {92, 99},  {93, 128}, {102, 49},
    {108, 99}, {115, 99}, {116, 49}, {117, 99}, {119, 99}, {133, 99}, {134, 128},
    {143, 49}, {149, 99}, {156, 99}, {157, 49}, {158, 99}, {160, 99},
};

constexpr ByteValue kInitMasterEffectBytes[] = {
    {6, 129}, {7, 229}, {8, 31}, {25, 1}, {26, 2}, {27, 99}, {28, 99},
};

// Pure major and pure minor tuning, cents per note C..B.
constexpr int8_t kPureMajorCents[12] = {0, -30, 4, 15, -14, -2, -32, 2, -28, -16, 17, -12};
// Like the major table, this is stored as signed bytes; the cast in defaultGlobalRecord keeps the
// two's complement form, so -30 is stored as 226.
constexpr int8_t kPureMinorCents[12] = {0, 33, 4, 16, -14, -2, 31, 2, 14, -16, 18, -12};

// Names are padded with blanks to exactly 12 characters. setName accepts only a 13-element array,
// so a literal of another length does not compile.
constexpr char kInitDrumKitName[] = "Init Drumkit";
constexpr char kInitProgramName[] = "Init Prog   ";
constexpr char kInitCombinationName[] = "Init Combi  ";

// Copies a 12-character name and its terminating zero into a 13-byte field.
void setName(uint8_t* field, const char (&name)[13]) {
    std::memcpy(field, name, 13);
}

// The drum kit with its key numbers still 0: the form programs carry.
DrumKitRecord drumKitWithoutNotes() {
    // Value initialisation zeroes the kit, so every key byte not set below, the note included,
    // stays 0.
    DrumKitRecord kit{};
    setName(kit.name, kInitDrumKitName);
    for (auto& key : kit.keys) {
        key.bytes[DrumKeyRecord::kReceive] = 2; // note-on receive on, note-off off
        key.bytes[DrumKeyRecord::kBus] = 0;
        key.bytes[DrumKeyRecord::kPan] = 50;
    }
    return kit;
}

// Changes a copy, leaving the shared default track as it was. Multi and program mode both use this
// variant.
TrackRecord multiTrackRecord() {
    TrackRecord track = defaultTrackRecord();
    track.bytes[TrackRecord::kInsertSwitch] = 1;
    track.bytes[TrackRecord::kSend1] = 0;
    track.bytes[TrackRecord::kSend2] = 0;
    return track;
}

MasterEffectRoutingBlock initMasterEffect() {
    MasterEffectRoutingBlock block{};
    applyBytes(block.bytes, kInitMasterEffectBytes);
    return block;
}

} // namespace

const TrackRecord& defaultTrackRecord() {
    // The values are positional: each must stand at the byte offset that TrackRecord gives its
    // field, so inserting or reordering a line shifts every later field.
    static const TrackRecord record = {{
        0,    // bank
        0,    // index
        80,   // level
        0,    // transpose
        0,    // detune
        1,    // output A
        2,    // output B
        50,   // pan
        127,  // key zone top
        0,    // key zone bottom
        127,  // velocity zone top
        1,    // velocity zone bottom
        0x0F, // receive program change, damper, aftertouch, control change
        0x10, // channel 0, track off
        0,    // insert-effect switch
        99,   // send 1
        99,   // send 2
        0,    // send 1 bus
        1,    // send 2 bus
    }};
    return record;
}

const DrumKitRecord& initDrumKitTemplate() {
    static const DrumKitRecord record = [] {
        DrumKitRecord kit = drumKitWithoutNotes();
        // Adds the one thing the program form lacks, a note for each key: key 0 gets note 0, key
        // 36 gets note 36.
        for (int k = 0; k < kDrumKeyCount; ++k) kit.keys[k].bytes[DrumKeyRecord::kKeyNote] = uint8_t(k);
        return kit;
    }();
    return record;
}

const ProgramRecord& initProgramTemplate() {
    static const ProgramRecord record = [] {
        ProgramRecord program{};
        setName(program.name, kInitProgramName);
        applyBytes(program.bytes(), kInitProgramBytes);
        // Replaces the whole embedded kit after the byte list is applied. The form without notes
        // is intended here; initDrumKitTemplate would put a different image into every program.
        program.drumKit = drumKitWithoutNotes();
        return program;
    }();
    return record;
}

const CombinationRecord& initCombinationTemplate() {
    static const CombinationRecord record = [] {
        CombinationRecord combination{};
        setName(combination.name, kInitCombinationName);
        combination.masterEffect = initMasterEffect();
        for (auto& t : combination.tracks) t = defaultTrackRecord();
        // Every program slot gets its own full copy, so editing one slot of a copied combination
        // does not affect the others.
        for (auto& p : combination.programs) p = initProgramTemplate();
        return combination;
    }();
    return record;
}

const MultiRecord& initMultiTemplate() {
    static const MultiRecord record = [] {
        // Only the master effect, tracks and programs are filled in; whatever else the record
        // holds stays zero.
        MultiRecord multi{};
        multi.masterEffect = initMasterEffect();
        for (auto& t : multi.tracks) t = multiTrackRecord();
        for (auto& p : multi.programs) p = initProgramTemplate();
        return multi;
    }();
    return record;
}

const ProgramModeRecord& initProgramModeTemplate() {
    static const ProgramModeRecord record = [] {
        ProgramModeRecord programMode{};
        programMode.track = multiTrackRecord();
        programMode.program = initProgramTemplate();
        return programMode;
    }();
    return record;
}

const GlobalRecord& defaultGlobalRecord() {
    static const GlobalRecord record = [] {
        GlobalRecord g{};
        uint8_t* b = g.bytes;
        b[GlobalRecord::kReceive] = 0x07; // aftertouch, program change, control change
        writeLe16(b + GlobalRecord::kStepValue, 128);
        // Stored low byte first: 44000 is 0xABE0, so the bytes are E0 AB.
        writeLe16(b + GlobalRecord::kMasterTune, 44000);
        b[GlobalRecord::kOutputLevel] = 2; // x1.0
        b[GlobalRecord::kByte11] = 7;
        b[GlobalRecord::kAutomation] = 1;
        b[GlobalRecord::kSwitch13] = 1;
        b[GlobalRecord::kSwitch14] = 1;
        for (int note = 0; note < GlobalRecord::kScaleNoteCount; ++note) {
            // Only scales 2 and 3 are filled; the other scale entries keep the zeros from
            // initialisation, meaning no deviation in cents.
            b[GlobalRecord::scaleOffset(2, note)] = uint8_t(kPureMajorCents[note]);
            b[GlobalRecord::scaleOffset(3, note)] = uint8_t(kPureMinorCents[note]);
        }
        for (int c = 0; c < 128; ++c) {
            // Each controller owns two neighbouring bytes, so controller 7 uses offsets 14 and 15
            // from the table start. The 255 has to be written out because zeroed memory would not
            // mean "no target".
            b[GlobalRecord::kControllerAssign + 2 * c] = 255; // no target
            b[GlobalRecord::kControllerAssign + 2 * c + 1] = 0;
        }
        return g;
    }();
    return record;
}

const PartRecord& initialPartRecord() {
    static const PartRecord record{};
    return record;
}

} // namespace zem
