// The engine host: owns every piece of instrument data (programs, combinations,
// multis, drum kits, global settings), takes MIDI in, runs the render and mix cycle
// and answers every parameter, selection and file operation of the application.
// Operations run on the main thread unless marked render thread.
//
// Threading rule for engine data
// ------------------------------
// Two threads mutate engine data: the main thread (edits, selections, loads) and the
// render thread (MIDI taken in and drained from the host event ring at the start of
// each block, with every selection and edit it starts). The render thread takes the
// engine lock once per MIDI message (processMidiEvent) and once per engine block
// (drain, tone generator and the snapshot the mix reads), and the effect lock once
// per engine block for the units; everything it does in between - program changes,
// bank selects, mapped controllers - runs under those takes.
//  1. Every main-thread write of data the render thread reads - the playing head,
//     playing tracks and programs, the global record, the per-mode accessor table -
//     is made under the engine lock, which is held only for the copy or the store:
//     no allocation, file access, logging or notification while it is held, and
//     never longer than a short copy (about 100 us): large images are copied in
//     pieces (storeBankRecords) or outside the lock.
//  2. Every main-thread read or write of edit data that MIDI handling on the render
//     thread may write (records reached from the drain: programs, tracks and offset
//     bases changed by controllers, program changes and bank selects, the editor
//     state's bank, index and program numbers) is likewise made under the engine
//     lock; edit data only the main thread touches takes no lock.
//  3. Bank records (user, library and best-collection banks) are written only on the
//     main thread, under the engine lock a few records per take; the render thread
//     reads them only under the lock, the main thread reads them without it.
//  4. Single values read or written outside the lock (holds, audition flags, the
//     audible mask, the mode, the program number, the plug-in program) are
//     std::atomic with relaxed order.
//  5. Listener notifications on the main thread are sent with no lock held by the
//     host. Those the render thread sends from its MIDI handling go out under its
//     engine lock: a listener called on the render thread must not wait on another
//     thread. Registration never blocks or moves a walk in progress.
//  6. The effect lock may be taken while the engine lock is held (an edit of an
//     effect block hands the value to its unit; a controller on the render thread
//     reaches an effect unit), never the other way round: no thread takes the
//     engine lock while it holds the effect lock.
// A change made this way takes effect from the next engine block.
#pragma once

#include "engine/fx/CV9fx.h"
#include "engine/host/AuditionState.h"
#include "engine/host/BrowserStatus.h"
#include "engine/host/CGVTHost.h"
#include "engine/host/CardBankStore.h"
#include "engine/host/ChunkHeader.h"
#include "engine/host/EditorState.h"
#include "engine/host/EditorStateImage.h"
#include "engine/host/GlobalRecord.h"
#include "engine/host/HostBanks.h"
#include "engine/host/HostConstants.h"
#include "engine/host/HostEventRing.h"
#include "engine/host/HostMode.h"
#include "engine/host/ModeRecords.h"
#include "engine/host/ShownName.h"
#include "engine/host/SoundNameTable.h"
#include "engine/host/SysExImport.h"
#include "engine/host/TrackParameters.h"
#include "engine/tonegen/ToneGenerator.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zem {

class CHfcFile;
class CV9Host;

// Routines through which the host reaches the records of the current playing mode.
// One constant table per playing mode; the global page (mode 3) keeps the table of
// the mode the user came from.
struct ModeAccessors {
    PartRecord* (CV9Host::*partRecord)(int track);      // null for tracks 8 and above
    ProgramRecord* (CV9Host::*trackProgram)(int track); // edit program of a track
    TrackRecord* (CV9Host::*trackSetup)(int track);     // edit track record
    void (CV9Host::*refreshPlayingProgram)(int track);  // edit program -> playing copy
    int (CV9Host::*currentTrack)() const;
    int32_t (CV9Host::*programNumber)() const;
    // Track parameters of the mode (0-27); the program mode's act on track 0 only.
    void (CV9Host::*trackParameterSetter)(int32_t track, int32_t id, int32_t alternativeValue, int32_t value,
                                          int32_t spare);
    int32_t (CV9Host::*trackParameterGetter)(int32_t track, int32_t id, int32_t spareA, int32_t spareB);
};

class CV9Host : public CGVTHost {
public:
    explicit CV9Host(CGVTHostOwner* owner);
    ~CV9Host() override;

    // ---- Framework operations -------------------------------------------------
    void process(float** inputs, float** outputs, int32_t frames) override; // render thread
    void processReplacing(float** inputs, float** outputs, int32_t frames) override;
    void processMidiOnCurrentTrack(int32_t status, int32_t data1, int32_t data2,
                                   int32_t frameOffset) override;
    bool getVendorString(char* text, int32_t maxLength) override;
    bool getProductString(char* text, int32_t maxLength) override;
    int32_t getVendorVersion() override;
    bool isValidMode(int32_t mode) override;
    bool isValidProgramNumber(int32_t number) override;
    int32_t getProgramNumber() override;
    void onModeChanged(int32_t newMode, int32_t oldMode) override;
    void onProgramNumberChanged(int32_t newNumber, int32_t oldNumber) override;
    int32_t getProgram() override;

    // ---- Modes and per-mode dispatch -------------------------------------------
    int32_t getMode() const;       // the playing mode: mode 3 answers the stored mode
    int32_t getStoredMode() const; // the mode before the last mode change
    int getCurrentTrack() const;   // 0-7; always 0 in program mode
    int32_t getCombinationProgramNumber() const;
    int32_t getMultiProgramNumber() const;
    int32_t getProgramModeProgramNumber() const;
    void setEngineSampleRate(float rate);
    std::string getEmptyText() const { return {}; }

    // Edit records of the current mode (none for track 8 or more outside program mode).
    ProgramRecord* GetTrackProgramData(int track);
    TrackRecord* GetTrackSetup(int track);
    PartRecord* getPartRecord(int track);

    // ---- Data access for the engine and tests ----------------------------------
    CombinationRecord& combinationRecord() { return combination; }
    MultiRecord& multiRecord() { return multi; }
    ProgramModeRecord& programModeRecord() { return programMode; }
    GlobalRecord& globalRecord() { return *global; }
    EditorState& editorState() { return editor; }
    const PlayingHead& getPlayingHead() const { return playingHead; }
    const TrackRecord& getPlayingTrack(int part) const { return playingTracks[size_t(part)]; }
    const ProgramRecord& getPlayingProgram(int part) const { return playingPrograms[size_t(part)]; }
    uint16_t getAudibleMask() const { return audibleMask.load(std::memory_order_relaxed); }
    bool isPartHeld(int part) const { return partHold[size_t(part)].load(std::memory_order_relaxed); }
    bool isGlobalHeld() const { return globalHold.load(std::memory_order_relaxed); }

    // Number of engine hosts in the process.
    static int hostCount();

    // ---- MIDI intake (render thread) ---------------------------------------------
    // Every channel message: the tone generator takes it first (frame offset 0, so it
    // acts from the start of the coming engine block), then the host's decoder.
    void processMidiEvent(int32_t status, int32_t data1, int32_t data2, int32_t frameOffset) override;
    // Records what the decoder acts on in the event ring; reports channel activity.
    void HandleMidiMessage(int32_t status, int32_t data1, int32_t data2, int32_t time);
    // Controllers 8, 71-75, 79 and 91 drive per-track automation parameters.
    void MapControllerToParameter(int32_t channel, int32_t controller, int32_t value);
    // Acts on every entry of the event ring; the render cycle calls it each block.
    void DrainEventQueue();
    void setNoteEventEnable1(uint8_t on) { noteEventEnables[0].store(on, std::memory_order_relaxed); }
    void setNoteEventEnable2(uint8_t on) { noteEventEnables[1].store(on, std::memory_order_relaxed); }
    void setNoteEventEnable3(uint8_t on) { noteEventEnables[2].store(on, std::memory_order_relaxed); }
    void setNoteEventEnable4(uint8_t on) { noteEventEnables[3].store(on, std::memory_order_relaxed); }
    void setNoteEventEnable5(uint8_t on) { noteEventEnables[4].store(on, std::memory_order_relaxed); }
    void setNoteEventEnable6(uint8_t on) { noteEventEnables[5].store(on, std::memory_order_relaxed); }
    void setNoteEventEnable7(uint8_t on) { noteEventEnables[6].store(on, std::memory_order_relaxed); }
    void setNoteEventEnable8(uint8_t on) { noteEventEnables[7].store(on, std::memory_order_relaxed); }
    uint8_t isNoteEventEnabled1() const { return noteEventEnables[0].load(std::memory_order_relaxed); }
    uint8_t isNoteEventEnabled2() const { return noteEventEnables[1].load(std::memory_order_relaxed); }
    uint8_t isNoteEventEnabled3() const { return noteEventEnables[2].load(std::memory_order_relaxed); }
    uint8_t isNoteEventEnabled4() const { return noteEventEnables[3].load(std::memory_order_relaxed); }
    uint8_t isNoteEventEnabled5() const { return noteEventEnables[4].load(std::memory_order_relaxed); }
    uint8_t isNoteEventEnabled6() const { return noteEventEnables[5].load(std::memory_order_relaxed); }
    uint8_t isNoteEventEnabled7() const { return noteEventEnables[6].load(std::memory_order_relaxed); }
    uint8_t isNoteEventEnabled8() const { return noteEventEnables[7].load(std::memory_order_relaxed); }
    int32_t getHostEventCount() const { return eventRing.size(); }
    const BankSelectLatch& bankSelectLatch(int channel) const { return bankLatches[size_t(channel & 15)]; }
    const NoteBookkeeping& noteBookkeeping() const { return notes; }

    // ---- Editor state -------------------------------------------------------------
    // Per track (0-7) of the current playing mode; program mode ignores the track.
    void setSelectedDrumKey(int32_t track, int32_t key); // render thread too (key chase)
    void notifySelectedDrumKeyChanged(int32_t track);
    int32_t getSelectedDrumKey(int32_t track);
    void setVdfSelect(int32_t track, int32_t value);
    void setVdfEgSelect(int32_t track, int32_t value);
    void setVdaSelect(int32_t track, int32_t value);
    void notifyVdfSelectChanged(int32_t track, int32_t value);
    void notifyVdfEgSelectChanged(int32_t track, int32_t value);
    void notifyVdaSelectChanged(int32_t track, int32_t value);
    int32_t getVdfSelect(int32_t track);
    int32_t getVdfEgSelect(int32_t track);
    int32_t getVdaSelect(int32_t track);
    void setKeyChase(int32_t track, int32_t value);
    void notifyKeyChaseChanged(int32_t track, int32_t value);
    int32_t getKeyChase(int32_t track);
    void setMasterEffectSelect(int32_t value);
    void setInsertEffectSelect(int32_t track, int32_t value);
    void notifyMasterEffectSelectChanged(int32_t value);
    void notifyInsertEffectSelectChanged(int32_t value);
    int32_t getMasterEffectSelect();
    int32_t getInsertEffectSelect(int32_t track);
    // EG points 0-3: OSC pitch EGs start, attack, decay, release; VDF and VDA EGs
    // attack, decay, sustain, release. No notification.
    void setOsc1EgPoint(int32_t track, int32_t point);
    void setOsc2EgPoint(int32_t track, int32_t point);
    void setVdf1EgPoint(int32_t track, int32_t point);
    void setVdf2EgPoint(int32_t track, int32_t point);
    void setVda1EgPoint(int32_t track, int32_t point);
    void setVda2EgPoint(int32_t track, int32_t point);
    int32_t getOsc1EgPoint(int32_t track);
    int32_t getOsc2EgPoint(int32_t track);
    int32_t getVdf1EgPoint(int32_t track);
    int32_t getVdf2EgPoint(int32_t track);
    int32_t getVda1EgPoint(int32_t track);
    int32_t getVda2EgPoint(int32_t track);
    // The current combination's name: up to 13 bytes of text, zero-filled.
    void setCombinationName(const char* text);
    void notifyCombinationRenamed();
    std::string getCombinationName();
    // Clears the drum key, key chase, select and EG-point bytes of a track (0-7) of
    // the current mode, as a program loaded into it does.
    void clearTrackEditorState(int32_t track);

    // ---- Effect routing parameters ----------------------------------------------
    // Master ids 0-14 (MasterEffectRoutingParameterId) of the current combination or
    // multi; nothing in program mode and on the global page. For ids 6 and 7 a set flag
    // means the value is the pan switch, a clear flag the pan.
    void setMasterEffectRoutingParameter(int32_t id, int32_t flag, int32_t value);
    int32_t getMasterEffectRoutingParameter(int32_t id, int32_t flag);
    // Insert ids 0-10 (InsertEffectRoutingParameterId) of a track's program in the
    // current mode. For ids 2-5 the getter answers the user value unless raw is set.
    void setInsertEffectRoutingParameter(int32_t track, int32_t id, int32_t flag, int32_t value,
                                         int32_t spare);
    int32_t getInsertEffectRoutingParameter(int32_t track, int32_t id, int32_t raw);
    // Type parameter 0-7 of slot 0 / 1.
    void setMasterEffectKnobValue(int32_t slot, int32_t parameter, int32_t spare, int32_t value);
    int32_t getMasterEffectKnobValue(int32_t slot, int32_t parameter);
    void setInsertEffectKnobValue(int32_t track, int32_t slot, int32_t parameter, int32_t spare,
                                  int32_t value);
    int32_t getInsertEffectKnobValue(int32_t track, int32_t slot, int32_t parameter);
    // Send a whole playing block to its unit.
    void pushMasterEffectSettings();
    void pushInsertEffectSettings(int32_t part);
    // User values of a track's offset-controlled parameters in a playing mode (0-2).
    TrackOffsetBase& trackOffsetBase(int32_t playingMode, int track);

    // ---- Track offsets ----------------------------------------------------------
    // Makes the user values of (current mode, track) equal to its edit program's bytes.
    void refreshTrackOffsetBase(int track);
    // Zeroes the track's offsets in the current mode and refreshes its user values.
    void clearTrackOffsets(int track);

    // ---- Render and mix cycle ----------------------------------------------------
    // Render thread: process, processReplacing. Main thread: the rest.
    void resume() override;
    void suspend() override;
    // Reallocates the work buffers when the size changes; call before rendering starts.
    void setBlockSize(int32_t size) override;
    void beginProcess() {}
    void setTempo(float bpm);
    float getTempo() const { return tempo; }
    int32_t getExtraOutputPairCount() const { return extraOutputPairs; }
    void resetAllParts();
    int getSoundingVoiceCount() const;
    const ToneGenerator& getToneGenerator() const { return toneGenerator; }
    // Plays from these tables and wave data instead of the built-in set (not owned; they
    // must outlive the host or be replaced first). Main thread, before or while rendering.
    void setSoundSet(const SoundSet& set);
    CV9fx& masterEffectUnit() { return *masterUnit; }
    CV9fx& insertEffectUnit(int part) { return *insertUnits[size_t(part)]; }
    float getPartGain(int part) const { return partGain[size_t(part)]; }
    float getMasterReturnGain() const { return masterReturnGain; }
    float getCurrentOutputGain() const { return currentOutputGain; }
    void setOutputVolume(float volume) { outputVolume.store(volume, std::memory_order_relaxed); }
    // ---- Track parameters -------------------------------------------------------
    // Sets track parameter id (TrackParameterId) of track 0-7 in the current mode.
    // Ids 2, 3 and 11 read the alternative value, the others the value; the spare
    // argument is never read. Levels, pan, mute, solo, the insert switch, the offsets
    // and the sends travel through the track's automation parameter.
    void setTrackParameter(int32_t track, int32_t id, int32_t alternativeValue, int32_t value, int32_t spare);
    // The stored value (signed rows sign-extended); 0 for ids above 27, tracks above 7,
    // and for the sends outside multi mode.
    int32_t getTrackParameter(int32_t track, int32_t id, int32_t spareA, int32_t spareB);
    // Per-mode setters and getters, installed through the per-mode table; also called
    // from the render thread when MIDI controllers drive track parameters.
    void SetCombiTrackParameter(int32_t track, int32_t id, int32_t alternativeValue, int32_t value,
                                int32_t spare);
    void SetMultiTrackParameter(int32_t track, int32_t id, int32_t alternativeValue, int32_t value,
                                int32_t spare);
    void SetProgramTrackParameter(int32_t track, int32_t id, int32_t alternativeValue, int32_t value,
                                  int32_t spare);
    int32_t GetCombiTrackParameter(int32_t track, int32_t id, int32_t spareA, int32_t spareB);
    int32_t GetMultiTrackParameter(int32_t track, int32_t id, int32_t spareA, int32_t spareB);
    int32_t GetProgramTrackParameter(int32_t track, int32_t id, int32_t spareA, int32_t spareB);
    // Rewrites the playing copy's outputs, send levels and send buses of combination
    // track 0-7 from its edit copy: outputs 1 and 2 become sends of 99 to bus 0 and 1.
    void deriveCombinationTrackSends(int track);
    // Automation setter: index 1 + 15 x track + entry, value 0..1 (AutomationParameters.h).
    void setParameter(int32_t index, float value) override;

    // ---- Automation parameters and plug-in programs ------------------------------
    // Index 0 "Master Volume" reads 0 and shows an empty text; 1-120 read track
    // (index - 1) / 15, entry (index - 1) % 15 of the current mode as 0..1. Negative
    // indexes and indexes above 120 read 0, an empty name and an empty display.
    float getParameter(int32_t index) override;
    std::string getParameterName(int32_t index) override;
    std::string getParameterDisplay(int32_t index) override;
    int32_t getParameterCount(int32_t category) const; // 121 for category 0, else 0
    int32_t getProgramCount() const;                   // 100
    // Plug-in programs: the sounds of the current bank (combinations in combination
    // mode, the current track's programs otherwise). Names carry ">" and "<" for the
    // characters 126 and 127.
    void setProgram(int32_t index) override;
    std::string getProgramName() override;
    bool getProgramNameIndexed(int32_t category, int32_t index, std::string& text);

    // ---- Controller learn and assignment -----------------------------------------
    // Learn state: state 0 = not learning; learn mode 1 lets the MIDI intake bind the
    // next controller received on a track's channel to the target (TrackParameterId).
    void setControllerLearn(int32_t ignored, int32_t learnMode, int32_t target, int32_t state);
    int32_t getControllerLearnState() const;
    // Binds controller 0-95 to target 0-27 in the global record's assignment pairs,
    // releasing the target's other controller and the controller's other target; a
    // controller of 96 or more only releases. Main or render thread; no allocation.
    void assignLearnedController(int32_t target, int32_t controller, int32_t spareA, int32_t spareB);
    // Lowest controller 0-95 bound to target 0-27, else -1.
    int32_t findControllerOfTarget(int32_t target);
    void notifyControllerAssigned(int32_t assigned, int32_t target, int32_t controller);

    // ---- System Exclusive import ------------------------------------------------
    // Dumps of the instrument and its later model (SysExFormat.h). The type is 0-5
    // (SysExDumpType) or -1 when the envelope is not recognised.
    int32_t parseSysExHeader(const uint8_t* data, size_t size);
    // Imports a dump of that type into user banks 22-25, user drum kits 0-3 and the
    // global values; no playing part is reloaded and no parameter is announced. False,
    // with nothing changed, when the dump is not of that type, its length is not
    // listed or its data is malformed.
    bool importSysExData(const uint8_t* data, size_t size, int32_t type);
    // Reads at most 262,144 bytes, reports the type through type (when given) and,
    // unless bit 0 of checkFlags asks only for the check, imports. True only when the
    // dump is accepted (and, without the check flag, imported); listeners hear
    // sysExImported after every call, accepted or not.
    bool ImportSyx(const char* path, int32_t* type, int32_t checkFlags);
    bool ImportSyx(CHfcFile& file, int32_t* type, int32_t checkFlags);
    // Why the last import failed ("Failed to open file.", "Different type of SysEx
    // data.", ...); null after a success.
    const char* getSysExImportFailure() const { return sysExFailure; }

    // ---- Global parameters ------------------------------------------------------
    // Sets global parameter id (GlobalParameterId) 0-22; ids 11 and 22 take the note as
    // the alternative value, ids 21 and 22 read the text. No notification is sent.
    void setGlobalParameter(int32_t id, int32_t alternativeValue, int32_t value, int32_t spare,
                            const char* text);
    int32_t getGlobalParameter(int32_t id, int32_t index, int32_t spare) const;

    // ---- Audition state and track offsets (data access) ---------------------------
    AuditionState& auditionState() { return auditions; }
    // Offsets of track parameters 18-25 of a track (0-7) in a playing mode (0-2);
    // program mode has one record whatever the track.
    TrackOffsetRecord& trackOffsetRecord(int32_t playingMode, int track);

    // ---- Browser status ------------------------------------------------------------
    // Makes type the current browser type. For types 0-8 without a record, the OSC 1,
    // OSC 2 and drum-sound records are first filled from the current track; the given
    // record (or the stored one) is then written with writeBrowserStatus. Always tells
    // the listeners browserStatusChanged(type).
    void readBrowserStatus(int32_t type, const tagV9BrowserStatus* record);
    // Types 0-8: copies the fields flagged in the record and adds its flags to the
    // stored ones. Type 0 while a browser is current tells browserStatusWritten(view).
    void writeBrowserStatus(int32_t type, const tagV9BrowserStatus* record);
    // The stored record of type 0-8, copied whole for the browser; false otherwise.
    bool copyBrowserStatus(int32_t type, tagV9BrowserStatus* out) const;
    int32_t getBrowserType() const; // -1 while no browser is active

    // ---- Preview part and track on / off -------------------------------------------
    // Bit 4 of the channel byte of the current mode's edit track (combination and
    // multi: tracks 0-7, others 0; program mode: its single track).
    int32_t isTrackOff(int32_t track);
    // The initial program into track 0-7's edit program and its playing copy; silent.
    void resetTrackProgram(int32_t track);
    void resetTrackProgramAndSwitchOff(int32_t track);
    // Auditions on the preview part 8 for track 0-7 (bank a card bank index, clamped
    // with the index to the bank's count of the kind).
    void previewProgram(int32_t track, int32_t bank, int32_t index);
    void previewDrumKit(int32_t track, int32_t bank, int32_t index);
    void loadDrumKitIntoPart(int32_t part, int32_t bank, int32_t index);      // playing part 0-8
    void previewBrowserSelection(int32_t track, int32_t bank, int32_t index); // a multisound
    void previewDrumSound(int32_t track, int32_t bank, int32_t index);
    void setProgramPreviewAlone(int32_t on, int32_t store);
    void setDrumKitPreviewAlone(int32_t on);
    void setMultisoundPreviewAlone(int32_t on);
    void setDrumSoundPreviewAlone(int32_t on);
    uint8_t isProgramPreviewAlone() const;
    uint8_t isDrumKitPreviewAlone() const;
    uint8_t isMultisoundPreviewAlone() const;
    uint8_t isDrumSoundPreviewAlone() const;
    // Ending an audition; only endProgramPreview reads its track.
    void restoreEditBuffer(int32_t track); // a combination audition
    void endProgramPreview(int32_t track);
    void stopPreview(int32_t track); // a drum-kit audition
    void endMultisoundPreview(int32_t track);
    void endDrumSoundPreview(int32_t track);
    // Levels, pans, insert switches (multi: and sends) of the edit tracks back into
    // the playing tracks; nothing is switched on or off.
    void restorePlayingTracks();

    // ---- Writing to user banks and the current track -------------------------------
    // Into a session user bank (22-25) or a library bank (37, 38, 40, 41); an index
    // beyond the bank's entries (50 combinations or programs, 20 drum kits) writes
    // nothing and changes nothing. No notification.
    void writeCombinationToBank(int32_t bank, int32_t index);
    void writeTrackProgramToBank(int32_t track, int32_t bank, int32_t index);
    void writeDrumKitToBank(int32_t track, int32_t bank, int32_t index);
    bool isTrackEnabled(int32_t track);
    // Combination and multi mode: makes track 0-7 current, handing a running program
    // audition of the browser over to it.
    void setCurrentTrack(int32_t track);
    // After whole-data changes: no browser, no audition, playing tracks from the edit
    // data, a program-change request for the mode's program number.
    void refreshPlayState();
    // 256 plus the program number to announce after whole-data changes; -1 for none.
    int32_t getPendingProgramChangeRequest() const {
        return pendingProgramChangeRequest.load(std::memory_order_relaxed);
    }

    // ---- Names and categories of sounds and bank entries ---------------------------
    // Names travel as bytes of the instrument's character set; a name field is 13 bytes
    // and never read as a C string. Bank clamped to 0-41, index to the bank's count.
    std::string getMultisoundName(int32_t bank, int32_t index) const; // 10 characters
    std::string getDrumSoundName(int32_t bank, int32_t index) const;  // 12 characters
    // Category words of the same rows (0 for a bank without such entries).
    int32_t getMultisoundCategory(int32_t bank, int32_t index) const;
    int32_t getDrumSoundCategory(int32_t bank, int32_t index) const;
    // Track 0-7 of the current mode ("" otherwise).
    std::string getTrackProgramName(int32_t track);
    std::string getTrackDrumKitName(int32_t track);
    std::string getTrackOscMultisoundName(int32_t track, int32_t oscillator);
    std::string getTrackDrumKeySoundName(int32_t track);
    // The first 13 bytes of name, zero-padded, into the track's program (drum kit).
    void setTrackProgramName(int32_t track, const char* name);
    void setTrackDrumKitName(int32_t track, const char* name);
    // Category words (16 bits): setters write user and library banks only and also
    // set the current data's word; getters answer 0 for banks without such entries.
    void setCombinationInstrument(int32_t bank, int32_t index, int32_t value);
    void setCombinationCharacter(int32_t bank, int32_t index, int32_t value);
    void setProgramInstrument(int32_t bank, int32_t index, int32_t value);
    void setProgramCharacter(int32_t bank, int32_t index, int32_t value);
    void setDrumKitInstrument(int32_t bank, int32_t index, int32_t value);
    // Bank -1: the current combination, or the program (kit) of track index.
    int32_t getCombinationInstrument(int32_t bank, int32_t index);
    int32_t getCombinationCharacter(int32_t bank, int32_t index);
    int32_t getProgramInstrument(int32_t bank, int32_t index);
    int32_t getProgramCharacter(int32_t bank, int32_t index);
    int32_t getDrumKitInstrument(int32_t bank, int32_t index);
    // The name rows the host reads (the generated ones unless replaced, e.g. by tests).
    void setSoundNameTable(const SoundNameTable& table) { soundNames = table; }

    // ---- Data initialisation -------------------------------------------------------
    void initializeAll();
    void clearAllTrackPrograms();
    void clearTrackProgram(int32_t track, bool notify);
    void initializeCurrentData();
    void initializeTrackProgram(int32_t track);
    void notifyAllTrackProgramsCleared();
    void notifyTrackProgramCleared(int32_t track);
    // ---- Card banks and sound selection -----------------------------------------
    // Counts of a bank clamped to 0-41; getBankEntryCount (multisounds) answers 0
    // outside 0-41.
    int32_t getCardBankCombinationCount(int32_t bank) const;
    int32_t getCardBankProgramCount(int32_t bank) const;
    int32_t getBankDrumKitCount(int32_t bank) const;
    int32_t getBankDrumSoundCount(int32_t bank) const;
    int32_t getBankEntryCount(int32_t bank) const;
    // Shown names of bank entries (bank clamped to 0-41, index to the bank's count);
    // "" for a bank without such entries or a preset resource that is not loaded.
    std::string getCombinationNameOfBank(int32_t bank, int32_t index) const;
    std::string getProgramNameOfBank(int32_t bank, int32_t index) const;
    std::string getDrumKitNameOfBank(int32_t bank, int32_t index) const;

    // Selections clamp the bank to 0-41 and the index to the bank's count of the kind.
    // Main thread, or the render thread when a MIDI program change selects: they
    // allocate nothing, copy records under the engine lock and notify with no lock held.
    void selectCombination(int32_t bank, int32_t index); // combination mode only
    // flags bit 0: the MIDI program-change path (keeps the channel's bank-select latch).
    void selectProgram(int32_t track, int32_t bank, int32_t index, int32_t flags);
    void selectDrumKit(int32_t track, int32_t bank, int32_t index);
    void selectSound(int32_t track, int32_t oscillator, int32_t bank, int32_t index); // oscillator 0 / 1
    void selectDrumSound(int32_t track, int32_t bank, int32_t index); // into the selected drum key
    // Plays a combination of the sound selector on the playing copies only; the edit
    // data and the combination reference stay as they are. Combination mode only.
    void selectFromSoundSelector(int32_t bank, int32_t index);
    // A card kit's pan 101, 102, 103 means the sub bus at pan 0, 50, 100.
    void convertCardDrumKey(int32_t track, int32_t key, int32_t pan, int32_t playingOnly);
    // The send rule of deriveCombinationTrackSends applied to playing track 0-7 and
    // its playing program alone.
    void derivePlayingTrackSends(int track);
    // Sets (off > 0) or clears the off bit of playing track 0-8; unless playingOnly, the
    // whole channel byte goes to the edit track of the current mode. Always notifies.
    void setTrackOnOff(int32_t track, int32_t off, int32_t playingOnly);

    // Where the current sounds came from (track 0-7 of the current mode; 0 when the
    // mode has no edit program for the track).
    int32_t getCurrentCombinationBank();
    int32_t getCurrentCombinationIndex();
    int32_t getTrackProgramBank(int32_t track);
    int32_t getTrackProgramIndex(int32_t track);
    int32_t getTrackOsc1SoundBank(int32_t track);
    int32_t getTrackOsc1SoundIndex(int32_t track);
    int32_t getTrackOsc2SoundBank(int32_t track);
    int32_t getTrackOsc2SoundIndex(int32_t track);
    int32_t getTrackDrumKitBank(int32_t track);
    int32_t getTrackDrumKitIndex(int32_t track);
    int32_t getTrackDrumKeySoundBank(int32_t track);
    int32_t getTrackDrumKeySoundIndex(int32_t track);

    // Name-change notifications; the name-carrying ones notify only when a name is given.
    void notifyCurrentCombinationNameChanged(int32_t number, const char* name);
    void notifyCombinationChanged(int32_t bank, int32_t index);
    void notifyProgramNameChanged(int32_t track, const char* name);
    void notifyProgramChanged(int32_t track, int32_t bank, int32_t index);
    void notifyMultisoundNameChanged(int32_t track, const char* name);
    void notifyMultisoundNameChanged2(int32_t track, const char* name);
    void notifyMultisoundNameChanged3(int32_t track, int32_t number, const char* name);
    void notifyMultisoundRenamed(int32_t track, const char* name);

    // The host-side banks and the process-wide preset store (data access).
    HostBanks& hostBanks() { return *banks; }
    const CardBankStore* cardBankStore() const { return bankStore.get(); }

    // ---- Program parameters -------------------------------------------------------
    // Sets program parameter id (ProgramParameterId, 0-168) of the edit program of
    // track 0-7 in the current mode (program mode: the program-mode program, whatever
    // the track). Each id reads only the argument its row names (ProgramParameterTable.h);
    // extra is read by none. Then the track's playing copy is refreshed, also for ids
    // above 168. Dropped while a combination is auditioned, and for the current track
    // while a program is; tracks outside 0-7 are ignored.
    void setProgramParameter(int track, int id, int switchValue, int value, int extra);
    // The stored value, signed fields sign-extended, single bits 0 / 1. Offset-controlled
    // ids answer the user value for switchArg 0, the program byte otherwise. 0 for ids
    // above 168 and for tracks without an edit program.
    int getProgramParameter(int track, int id, int switchArg, int valueArg);
    // Recomputes one MG's tempo-synchronised rate of a part (tempo in BPM) and hands it
    // to the tone generator: fromPlayingCopy reads the playing copy of part 0-8, else the
    // edit program of part 0-7 (the part is clamped into that range).
    void updatePitchMgSyncRate(int part, bool fromPlayingCopy, float tempo);
    void updateVdfMgSyncRate(int part, bool fromPlayingCopy, float tempo);
    void updateVdaMgSyncRate(int part, bool fromPlayingCopy, float tempo);

    // What program edits and MG re-timings handed on, per part, for inspection (the
    // voice display, tests). Written under the engine lock.
    struct ProgramEditTrace {
        std::array<uint32_t, kPlayingTrackCount> voiceCuts{};          // voice cuts asked for
        std::array<uint32_t, kPlayingTrackCount> insertEffectPushes{}; // insert units brought up to date
        std::array<std::array<uint32_t, kPlayingTrackCount>, 3> mgSyncUpdates{}; // per MG (pitch, VDF, VDA)
        std::array<std::array<int32_t, kPlayingTrackCount>, 3> mgSyncSteps{};    // last int(rate x 660)
    };
    const ProgramEditTrace& programEditTrace() const { return editTrace; }

    // ---- Engine chunks and data blocks --------------------------------------------
    // Extracts fill the kind's staging buffer from a snapshot of the engine data taken
    // under the engine lock and answer the chunk's total size; the buffer stays valid
    // until the next extract of the same kind. A null out-pointer only answers the size.
    static constexpr int32_t kExportConversion = 1;  // extractAllData: bank-39 sounds converted
    static constexpr int32_t kRestoreGlobalData = 1; // applyAllData: global bytes restored
    size_t extractAllData(uint8_t** out, int32_t flags);
    size_t extractProgramState(uint8_t** out);
    size_t extractCombinationData(uint8_t** out);
    size_t extractMultiData(uint8_t** out);
    size_t extractProgramData(uint8_t** out);
    // Applies take a whole chunk as it lies in a file (header big-endian, size bytes).
    // A chunk whose length, id, size field, version, flags or plug-in identifier does
    // not fit answers false before anything changes; bytes that index tables are
    // clamped into range on the way in.
    bool applyAllData(const uint8_t* block, size_t size, int32_t flags);
    bool applyProgramState(const uint8_t* block, size_t size);
    bool applyCombinationData(const uint8_t* block, size_t size);
    bool applyMultiData(const uint8_t* block, size_t size);
    bool applyProgramData(const uint8_t* block, size_t size);
    // Header checks of a chunk of the kind, the plug-in identifier included: the
    // owner's own (Accepted by isUniqueId, "QTV9" without an owner) or "PXTB".
    ChunkCheck checkChunk(const uint8_t* chunk, size_t size, ChunkKind kind);
    bool acceptsPluginId(int32_t id);
    // 256 plus the program number kept in the mode's editor state after a data apply;
    // -1 until one is made.
    // The session user banks, the library slots and the best collection.
    HostBanks& sessionBanks();

    // ---- Session, chunk and card-library files ------------------------------------
    // Every operation answers true or false and never throws. Saving writes a temporary
    // file in the target's folder, flushes it to disk and renames it over the target,
    // so a failed save leaves the old file untouched. The last failure's text is kept
    // for inspection (getLastFileFailure).
    void setAllFilePath(const char* path);
    void setCombinationFilePath(const char* path);
    void setMultiFilePath(const char* path);
    void setProgramFilePath(const char* path);
    std::string getAllFilePath() const { return allFilePath; }
    std::string getCombinationFilePath() const { return combinationFilePath; }
    std::string getMultiFilePath() const { return multiFilePath; }
    std::string getProgramFilePath() const { return programFilePath; }
    std::string getLastFileFailure() const { return lastFileFailure; }

    static constexpr int32_t kAllChunkFile = 0; // file kinds of the All operations
    static constexpr int32_t kVstBankFile = 1;
    static constexpr int32_t kCheckOnly = 1; // check flags bit 0: verify, change nothing
    bool loadSessionFile(const char* path, int32_t kind);
    bool LoadV9All(const char* rememberedPath, const char* filePath, int32_t kind);
    bool LoadV9All(CHfcFile& file, int32_t kind, int32_t checkFlags);
    bool saveSessionFile(const char* path);
    bool SaveV9All(const char* rememberedPath, const char* filePath, int32_t flags);
    bool SaveV9All(CHfcFile& file, int32_t kind, int32_t flags);
    void notifySessionChanged();

    bool LoadV9Cobmi(const char* path, int32_t checkFlags);
    bool LoadV9Cobmi(CHfcFile& file, int32_t checkFlags);
    bool LoadV9Multi(const char* path, int32_t checkFlags);
    bool LoadV9Multi(CHfcFile& file, int32_t checkFlags);
    bool LoadV9Prog(const char* path, int32_t checkFlags);
    bool LoadV9Prog(CHfcFile& file, int32_t checkFlags);
    bool SaveV9Combi(const char* path);
    bool SaveV9Combi(CHfcFile& file);
    bool SaveV9Multi(const char* path);
    bool SaveV9Multi(CHfcFile& file);
    bool SaveV9Prog(const char* path);
    bool SaveV9Prog(CHfcFile& file);

    // Card libraries: 100 combinations, 100 programs and 40 drum kits of two library
    // slots, no header. A missing file reads as initial data; a file of any other size
    // leaves the destination (and so its slots) as they were and answers false.
    static constexpr size_t kCardLibraryFileSize = 1770260;
    static constexpr size_t kBestProgramsFileSize = 186900;
    bool readCardLibrary(const char* path, uint8_t* destination);
    bool writeCardLibrary(const char* path, const uint8_t* bytes);
    // A null path leaves that file's slots alone.
    bool loadCardLibraries(const char* path1, const char* path2);
    bool saveCardLibraries(const char* path1, const char* path2);
    // The 100 best-collection programs: replaced only by a complete file of exactly
    // 186,900 bytes while the preset resources are loaded.
    bool readBestPrograms(const char* path);
    bool writeBestPrograms(const char* path);

    // ---- VST bank and program files and compressed chunks -------------------------
    // A bank file (fxb) carries the whole instrument as the compressed All chunk, a
    // program file (fxp) the uncompressed program-state chunk, both in the opaque-chunk
    // form. Only the instrument's own identifier ("QTV9") is accepted, in the file head
    // and in the chunk it carries. Every failure answers false and leaves the engine
    // data unchanged; its text is kept for getLastFileFailure. Compression and
    // decompression share one process-wide state; one that finds it in use elsewhere
    // fails at once.
    static constexpr int32_t kVstProgramFile = 1; // program flag bit 0: fxp, else fxb
    // With check flags bit 0 the file is verified whole (decompressed and its chunk
    // checked) and nothing is applied.
    bool readVstFile(CHfcFile& file, int32_t programFlag, int32_t checkFlags);
    bool writeVstFile(CHfcFile& file, int32_t programFlag);
    // By path. Saving writes a temporary file renamed over the target; a bank-file
    // read announces sessionChanged after every attempt, as the All reader does.
    bool loadVstFile(const char* path, int32_t programFlag, int32_t checkFlags);
    bool saveVstFile(const char* path, int32_t programFlag);
    // The compressed All chunk (header big-endian, flags bit 0 set); false with the
    // vector empty when compression fails.
    bool getChunk(std::vector<uint8_t>& chunk);
    // Restores the whole instrument, global data included, from a compressed All
    // chunk (identifier the owner's or "PXTB") and announces sessionChanged.
    bool setChunk(const std::vector<uint8_t>& chunk);

protected:
    // Notifies every listener with a host-model operation, last registered first.
    template <class F> void notify(F&& f) const {
        forEachListener([&](CGVTHostListener* l) {
            if (auto* v9 = dynamic_cast<CV9HostListener*>(l)) f(v9);
        });
    }

private:
    // Per-mode accessor routines (installed through ModeAccessors).
    PartRecord* combinationPartRecord(int track);
    PartRecord* multiPartRecord(int track);
    PartRecord* programPartRecord(int track);
    ProgramRecord* combinationTrackProgram(int track);
    ProgramRecord* multiTrackProgram(int track);
    ProgramRecord* programModeTrackProgram(int track);
    TrackRecord* combinationTrackSetup(int track);
    TrackRecord* multiTrackSetup(int track);
    TrackRecord* programModeTrackSetup(int track);
    void refreshCombinationPlayingProgram(int track);
    void refreshMultiPlayingProgram(int track);
    void refreshProgramModePlayingProgram(int track);
    int combinationCurrentTrack() const;
    int multiCurrentTrack() const;
    int programModeCurrentTrack() const;

    void installModeAccessors(int32_t playingMode);
    void loadModeIntoPlayingArea(int32_t playingMode);
    int32_t currentSoundIndex(int32_t playingMode) const;
    void initializeHostData();

    // ---- Track parameters (private) -------------------------------------------
    void setModeTrackParameter(int32_t playingMode, int32_t track, int32_t id, int32_t alternativeValue,
                               int32_t value);
    int32_t getModeTrackParameter(int32_t playingMode, int32_t track, int32_t id);
    void storeTrackParameter(int32_t playingMode, int track, int32_t id, int32_t alternativeValue,
                             int32_t value, TrackNotificationList& notes);
    void setTrackMute(int32_t playingMode, int track, int32_t value, TrackNotificationList& notes);
    void setTrackSolo(int32_t playingMode, int track, int32_t value, TrackNotificationList& notes);
    void handOverAudibleMask(int32_t playingMode, int track, bool soloEdit);
    uint8_t* modeEditorBlock(int32_t playingMode);
    TrackRecord* modeTrackSetup(int32_t playingMode, int track);
    int modeCurrentTrack(int32_t playingMode) const;
    void notifyTrackParameter(int32_t track, int32_t id) const;
    // Sends a track change out as automation parameter index (value 0..1): to the
    // owner when the global automation switch is on (the plug-in object passes it
    // back into setParameter), else straight into setParameter.
    void sendTrackAutomation(int32_t index, float value);
    // Sets the program parameters that track offset 18-24 acts on again from their
    // user values, so that the program bytes carry the new offset.
    void reapplyTrackOffset(int track, int32_t id);
    // Sets insert-effect routing parameters 2-5 of the track again from their user
    // values, so that they carry the new dry/wet offset (25).
    void reapplyInsertEffectBalance(int track);

    // ---- Global parameters (private) ------------------------------------------
    void moveProgramModeToGlobalChannel(uint8_t channel);

    // ---- Initial data (private) -----------------------------------------------
    void resetHostState();
    void initializePlayingArea();
    void initializeEditorState();
    void initializeEditData();
    // Resets the MIDI intake's per-channel state: bank-select latches -1 with no
    // request pending, RPN state and note bookkeeping cleared.
    void resetMidiIntakeState();
    // Preset card banks, best-collection programs, user and library banks and the
    // first preset selections; see CV9HostInitialData.cpp.
    bool loadPresetsAndBestPrograms();
    void initializeUserAndLibraryBanks();
    void selectInitialCombination();
    void loadFirstPresetProgram();
    // Hands the playing area and the global record to the tone generator.
    void bindToneGeneratorData();

    // ---- Card banks and sound selection (private) ------------------------------
    // The edit track of a selection: tracks 0-7, track 0 in program mode; -1 else.
    int selectionTrack(int32_t track) const;
    // Program record of a host-side bank (types 4-6), null for other banks.
    const ProgramRecord* hostBankProgram(int32_t bank, int32_t index) const;
    const CombinationRecord* hostBankCombination(int32_t bank, int32_t index) const;
    const DrumKitRecord* bankDrumKit(int32_t bank, int32_t index) const; // preset or host
    // A program of any bank into playing program part (card programs with their
    // conversion and kit); false when nothing was loaded. With playingOnly the card
    // kit goes into the playing copy alone, else it is selected into the track.
    bool loadBankProgramIntoPart(int part, int32_t bank, int32_t index, bool playingOnly);
    bool loadCardProgramIntoPart(int part, int32_t bank, int32_t index, bool playingOnly);
    // A bank's drum kit into playing program part, card keys converted; false when
    // the bank has none.
    bool loadDrumKitIntoPlayingProgram(int part, int32_t bank, int32_t index);
    // The combination of a bank into the playing copies and, with intoEdit, into the
    // current combination.
    void buildCombination(int32_t bank, int32_t index, bool intoEdit);
    void buildCardCombination(int32_t bank, int32_t index, bool intoEdit);
    void buildWholeCombination(const CombinationRecord& source, bool collection, bool intoEdit);
    void emptyCardCombinationTrack(int track, bool intoEdit);
    void resetPartsForCombination();
    void notifyKeysReleased();
    uint8_t* selectionEditorBlock(int32_t playingMode);
    int trackMidiChannel(int32_t playingMode, int track);
    template <class F> int32_t readTrackProgram(int32_t track, F read);
    ShownName bankMultisoundName(int32_t bank, int32_t index) const;
    ShownName bankDrumSoundName(int32_t bank, int32_t index) const;

    // The send rule of the combination tracks: outputs and sends of source, given
    // its program's oscillator mode, into playing (which may be source itself).
    static void deriveTrackSends(const TrackRecord& source, const ProgramRecord& program,
                                 TrackRecord& playing);
    // Calls the selections make into other families (CV9HostSelectionHooks.cpp).

    // Tempo-synchronised MG rates of a part, from its playing copy or its edit program.
    void retimeTrackMgs(int part, bool fromPlayingCopy);
    void clearBankSelectRequest(int channel) noexcept; // MIDI intake: pending flag of a channel
    void queueToneGeneratorMessage(int status, int data1, int data2) noexcept; // under the engine lock
    void reloadPlayingPart(int part) noexcept; // tone generator: part's program replaced

    // Copies count records into bank storage under the engine lock, a few records per
    // take, so that the render thread (which reads bank records only for a program
    // change, under the lock) never waits for more than a short copy and never sees
    // a record half written. Bank records are written only on the main thread, which
    // therefore reads them without the lock.
    template <class Record> void storeBankRecords(Record* to, const Record* from, size_t count) {
        constexpr size_t kPiece = sizeof(Record) >= kBankPieceBytes ? 1 : kBankPieceBytes / sizeof(Record);
        for (size_t done = 0; done < count; done += kPiece) {
            const size_t n = std::min(kPiece, count - done);
            std::lock_guard<EngineMutex> lock(engineLock);
            std::memcpy(static_cast<void*>(to + done), from + done, n * sizeof(Record));
        }
    }
    static constexpr size_t kBankPieceBytes = 32768;

    CardBankStoreUse bankStore;
    std::unique_ptr<HostBanks> banks = std::make_unique<HostBanks>();

    // ---- Program parameters (private) -----------------------------------------
    struct ProgramEdit; // one setter or getter call: row, records, track, arguments
    void runProgramSetter(ProgramEdit& edit);
    int32_t runProgramGetter(const ProgramEdit& edit);
    // Family code paths (CV9HostProgramParameters.cpp), one per ProgramFamily.
    void setProgramField(ProgramEdit& edit); // Value, Switch and Toggle rows
    void setProgramPartFlag(ProgramEdit& edit);
    void setProgramPolarity(ProgramEdit& edit);
    void setProgramMgFrequency(ProgramEdit& edit);
    void setProgramOffsetValue(ProgramEdit& edit);
    void setProgramOscMode(ProgramEdit& edit);
    void setProgramResonanceSwitch(ProgramEdit& edit);
    uint8_t& programEditByte(const ProgramEdit& edit);
    void updateMgSyncRate(int mg, int part, bool fromPlayingCopy, float bpm);
    // The edit program's playing copy: part track, or part 0 in program mode.
    int playingPartOfEdit(int track) const;
    void refreshEditedPlayingCopy(int track);
    // Track parameter 18-24 of the track in the current mode (-50..50).
    int32_t trackOffsetForEdit(int track, int trackParameter);
    float programEditTempo(); // BPM, from the owner (the stored tempo without one)

    // Plug-in points for work that lands separately; each is the single place its
    // caller reaches it through.
    // Cuts every voice of the edited track's part (ToneGenerator::killPartVoices).
    void cutVoicesForProgramEdit(int track);
    // Hands an MG's phase step per sample (1/65,536 cycle) of part 0-8 to
    // ToneGenerator::setPitchMgSyncRate / setVdfMgSyncRate / setVdaMgSyncRate.
    void handMgSyncRate(int mg, int part, float rate);
    // Field 0-19 of the track's TrackOffsetBase in the current mode, or null while the
    // offset bases are not kept: user values then read back as the program byte.
    uint8_t* trackOffsetBaseField(int track, int field);
    // Brings the track's insert-effect unit up to date from its playing program
    // (CV9Host::pushInsertEffectSettings).
    void pushTrackInsertEffect(int track);
    // The track's selected drum key 0-127 of the current mode's editor state
    // (CV9Host::getSelectedDrumKey).
    int selectedDrumKeyForEdit(int track);
    // Sets the track's VDF select, VDF EG select and VDA select to 0, each notifying
    // (CV9Host::setVdfSelect, setVdfEgSelect, setVdaSelect).
    void clearTrackEditorSelects(int track);
    // True while a browser type is selected (browser status); the tempo then re-times
    // from the playing copies and the preview part too.
    bool browserTypeSelected() const;
    void retimeTempoSyncedMgs(float bpm); // after a tempo change

    ProgramEditTrace editTrace;

    static const ModeAccessors kModeAccessors[kPlayingModeCount];

    // Playing area: what the tone generator and the mix read.
    PlayingHead playingHead{};
    std::array<TrackRecord, kPlayingTrackCount> playingTracks{};
    std::array<ProgramRecord, kPlayingTrackCount> playingPrograms{};

    // Edit data of the three modes.
    CombinationRecord combination{};
    MultiRecord multi{};
    ProgramModeRecord programMode{};
    std::array<PartRecord, kTrackCount> combinationParts{};
    std::array<PartRecord, kTrackCount> multiParts{};
    PartRecord programPart{};
    EditorState editor{};

    std::unique_ptr<GlobalRecord> global;
    std::unique_ptr<PartRecord> initialPartRecord;

    std::atomic<const ModeAccessors*> accessors{nullptr};
    std::atomic<int32_t> storedMode{0};
    std::atomic<int32_t> pluginProgramIndex{0}; // the plug-in program; program changes set it too

    // Fades of the render cycle: while set, a part (or the master return) fades out.
    std::array<std::atomic<uint8_t>, kPlayingTrackCount> partHold{};
    std::atomic<uint8_t> globalHold{0};
    std::atomic<uint16_t> audibleMask{0x1FF}; // bit p = part p audible

    CGVTHostOwner* renderOwner = nullptr; // second owner copy used by the render cycle; not owned

    // ---- Track parameter and initial-data state ----------------------------------
    AuditionState auditions;
    std::array<TrackOffsetRecord, kTrackCount> combinationTrackOffsets{};
    std::array<TrackOffsetRecord, kTrackCount> multiTrackOffsets{};
    TrackOffsetRecord programTrackOffset{};

    static std::atomic<int> engineHostCount;

    // Refreshes the user values of every track of every playing mode from its program.
    void refreshAllTrackOffsetBases();

    // ---- MIDI intake (private) --------------------------------------------------
    struct MidiTrackView; // what the decoder reads of the tracks, copied under the engine lock
    MidiTrackView takeMidiTrackView();
    void handleController(const MidiTrackView& view, int ch, int controller, int value);
    void drainNote(const MidiTrackView& view, const HostEvent& e);
    void drainRotarySpeed(int ch, bool on);
    void drainProgramChange(const MidiTrackView& view, int ch, int program);
    // Where decoded messages reach the sound selection and controller learn.
    void learnControllerFromMidi(int channel, int controller);
    void selectCombinationFromMidi(int32_t bank, int32_t index);
    void selectProgramFromMidi(int track, int32_t bank, int32_t index);

    // ---- System Exclusive import (private) -------------------------------------
    SysExDestination sysExDestination();
    void notifySysExImported();
    const char* sysExFailure = nullptr;

    // ---- Plug-in programs (private) ----------------------------------------------
    struct PluginProgramRef {
        bool combination = false; // the current combination's bank, else a track's
        int32_t bank = 0, index = 0;
        int track = 0;
    };
    // Program mode's track, or the multi's current track, or the current combination.
    PluginProgramRef pluginProgramRef();
    std::string pluginProgramName(int32_t index);

    // ---- Controller learn (private) ---------------------------------------------
    std::atomic<int32_t> controllerLearnState{0};
    std::atomic<int32_t> controllerLearnMode{0};
    std::atomic<int32_t> controllerLearnTarget{0};

    HostEventRing eventRing;
    std::array<RpnState, kMidiChannelCount> rpnStates{};
    std::array<BankSelectLatch, kMidiChannelCount> bankLatches{};
    NoteBookkeeping notes{};
    std::array<std::atomic<uint8_t>, 8> noteEventEnables{};

    // ---- Editor state (private) -------------------------------------------------
    enum class EditorField { DrumKey, KeyChase, InsertSelect, VdfSelect, VdfEgSelect, VdaSelect, Cleared };
    uint8_t* editorByte(EditorField field, int32_t track); // null outside modes 0-2
    void setSelectBit(EditorField field, int32_t track, int32_t value);
    void setEgPoint(EditorField field, int32_t track, int shift, int32_t point);
    int32_t getEgPoint(EditorField field, int32_t track, int shift);

    // ---- Effect routing (private) -------------------------------------------------
    uint8_t* masterEffectBlock();            // null outside combination and multi mode
    uint8_t* insertEffectBlock(int track);   // the track's edit program block
    int playingPartOfTrack(int track) const; // program mode plays track 0 on part 0
    void copyMasterBlockToPlaying();
    void copyInsertBlockToPlaying(int track);
    void sendToUnit(CV9fx& unit, int slot, int index, int value);
    void pushEffectBlock(CV9fx& unit, const uint8_t* block, bool drumsRouting);
    void loadEffectTypeDefaults(uint8_t* block, int slot, int type);
    void storeEffectKnob(uint8_t* block, int slot, int parameter, int value, CV9fx& unit);
    int32_t readEffectKnob(const uint8_t* block, int slot, int parameter) const;
    void setInsertWetLevel(int track, int id, int value, bool sendFirst);
    // The routing setters' work, made under the engine lock; true when the change is
    // to be announced.
    bool applyInsertEffectRoutingParameter(int32_t track, int32_t id, int32_t flag, int32_t value);
    bool applyMasterEffectRoutingParameter(int32_t id, int32_t flag, int32_t value);
    void setEffectPan(uint8_t* block, CV9fx& unit, int32_t id, int32_t flag, int32_t value);
    void setEffectOnSwitch(uint8_t* block, CV9fx& unit, int slot, int32_t value);

    std::array<TrackOffsetBase, kTrackCount> combinationOffsetBases{};
    std::array<TrackOffsetBase, kTrackCount> multiOffsetBases{};
    TrackOffsetBase programOffsetBase{};

    // ---- Render and mix cycle ----------------------------------------------------
    struct RenderSnapshot; // what one block reads of the playing data, copied under the engine lock
    void renderBlock(float** outputs, int32_t frames, bool accumulate) noexcept;
    uint32_t renderToneGenerator(int32_t frames) noexcept; // answers the activity word
    void mixParts(const RenderSnapshot& snap, int32_t frames, uint8_t pairActive[8]) noexcept;
    void mixMasterReturn(const RenderSnapshot& snap, int32_t frames, uint8_t pairActive[8]) noexcept;
    void applyOutputLevel(const RenderSnapshot& snap, int32_t frames) noexcept;
    void allocateRenderBuffers(int32_t size);

    // ---- Tone-generator call sites (made under the engine lock) ------------------
    void drainHostEvents() noexcept;
    void resetToneGenerator() noexcept;
    void resetToneGeneratorChannels() noexcept;
    void killPartVoices(int part) noexcept;
    void resetMidiChannel(int channel) noexcept;
    void retimeTempoSyncedMgs(); // after a mode change

    static constexpr int kPartChannelCount = 4 * kPlayingTrackCount; // 36
    std::vector<float> renderStorage;                                // every render buffer, one allocation
    std::array<float*, kPartChannelCount> partBuffers{};             // tone generator out, insert in
    std::array<float*, kPartChannelCount> insertOutputs{};           // insert out
    std::array<float*, 4> sendBuses{};                               // bus 0 L/R, bus 1 L/R
    std::array<float*, 4> masterOutputs{};                           // output 1 L/R, output 2 L/R
    std::array<float*, 2> mixOutputs{}; // the 2N+2 output channels before delivery
    float* rampGains = nullptr;         // per-sample gains of one ramp
    int32_t renderBufferSize = 0;       // samples per buffer

    std::array<float, kPlayingTrackCount> partGain{}; // 0..1, render thread
    float masterReturnGain = 0.0f;
    bool masterActive[2] = {false, false}; // master unit slots, read with the effect lock in mixParts
    float currentOutputGain = 1.0f;
    std::atomic<float> outputVolume{1.0f};
    int32_t extraOutputPairs = 0;
    float tempo = 120.0f; // BPM

    ToneGenerator toneGenerator; // every call under the engine lock
    std::unique_ptr<CV9fx> masterUnit;
    std::array<std::unique_ptr<CV9fx>, kPlayingTrackCount> insertUnits;
    // ---- Engine chunks and files (private) ------------------------------------------
    std::array<std::vector<uint8_t>, kChunkKindCount> chunkStaging; // one per ChunkKind
    std::vector<uint8_t> applyScratch; // a chunk being applied, clamped before use
    std::string allFilePath, combinationFilePath, multiFilePath, programFilePath;
    std::string lastFileFailure;

    uint8_t* stagingBuffer(ChunkKind kind);
    void writeChunkHeader(ChunkKind kind, uint8_t* chunk);
    EditorStateImage::OffsetSets offsetSets();
    void exportConvertProgram(ProgramRecord& program) const;
    void exportConvertTracks(TrackRecord* tracks, ProgramRecord* programs) const;
    // The chunk copied into applyScratch (false when refused).
    bool stageChunk(const uint8_t* block, size_t size, ChunkKind kind);
    int32_t chunkVersion() const; // of the staged chunk
    void killAllPartVoices();
    // The playing area of the current mode from its edit data, MG rates re-timed.
    // programStateRules: program mode reloads all nine parts on the global channel.
    void bringPlayingPartsUpToDate(bool programStateRules);
    void retimeAppliedPartMgs(int part);
    void setPendingProgramChangeRequest();
    void pushModeEffectSettings();
    void announceCombinationProgram();
    // The file operations' common paths.
    bool loadChunkFile(CHfcFile& file, ChunkKind kind, int32_t checkFlags, bool texts);
    bool saveChunkFile(CHfcFile& file, ChunkKind kind, const char* shortWriteText);
    // Writes a file through a temporary sibling renamed over it; write fills the open file.
    template <class Write> bool replaceFile(const char* path, Write&& write);
    bool fileFailure(const char* text);
    bool presetResourcesLoaded() const;
    const DrumKitRecord* firstPresetDrumKit() const;
    // Non-template form of replaceFile for the other file families.
    bool replaceFileWith(const char* path, const std::function<bool(CHfcFile&)>& write);

    // ---- VST files and compressed chunks (private) -----------------------------------
    // The last compressed All chunk: compressedChunkLength bytes used of a buffer whose
    // size is its capacity (grown to the needed length + 16,384 when too small).
    std::vector<uint8_t> compressedChunk;
    size_t compressedChunkLength = 0;
    // Extracts the All chunk (no export conversion) and compresses it into compressedChunk.
    bool compressAllData();
    // A bank chunk as a whole uncompressed All chunk in `block` (3,507,068 bytes): a
    // compressed one inflated, a plain one (when allowed) copied; its header checked
    // with the plug-in identifier accepted as the file or chunk rules say. Answers
    // nullptr on success, else the failure text.
    const char* decodeAllChunk(const uint8_t* chunk, size_t size, bool allowPlain, bool ownIdOnly,
                               std::vector<uint8_t>& block);
    int32_t ownPluginId();

    // ---- Browser status, preview part, bank writes, names, initialisation (private) --
    void refreshSoundBrowserStatus(int32_t type);
    void clearBrowserStatus();
    std::array<tagV9BrowserStatus, kBrowserTypeCount> browserStatus{};
    std::atomic<int32_t> currentBrowserType{kBrowserNone};
    // Set after whole-data changes so that the mode's program number is announced
    // again (chunk applies and refreshPlayState); -1 while nothing is pending.
    std::atomic<int32_t> pendingProgramChangeRequest{-1};
    void requestProgramChange(int32_t programNumber);

    // Shared steps of the auditions.
    bool auditionTrackValid(int32_t track) const { return track >= 0 && track < kTrackCount; }
    void bringBackOtherTracks(int track);
    void silenceTracks();
    void buildNeutralPreviewPart(int track);
    void copyTrackToPreviewPart(int track);
    void setPreviewUnitOwnParameters(int routing);
    void cutPreviewVoices(int track); // part track (when valid) and part 8
    void loadProgramIntoPreviewPart(int32_t bank, int32_t index);
    void switchEditOnTracksBackOn();
    uint8_t* modeAudibleMaskByte();
    void restoreModeAudibleMask();
    bool programAuditionOfBrowser() const;

    // Entry of a writable bank, null for other banks or an index beyond its entries.
    CombinationRecord* writableBankCombination(int32_t bank, int32_t index);
    ProgramRecord* writableBankProgram(int32_t bank, int32_t index);
    DrumKitRecord* writableBankDrumKit(int32_t bank, int32_t index);
    // Category words of bank entries (bank clamped to 0-41, index to its count).
    const uint8_t* bankCombinationBytes(int32_t bank, int32_t index) const;
    const uint8_t* bankProgramBytes(int32_t bank, int32_t index) const;

    // Data initialisation steps.
    void emptyTrack(int track);
    void pushPartEffectTypes(int part);
    void pushClearedEffectTypes();
    void initializeTrackInMode(int track);
    void initializeUserBanks();
    // Engine file work (compressed chunk, file paths, session notification).
    void clearFilePaths();
    void releaseCompressedChunk();
    void announceNewSession();

    SoundNameTable soundNames;
};

} // namespace zem
