// The session document's persistent record: the current session path, the two crash
// guard flags and the six scale settings, kept in the user defaults as the dictionary
// "V9 Settings". main thread.
#pragma once

#include <QString>
#include <cstdint>

namespace zem {

class UserDefaults;

class EditBufferSettings {
public:
    static constexpr char kDictionaryKey[] = "V9 Settings";
    static constexpr char kFileNameKey[] = "File Name";
    static constexpr char kLoadingEditBufferKey[] = "Loading Edit Buffer";
    static constexpr char kLoadingLibraryKey[] = "Loading Library";
    static constexpr char kScaleTypeKey[] = "Scale Type";
    static constexpr char kScaleKeyKey[] = "Scale Key";
    static constexpr char kScalePositionKey[] = "Scale Position";
    static constexpr char kScaleRangeKey[] = "Scale Range";
    static constexpr char kScaleStepsKey[] = "Scale Steps";
    static constexpr char kScaleChordKey[] = "Scale Chord";

    QString fileName;               // full path of the current session file
    bool loadingEditBuffer = false; // set while the backup session loads
    bool loadingLibrary = false;    // set while the card libraries load
    int32_t scaleType = 0;          // 0-34
    int32_t scaleKey = 0;           // 0-11, C to B
    int32_t scalePosition = 4;      // octave position
    int32_t scaleRange = 2;         // octaves
    int32_t scaleSteps = 12;        // steps of the scale
    bool scaleChord = true;         // chord mode

    // Every field back to its default, then each key the stored dictionary holds.
    // Numbers beyond 32 bits are clamped; the scale host clamps them to its ranges.
    void load();
    void load(const UserDefaults& defaults);
    // Replaces the stored dictionary with all nine keys and writes the file at once;
    // false when the file could not be written.
    bool save() const;
    bool save(const UserDefaults& defaults) const;

    bool operator==(const EditBufferSettings&) const = default;
};

} // namespace zem
