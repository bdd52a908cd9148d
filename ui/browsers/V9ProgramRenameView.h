// The overlay over the filter panel in which the name of a written combination,
// program or drum kit is typed. The edit ends once: Return reports the text to be
// written, focus moving away reports it without writing, a touch outside the field
// reports an empty name. Main thread.
#pragma once

#include "platform/ui/View.h"
#include "ui/browsers/V9BrowserPart.h"

namespace zem {

namespace ui {
class BlurView;
class Button;
class Label;
class TextField;
} // namespace ui
class V9ProgramRenameViewDelegate;

class V9ProgramRenameView : public ui::View, public V9BrowserPart {
    Q_OBJECT
public:
    // The most characters a name may have: what the engine shows of one.
    static constexpr int kMaxNameLength = 12;

    explicit V9ProgramRenameView(const QRectF& frame = QRectF());

    // The browser, not owned; it outlives the view.
    void setDelegate(V9ProgramRenameViewDelegate* receiver) { delegate = receiver; }

    void startEdit(const QString& text) override;
    void startEdit() { startEdit(QString()); }
    void stopEdit() override;
    void setIsLibraryMode(bool on) override;
    void setBrowserPosition(int position) override;
    void updateComment();
    void layoutSubviews() override;

    // Whether a text could be typed into the field as it stands.
    bool accepts(const QString& text) const;

    bool isLibraryMode = false;
    bool returnPushed = false;
    int browserPosition = 0;
    ui::BlurView* blur = nullptr;
    ui::Button* dismissButton = nullptr;
    ui::Label* caption = nullptr;
    ui::Label* comment = nullptr;
    ui::View* fieldbg = nullptr;
    ui::TextField* field = nullptr;

private:
    void setupOutlets();
    void fieldShouldReturn();
    void fieldDidEndEditing();
    void dismiss();
    void report(const QString& name, bool set);
    V9ProgramRenameViewDelegate* delegate = nullptr;
    bool reported = true; // no edit open
};

} // namespace zem
