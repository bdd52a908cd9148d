// The sound browser over the page area: browses the engine's card banks for a
// combination, program, OSC 1 / OSC 2 multisound, drum sound or drum kit, exchanges
// its status record with the engine, moves between the CARD, SEARCH, popular and
// WRITE tabs, and writes the current combination, program or drum kit under a new
// name into a session user bank or a library bank. Its parts plug into the frames
// it lays out (see V9BrowserPart). Main thread.
#pragma once

// Engine headers come before Qt's, which defines some of their member names as macros.
#include "engine/host/BrowserStatus.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ViewController.h"
#include "ui/browsers/V9BrowserPart.h"
#include "ui/browsers/V9ProgramBrowserProtocol.h"
#include "ui/browsers/V9ProgramRenameViewDelegate.h"

#include <QPointer>
#include <memory>
#include <string>

namespace zem {

class AppEnvironment;
class CV9Host;
class ComplementShadowView;
class V9ProgramBrowserDelegate;

namespace ui {
class Button;
class Label;
class View;
} // namespace ui

struct RenameState {
    bool IsActive = false;
    int Card = 0;
    int Index = 0;
};

class V9ProgramBrowserViewController : public ui::ViewController,
                                       public V9ProgramBrowserProtocol,
                                       public V9ProgramRenameViewDelegate {
    Q_OBJECT
public:
    enum Tab { kTabCard = 0, kTabSearch = 1, kTabPopular = 2, kTabWrite = 3 };
    // The write twin of each browser type 0-8 (types 2-4 have no write mode).
    static constexpr int kWriteTwin[kBrowserTypeCount] = {6, 7, 6, 6, 6, 8, 0, 1, 5};
    static constexpr double kFadeDuration = 0.3;                               // s
    static constexpr double kFullWidth = 938, kHalfWidth = 469, kHeight = 542; // points

    explicit V9ProgramBrowserViewController(QObject* parent = nullptr);
    ~V9ProgramBrowserViewController() override;

    // Takes the host from the environment (none without an environment).
    void setEnvironment(AppEnvironment* environment);
    AppEnvironment* environment() const { return env; }
    CV9Host* host() const { return engine; }

    bool isActive() const { return active; }
    int readBrowserTab() const { return savedTab; }
    const RenameState& renameState() const { return rename; }
    V9ProgramBrowserDelegate* delegate() const;
    void setDelegate(V9ProgramBrowserDelegate* delegate);

    // A second start while active closes the browser.
    void startBrowse();
    // Ends the browse in the engine and leaves the view as it is.
    void suspendBrowse();
    // Ends the browse and fades the view out.
    void stopBrowse();

    void readBrowserStatus();
    void writeBrowserStatus();
    void initializeCardSelection();
    void toggleWriting();
    void cancelIfWriting();
    void startRename(int card, int index);
    // card, index: the slot; name: bytes in the instrument's character set.
    void endRename(int card, int index, const std::string& name, bool set);
    void cancelRename();
    void currentSessionChanged();
    void currentTrackChanged();
    void updateUI();

    // ---- V9ProgramBrowserProtocol ----
    void finishSelection() override;
    void writeCurrentSoundTo(int card, int index) override;
    const tagV9BrowserStatus* status() const override { return pBrowserStatus.get(); }
    int browserPosition() const override { return position; }
    void setBrowserPosition(int position) override;
    int browserType() const override { return type; }
    void setBrowserType(int type) override;
    int browserTab() const override { return tab; }
    void setBrowserTab(int tab) override;
    int track() const override { return browsedTrack; }
    void setTrack(int track) override;
    int cardIndex() const override;
    void setCardIndex(int card) override;
    int soundIndex() const override;
    uint32_t instrument() const override;
    void setInstrument(uint32_t mask) override;
    uint32_t character() const override;
    void setCharacter(uint32_t mask) override;

    // ---- V9ProgramRenameViewDelegate ----
    void programRenamed(ui::View* renameView, const QString& name, bool set) override;

    // Views (owned by the view tree); the parts are plain views until they land.
    ComplementShadowView* backView = nullptr;
    ui::View* baseView = nullptr;
    ui::View* titleView = nullptr;
    ui::Label* titleLabel = nullptr;
    ui::View* cardView = nullptr;
    ui::View* filterView = nullptr;
    ui::View* soundView = nullptr;
    ui::View* renameView = nullptr; // made on the first rename
    ui::ViewController* glCardViewController = nullptr;
    ui::Button* cardButton = nullptr;
    ui::Button* searchButton = nullptr;
    ui::Button* popularButton = nullptr;
    ui::Button* writeButton = nullptr;
    ui::Button* closeButton = nullptr;

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // One factory per part; each answers the part for its frame.
    virtual ui::View* createCardView(const QRectF& frame);
    virtual ui::View* createFilterView(const QRectF& frame);
    virtual ui::View* createSoundView(const QRectF& frame);
    virtual ui::View* createRenameView(const QRectF& frame);
    virtual ui::ViewController* createGLCardViewController();

private:
    static V9BrowserPart* part(QObject* object);
    V9BrowserPart* glCard() const;
    ui::Button* makeButton(const QString& text, void (V9ProgramBrowserViewController::*action)());
    void onCardButton();
    void onSearchButton();
    void onPopularButton();
    void onWriteButton();
    void onCloseButton();
    void selectTab(int tab);
    void endAudition();
    void setPartsInteraction(bool enabled);
    void showLibrarySaveFailure();
    QRectF browserFrame() const;
    QRectF filterFrame() const;

    AppEnvironment* env = nullptr;
    CV9Host* engine = nullptr; // not owned
    bool active = false;
    int position = 0;
    int type = kBrowserNone;
    int tab = kTabCard;
    int browsedTrack = -1;
    int savedTab = kTabCard;
    V9ProgramBrowserDelegate* browserDelegate = nullptr;
    QPointer<QObject> delegateGuard; // set when the delegate is a QObject
    bool delegateIsObject = false;
    std::unique_ptr<tagV9BrowserStatus> pBrowserStatus;
    RenameState rename;
    ObserverToken sessionToken, trackToken, syxToken;
};

} // namespace zem
