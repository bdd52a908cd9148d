// The performance page (editor page 0, combination and multi mode): the eight
// performance offsets of all eight tracks side by side, one row per track and one
// column per offset (track parameters 18-25, -50..+50, 0 = no offset). A slider's tag
// is its row's track; each write refreshes its slider at once and again when the
// engine's report arrives. Main thread.
#pragma once

#include "ui/editors/V9EditorViewController.h"

#include <array>

namespace zem {
class ValueSlider;
}

namespace zem::ui {

class V9EditorPerformanceViewController : public V9EditorViewController {
    Q_OBJECT
public:
    static constexpr int kPage = 0;
    static constexpr int kColumnCount = 8;
    // Track parameter of each column, left to right: resonance stands left of cutoff.
    static constexpr std::array<int, kColumnCount> kColumnIds = {18, 20, 19, 21, 22, 23, 24, 25};
    static constexpr double kContentWidth = 938;  // points
    static constexpr double kContentHeight = 542; // points

    explicit V9EditorPerformanceViewController(QObject* parent = nullptr);

    // Index = track 0-7.
    std::array<ValueSlider*, 8> oscSliders{};
    std::array<ValueSlider*, 8> rezSliders{};
    std::array<ValueSlider*, 8> cutSliders{};
    std::array<ValueSlider*, 8> egiSliders{};
    std::array<ValueSlider*, 8> atkSliders{};
    std::array<ValueSlider*, 8> dcySliders{};
    std::array<ValueSlider*, 8> relSliders{};
    std::array<ValueSlider*, 8> balSliders{};
    // The slider of a track and an id 18-25; nullptr for anything else.
    ValueSlider* slider(int track, int id) const;
    // The row views, track 0 first.
    std::array<View*, 8> rows{};

    // Writes the value form, then refreshes that one slider (nothing without a host).
    void setTrackParameter(int track, int id, int value);
    void updateUI() override;
    // Tracks 0-7 and ids 18-25 only.
    void updateUITrackParameter(int track, int id) override;

    void oscValueChanged(Control* sender);
    void rezValueChanged(Control* sender);
    void cutValueChanged(Control* sender);
    void egiValueChanged(Control* sender);
    void atkValueChanged(Control* sender);
    void dcyValueChanged(Control* sender);
    void relValueChanged(Control* sender);
    void balValueChanged(Control* sender);

protected:
    void loadView() override;
    void setupOutlets() override;
    std::vector<Observer> observers() override;

private:
    void columnValueChanged(Control* sender, int id);
};

} // namespace zem::ui
