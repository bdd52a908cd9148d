// What the effect editor asks of its page: the values of the effect's parameters
// and of its two dry/wet knobs, and where to send their changes. Main thread.
#pragma once

namespace zem {

class FxEditor;

class FxEditorDelegate {
public:
    virtual ~FxEditorDelegate() = default;
    // Effect parameter 0-7 of the type shown.
    virtual int getFxKnobValue(FxEditor* editor, int index) = 0;
    // The dry/wet value 0-100 of the knob in slot 3 or 7.
    virtual int getDryWetKnobValue(FxEditor* editor, int index) = 0;
    virtual void setFxKnobValue(FxEditor* editor, int index, int value) = 0;
    virtual void setDryWetKnobValue(FxEditor* editor, int index, int value) = 0;
};

} // namespace zem
