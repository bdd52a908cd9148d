// The base of the VDF and VDA pages: two columns of the same blocks, the second (the
// twin) on its own layer over the first, kTwinDx points to the right and with every
// program parameter id + the page's offset, and the MG section both share. It builds,
// refreshes and handles what the two pages have in common: the layers, each column's
// envelope with its point buttons, its velocity sensitivity and keyboard tracking
// blocks with their ADSR polarities, and the MG. The twin takes part only in DOUBLE
// oscillator mode, the whole page only while the track is on. Main thread.
#pragma once

#include "ui/editors/EnvelopeEditViewDelegate.h"
#include "ui/editors/MgSection.h"
#include "ui/editors/V9EditorViewController.h"

#include <QColor>

#include <array>
#include <initializer_list>
#include <memory>
#include <utility>

namespace zem {
class ADSRPolaritySwitch;
class EnvelopeEditView;
class KnobValueFormatter;
class RotaryKnob;
class ToggleButton;
class TransparentView;
} // namespace zem

namespace zem::ui {

class V9EditorTwinColumnViewController : public V9EditorViewController, public EnvelopeEditViewDelegate {
    Q_OBJECT
public:
    static constexpr double kTwinDx = 578; // points

    // A page's program parameter ids of column 0 and the range of its envelope.
    struct Config {
        QString name;       // "VDF": the columns are "VDF 1" and "VDF 2"
        int twinIdOffset;   // added to every id of the twin column
        int firstEgId;      // time of point 1, then its level, for points 1-4
        bool releaseLevel;  // whether point 4 has a level (without, it stays 0)
        int minLevel;       // of every point; the maximum is 99
        int velEgIntensity; // the velocity sensitivity block
        int velEgTime;
        int velPolarity; // attack, decay, sustain, release
        int keyEgTime;   // the keyboard tracking block
        int keyPolarity; // attack, decay, sustain, release
        int centerKey;
        MgSection::Config mg;
    };

    // The blocks every column has; a page's column adds its own controls.
    struct ColumnBlocks {
        TransparentView* sectionView = nullptr;
        View* egView = nullptr; // the subgroup frames
        View* velSensView = nullptr;
        View* keyView = nullptr;
        std::array<ToggleButton*, 4> egButtons{}; // attack, decay, sustain, release (tags 0-3)
        EnvelopeEditView* editor = nullptr;
        RotaryKnob* velSensEgIntKnob = nullptr;
        RotaryKnob* velSensEgTimeKnob = nullptr;
        ADSRPolaritySwitch* velSensPolarity = nullptr;
        RotaryKnob* keyEgTimeKnob = nullptr;
        ADSRPolaritySwitch* keyPolarity = nullptr;
        RotaryKnob* keyCenterKnob = nullptr;
    };

    ~V9EditorTwinColumnViewController() override;

    void updateUI() override;
    // Anything but the oscillator levels (127, 148) of the current track refreshes the page.
    void updateUIProgParameter(int track, int id) override;

    // --- Handlers ---
    void polaritySwitchChanged(Control* sender);
    void wfButtonPushed(Control* sender);
    void pointChanged(EnvelopeEditView* view) override;
    void timeChanged(EnvelopeEditView* view, int point) override;
    void levelChanged(EnvelopeEditView* view, int point) override;

    TransparentView* osc1BaseView = nullptr; // column 0 and the MG
    TransparentView* osc2BaseView = nullptr; // the twin and the MG's second enable button
    std::unique_ptr<MgSection> mg;
    // The MG's enable buttons, one for each column.
    ToggleButton* firstSwButton = nullptr;
    ToggleButton* secondSwButton = nullptr;

protected:
    V9EditorTwinColumnViewController(int page, Config config, QObject* parent);

    // Builds the layers, column 0, the MG and the twin, then refreshes.
    void setupOutlets() override;
    std::vector<Observer> observers() override;

    // --- What the page provides ---
    virtual ColumnBlocks& column(int c) = 0;
    // Builds column c into layer(c) from the helpers below and the page's own controls.
    virtual void buildColumn(int c) = 0;
    // The selected envelope point (segment 0-3) of column c, kept by the host.
    virtual int egPoint(int c, int track) const = 0;
    virtual void setEgPoint(int c, int track, int point) = 0;
    // Refreshes column c; `active` says whether it takes part. The base colours the
    // common subgroup frames and refreshes the common blocks; a page adds its own.
    virtual void updateColumn(int c, int track, bool active);
    // The keyboard tracking block but its first knob, which the page refreshes.
    virtual void updateKey(int c, int track);

    // --- Building column c (x and ids of column 0: the twin's are moved) ---
    View* layer(int c) const;
    int idOffset(int c) const { return c * config.twinIdOffset; }
    QPointF at(int c, double x, double y) const { return QPointF(x + c * kTwinDx, y); }
    QRectF rect(int c, double x, double y, double w, double h) const {
        return QRectF(x + c * kTwinDx, y, w, h);
    }
    RotaryKnob* addKnob(int c, double x, double y, int id, int minValue, int resolution,
                        std::shared_ptr<KnobValueFormatter> formatter = nullptr);
    // The clipped section, its subgroup frames (in the section, each stored where its
    // pair says) and over them the column's title.
    void addSection(int c, std::initializer_list<std::pair<View**, QRectF>> frames);
    // The "VDF n EG" caption and the point buttons at `y`, and the envelope editor.
    void addEgBlock(int c, double y, const QRectF& editorFrame);
    // A block's caption at `captionY`, its knobs at `knobY` with their captions above.
    void addVelSensBlock(int c, double captionY, double knobY);
    // Returns the block's first knob, the page's own (amplitude, cutoff), tagged `firstId`.
    RotaryKnob* addKeyBlock(int c, double captionY, double knobY, const QString& firstCaption, int firstId);

    int programValue(int track, int id) const;
    // Whether a program parameter's notification concerns the page: the current track's,
    // not an oscillator level, with the page built.
    bool showsParameter(int track, int id) const;
    static QColor frameColour(bool active);
    void updateEg(int c, int track);
    void updateVelSens(int c, int track);
    // The selected point is editor state the host reports to nobody: refresh at once.
    void egButtonPushed(int c, Control* sender);

private:
    int columnOf(EnvelopeEditView* editor); // -1 for another sender
    int timeId(int c, int point) const;
    int levelId(int c, int point) const { return timeId(c, point) + 1; }

    Config config;
};

} // namespace zem::ui
