// Engine headers come before Qt's, which defines some of their member names as macros.
#include "engine/host/CV9Host.h"
#include "engine/host/CardBankTables.h"

#include "ui/browsers/V9ProgramBrowserViewController.h"

#include "app/V9LocalizedMessage.h"
#include "app/bridge/AppEnvironment.h"
#include "app/bridge/HostEventNames.h"
#include "app/documents/V9EditBuffer.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Animation.h"
#include "ui/browsers/V9CardSelector.h"
#include "ui/browsers/V9FilterSelector.h"
#include "ui/browsers/V9GLCardViewController.h"
#include "ui/browsers/V9ProgramRenameView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewHost.h"
#include "ui/browsers/V9ProgramBrowserDelegate.h"
#include "ui/browsers/V9SoundSelector.h"
#include "ui/controls/ComplementShadowView.h"
#include "ui/controls/NameCharset.h"
#include "ui/controls/V9UIFactory.h"

#include <cstring>

namespace zem {

namespace {

const QString kButtonFont = QStringLiteral("Futura-Medium");
constexpr double kButtonY = 4.5, kButtonWidth = 112, kButtonHeight = 24;
constexpr double kTitleHeight = 36;
constexpr double kPartTop = 38, kPartHeight = 160, kWriteCardWidth = 160;
constexpr double kGridTop = 207, kGridHeight = 335;
// Button x in full width and half width (the popular button has none in half width).
constexpr double kCardX[2] = {168, 0}, kSearchX[2] = {300, 120}, kPopularX = 428;
// Index 0 is full width, 1 half width. In half width the four buttons start at 0, 120, 240 and
// 357, so the last one ends at 469.
constexpr double kWriteX[2] = {558, 240}, kCloseX[2] = {820, 357};

// A range test: it relies on the write types being numbered in one run from combination to drum
// kit.
bool isWriteType(int type) {
    return type >= kBrowserWriteCombination && type <= kBrowserWriteDrumKit;
}
// Write types count too, because the same button leads back out of write mode. The test also
// guards the kWriteTwin lookup in toggleWriting, which a type of -1 must not reach.
bool hasWriteMode(int type) {
    return type == kBrowserCombination || type == kBrowserProgram || type == kBrowserDrumKit ||
           isWriteType(type);
}

QColor dimWhite() {
    return QColor::fromRgbF(1, 1, 1, 0.7f);
}

// An empty plate: a button without a background image draws the system's own.
const ui::Image& clearPlate() {
    static const ui::Image plate = ui::Image::draw(QSizeF(1, 1), [](QPainter&) {});
    return plate;
}

} // namespace

V9ProgramBrowserViewController::V9ProgramBrowserViewController(QObject* parent)
    : ui::ViewController(parent), pBrowserStatus(std::make_unique<tagV9BrowserStatus>()) {
    std::memset(pBrowserStatus->bytes, 0, sizeof pBrowserStatus->bytes);
}

V9ProgramBrowserViewController::~V9ProgramBrowserViewController() = default;

// May run before the view is loaded: there is no sound grid to cast then, and createSoundView
// passes the environment on later. A null environment leaves engine null, so the engine calls
// below are made only after a check.
void V9ProgramBrowserViewController::setEnvironment(AppEnvironment* environment) {
    env = environment;
    engine = env ? env->getHost() : nullptr;
    if (auto* grid = dynamic_cast<V9SoundSelector*>(soundView)) grid->setEnvironment(env);
}

V9ProgramBrowserDelegate* V9ProgramBrowserViewController::delegate() const {
    // A deleted QObject delegate reads as null. One that is no QObject cannot be watched, so its
    // pointer is returned as it is and has to be cleared before the object goes.
    if (delegateIsObject && !delegateGuard) return nullptr;
    return browserDelegate;
}

void V9ProgramBrowserViewController::setDelegate(V9ProgramBrowserDelegate* delegate) {
    browserDelegate = delegate;
    auto* object = dynamic_cast<QObject*>(delegate);
    delegateIsObject = object != nullptr;
    delegateGuard = object;
}

// ---- Views ----

ui::Button* V9ProgramBrowserViewController::makeButton(const QString& text,
                                                       void (V9ProgramBrowserViewController::*action)()) {
    // The button starts at x 0; updateUI moves it to the place for the current width. baseView has
    // to exist by now.
    ui::Button* button =
        V9UIFactory::generateTitledButtonAt(QRectF(0, kButtonY, kButtonWidth, kButtonHeight), text, 10);
    button->addTarget(this, ui::TouchUpInside,
                      [this, action](ui::Control*, ui::ControlEvent) { (this->*action)(); });
    baseView->addSubview(button);
    return button;
}

void V9ProgramBrowserViewController::loadView() {
    auto* root = new ui::View(QRectF(0, 0, kFullWidth, kHeight));
    root->setBackgroundColor(Qt::transparent);
    setView(root);

    // Lies behind the panel and, in half width, catches touches beside it to end the browse. In
    // full width updateUI hides it.
    backView = new ComplementShadowView(root->bounds());
    backView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    backView->setBackgroundColor(Qt::transparent);
    backView->setClipsToBounds(true);
    backView->setCornerRadius(6);
    backView->setShadowColor(QColor::fromRgbF(0, 0, 0, 0.5f));
    backView->setIsAccessibilityElement(true);
    backView->setAccessibilityLabel(QString());
    backView->addTarget(this, ui::TouchDown, [this](ui::Control*, ui::ControlEvent) { stopBrowse(); });
    root->addSubview(backView);

    baseView = new ui::View(browserFrame());
    baseView->setClipsToBounds(true);
    baseView->setCornerRadius(6);
    auto* blur = new ui::BlurView(baseView->bounds());
    blur->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    baseView->addSubview(blur);
    root->addSubview(baseView);

    titleView = new ui::View(QRectF(0, 0, kFullWidth, kTitleHeight));
    titleView->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.2f));
    titleView->setClipsToBounds(true);
    titleLabel = new ui::Label(QRectF(12, 0, 100, kTitleHeight));
    titleLabel->setFont(ui::font(QStringLiteral("Futura-Medium"), 14));
    titleLabel->setTextColor(V9UIFactory::titleLabelColor());
    titleView->addSubview(titleLabel);
    baseView->addSubview(titleView);

    cardView = createCardView(QRectF(0, kPartTop, kFullWidth, kPartHeight));
    filterView = createFilterView(QRectF(0, kPartTop, kFullWidth, kPartHeight));
    soundView = createSoundView(QRectF(0, kGridTop, kFullWidth, kGridHeight));
    for (ui::View* v : {cardView, filterView, soundView}) baseView->addSubview(v);
    // Made after the parts, because the new 3D card is handed to the carousel in cardView. Its
    // view then lies above them.
    glCardViewController = createGLCardViewController();
    if (glCardViewController) {
        if (!glCardViewController->parent()) glCardViewController->setParent(this); // owned by the browser
        addChild(glCardViewController);
        baseView->addSubview(glCardViewController->view());
    }

    cardButton = makeButton(QStringLiteral("CARD"), &V9ProgramBrowserViewController::onCardButton);
    searchButton = makeButton(QStringLiteral("SEARCH"), &V9ProgramBrowserViewController::onSearchButton);
    popularButton = makeButton(V9LocalizedMessage::getText(kMessageMiscRanking),
                               &V9ProgramBrowserViewController::onPopularButton);
    writeButton = makeButton(QStringLiteral("WRITE"), &V9ProgramBrowserViewController::onWriteButton);
    closeButton = makeButton(QStringLiteral("CLOSE"), &V9ProgramBrowserViewController::onCloseButton);
    updateUI();
}

ui::View* V9ProgramBrowserViewController::createCardView(const QRectF& frame) {
    auto* carousel = new V9CardSelector(frame);
    carousel->setEnvironment(env);
    carousel->setProtocol(this);
    return carousel;
}
ui::View* V9ProgramBrowserViewController::createFilterView(const QRectF& frame) {
    auto* filter = new V9FilterSelector(frame);
    filter->setProtocol(this);
    return filter;
}
ui::View* V9ProgramBrowserViewController::createSoundView(const QRectF& frame) {
    auto* grid = new V9SoundSelector(frame);
    grid->setEnvironment(env);
    grid->setProtocol(this);
    return grid;
}
ui::View* V9ProgramBrowserViewController::createRenameView(const QRectF& frame) {
    auto* editor = new V9ProgramRenameView(frame);
    editor->setDelegate(this);
    return editor;
}
ui::ViewController* V9ProgramBrowserViewController::createGLCardViewController() {
    auto* card = new V9GLCardViewController();
    if (auto* carousel = dynamic_cast<V9CardSelector*>(cardView)) carousel->setCardvc(card);
    return card;
}

// A cross-cast from a view or controller to the interface the parts share. It gives null for a
// null object and for one that is no V9BrowserPart, so callers check the result.
V9BrowserPart* V9ProgramBrowserViewController::part(QObject* object) {
    return dynamic_cast<V9BrowserPart*>(object);
}

V9BrowserPart* V9ProgramBrowserViewController::glCard() const {
    return part(glCardViewController);
}

void V9ProgramBrowserViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The callbacks capture this, and their tokens are given up in viewDidDisappear. An import
    // merely refreshes the panel, while a session or track change can end the browse.
    NotificationCenter& center = NotificationCenter::defaultCenter();
    sessionToken = center.addObserver(V9HostEventSessionDidChange,
                                      [this](const Notification&) { currentSessionChanged(); });
    trackToken = center.addObserver(V9HostEventCurrentTrackNumberDidChange,
                                    [this](const Notification&) { currentTrackChanged(); });
    syxToken = center.addObserver(V9HostEventSyxImport, [this](const Notification&) { updateUI(); });
}

void V9ProgramBrowserViewController::viewDidDisappear(bool animated) {
    sessionToken.reset();
    trackToken.reset();
    syxToken.reset();
    ui::ViewController::viewDidDisappear(animated);
}

// ---- Set-up ----

void V9ProgramBrowserViewController::setBrowserType(int newType) {
    // Also settles the position. Combinations and programs need the full width; the other types
    // keep a half already chosen and otherwise take the left. Going from position 2 to a program
    // gives 0, and then to a drum kit 1, so a caller wanting the right half sets the position
    // after the type.
    type = newType;
    if (type == kBrowserCombination || type == kBrowserProgram || type == kBrowserWriteCombination ||
        type == kBrowserWriteProgram)
        position = 0;
    else if (position != 1 && position != 2)
        position = 1;
}

void V9ProgramBrowserViewController::setBrowserPosition(int newPosition) {
    position = newPosition;
}
void V9ProgramBrowserViewController::setTrack(int newTrack) {
    browsedTrack = newTrack;
}

void V9ProgramBrowserViewController::setBrowserTab(int newTab) {
    tab = newTab;
    updateUI();
}

// ---- Browse ----

void V9ProgramBrowserViewController::startBrowse() {
    // A second start acts as a toggle and closes the browser.
    if (active) {
        stopBrowse();
        return;
    }
    active = true;
    // A leftover tab may not fit: WRITE needs a write type, and the popular tab has no button in
    // half width. Both fall back to CARD.
    if (tab == kTabWrite && !isWriteType(type)) tab = kTabCard;
    if (position != 0 && tab == kTabPopular) tab = kTabCard;
    // The default when setTrack was not called. suspendBrowse puts -1 back, so a track set by a
    // page lasts for one browse.
    if (browsedTrack == -1 && engine) browsedTrack = engine->getCurrentTrack();

    // The order matters: the status is read first, the multisound preview uses the card and sound
    // remembered there, and only then does initializeCardSelection overwrite the card with the
    // bank in use.
    readBrowserStatus();
    if (engine && (type == kBrowserOsc1Multisound || type == kBrowserOsc2Multisound))
        engine->previewBrowserSelection(browsedTrack, pBrowserStatus->i32(tagV9BrowserStatus::kCard),
                                        pBrowserStatus->i32(tagV9BrowserStatus::kSound));
    initializeCardSelection();

    ui::View* v = view();
    updateUI();
    if (auto* p = part(cardView)) p->resetScrollPosition();
    if (auto* p = part(soundView)) p->resetScrollPosition();

    // stopBrowse leaves the hidden view at alpha 0, so its own alpha is restored here and the two
    // layers inside it fade in instead.
    if (v->isHidden()) {
        baseView->setAlpha(0);
        backView->setAlpha(0);
        v->setAlpha(1.0);
        v->setHidden(false);
    }
    // A start during the fade of a stop continues from the alpha shown.
    ui::animate(kFadeDuration, [this, v] {
        baseView->setAlpha(1.0);
        backView->setAlpha(1.0);
        v->setAlpha(1.0);
    });
    if (auto* card = glCard()) card->startUpdate();
    v->setHidden(false);
    if (v->superview()) v->superview()->bringSubviewToFront(v);
}

// Ends the preview with the engine call that belongs to the type; write types and -1 have none.
// browsedTrack must still name the track, so suspendBrowse calls this before clearing it.
void V9ProgramBrowserViewController::endAudition() {
    if (!engine) return;
    switch (type) {
    case kBrowserCombination:
        engine->restoreEditBuffer(browsedTrack);
        break;
    case kBrowserProgram:
        engine->endProgramPreview(browsedTrack);
        break;
    case kBrowserOsc1Multisound:
    case kBrowserOsc2Multisound:
        engine->endMultisoundPreview(browsedTrack);
        break;
    case kBrowserDrumSound:
        engine->endDrumSoundPreview(browsedTrack);
        break;
    case kBrowserDrumKit:
        engine->stopPreview(browsedTrack);
        break;
    default:
        break;
    }
}

// Ends the browse but leaves the view on screen, which lets toggleWriting restart in place. The
// rename closes first; then the audition ends and the status is written while type and track still
// name this browse. The delegate is dropped too, so a page sets it again before its next start.
// When no browse is active, nothing is written.
void V9ProgramBrowserViewController::suspendBrowse() {
    if (!active) return;
    cancelRename();
    endAudition();
    writeBrowserStatus();
    browsedTrack = -1;
    active = false;
    setDelegate(nullptr);
}

void V9ProgramBrowserViewController::stopBrowse() {
    suspendBrowse();
    ui::View* v = view();
    // The fade may outlast the browser, hence the guarded pointer. The 3D card keeps turning until
    // the fade has ended and only then is told to stop.
    QPointer<V9ProgramBrowserViewController> self(this);
    ui::animate(
        kFadeDuration, [v] { v->setAlpha(0); },
        [self](bool) {
            // A browse started during the fade keeps the view.
            if (!self || self->active) return;
            self->view()->setHidden(true);
            if (auto* card = self->glCard()) card->stopUpdate();
        });
    if (v->superview()) v->superview()->bringSubviewToFront(v);
}

void V9ProgramBrowserViewController::finishSelection() {
    stopBrowse();
}

// ---- Status exchange ----

void V9ProgramBrowserViewController::readBrowserStatus() {
    if (!engine) return;
    engine->readBrowserStatus(type, nullptr);
    // Without a type, or when the copy fails, the working copy becomes all zeros: card 0 and no
    // categories.
    if (type == kBrowserNone || !engine->copyBrowserStatus(type, pBrowserStatus.get()))
        std::memset(pBrowserStatus->bytes, 0, sizeof pBrowserStatus->bytes);
    // In a write type, a remembered card outside the write range moves to 22. The range is 22 to
    // 25 for combinations and programs, 22 and 23 for drum kits, so card 24 stays for a program
    // but becomes 22 for a drum kit.
    const int card = pBrowserStatus->i32(tagV9BrowserStatus::kCard);
    if ((type == kBrowserWriteCombination || type == kBrowserWriteProgram) && (card < 22 || card > 25))
        pBrowserStatus->setI32(tagV9BrowserStatus::kCard, 22);
    if (type == kBrowserWriteDrumKit && card != 22 && card != 23)
        pBrowserStatus->setI32(tagV9BrowserStatus::kCard, 22);
}

void V9ProgramBrowserViewController::writeBrowserStatus() {
    if (!engine) return;
    // A type of -1 has no record to write to. The flag is added to those already set, and
    // refreshPlayState runs for any type.
    if (type >= 0 && type < kBrowserTypeCount) {
        pBrowserStatus->setU32(tagV9BrowserStatus::kFlags, pBrowserStatus->u32(tagV9BrowserStatus::kFlags) |
                                                               tagV9BrowserStatus::kHasCard);
        engine->writeBrowserStatus(type, pBrowserStatus.get());
    }
    engine->refreshPlayState();
}

// Points the browser at the bank in use, so that it opens on the current sound's card; a write
// browse opens on 22. Any other type keeps the card from the status. The value is set directly
// instead of through setCardIndex, because startBrowse refreshes the panel afterwards anyway.
void V9ProgramBrowserViewController::initializeCardSelection() {
    if (!engine) return;
    int card = -1;
    switch (type) {
    case kBrowserCombination:
        card = engine->getCurrentCombinationBank();
        break;
    case kBrowserProgram:
        card = engine->getTrackProgramBank(browsedTrack);
        break;
    case kBrowserOsc1Multisound:
        card = engine->getTrackOsc1SoundBank(browsedTrack);
        break;
    case kBrowserOsc2Multisound:
        card = engine->getTrackOsc2SoundBank(browsedTrack);
        break;
    case kBrowserDrumSound:
        card = engine->getTrackDrumKeySoundBank(browsedTrack);
        break;
    case kBrowserDrumKit:
        card = engine->getTrackDrumKitBank(browsedTrack);
        break;
    case kBrowserWriteCombination:
    case kBrowserWriteProgram:
    case kBrowserWriteDrumKit:
        card = 22;
        break;
    default:
        return;
    }
    pBrowserStatus->setI32(tagV9BrowserStatus::kCard, card);
}

int V9ProgramBrowserViewController::cardIndex() const {
    return pBrowserStatus->i32(tagV9BrowserStatus::kCard);
}

void V9ProgramBrowserViewController::setCardIndex(int card) {
    if (card == cardIndex()) return;
    pBrowserStatus->setI32(tagV9BrowserStatus::kCard, card);
    updateUI();
}

// Asked from the engine each time, so it follows the sound in use, while cardIndex gives the card
// held in the browser's status.
int V9ProgramBrowserViewController::soundIndex() const {
    if (!engine) return 0;
    switch (type) {
    case kBrowserCombination:
        return engine->getCurrentCombinationIndex();
    case kBrowserProgram:
        return engine->getTrackProgramIndex(browsedTrack);
    case kBrowserOsc1Multisound:
        return engine->getTrackOsc1SoundIndex(browsedTrack);
    case kBrowserOsc2Multisound:
        return engine->getTrackOsc2SoundIndex(browsedTrack);
    case kBrowserDrumSound:
        return engine->getTrackDrumKeySoundIndex(browsedTrack);
    case kBrowserDrumKit:
        return engine->getTrackDrumKitIndex(browsedTrack);
    default:
        return 0;
    }
}

uint32_t V9ProgramBrowserViewController::instrument() const {
    return pBrowserStatus->u32(tagV9BrowserStatus::kInstrument);
}

void V9ProgramBrowserViewController::setInstrument(uint32_t mask) {
    if (mask == instrument()) return;
    pBrowserStatus->setU32(tagV9BrowserStatus::kInstrument, mask);
    updateUI();
}

uint32_t V9ProgramBrowserViewController::character() const {
    return pBrowserStatus->u32(tagV9BrowserStatus::kCharacter);
}

void V9ProgramBrowserViewController::setCharacter(uint32_t mask) {
    if (mask == character()) return;
    pBrowserStatus->setU32(tagV9BrowserStatus::kCharacter, mask);
    updateUI();
}

// ---- Tabs and write mode ----

void V9ProgramBrowserViewController::selectTab(int newTab) {
    // Has to come first: leaving write mode puts back the tab saved on entry, and the tab just
    // chosen must win over it. With SEARCH saved, pressing CARD sets SEARCH and then CARD.
    cancelIfWriting();
    tab = newTab;
    updateUI();
}

void V9ProgramBrowserViewController::onCardButton() {
    selectTab(kTabCard);
}
void V9ProgramBrowserViewController::onSearchButton() {
    selectTab(kTabSearch);
}
void V9ProgramBrowserViewController::onPopularButton() {
    selectTab(kTabPopular);
}
void V9ProgramBrowserViewController::onWriteButton() {
    toggleWriting();
}
void V9ProgramBrowserViewController::onCloseButton() {
    stopBrowse();
}

void V9ProgramBrowserViewController::cancelIfWriting() {
    if (isWriteType(type)) toggleWriting();
}

void V9ProgramBrowserViewController::toggleWriting() {
    cancelRename();
    const int old = type;
    // Must run before the type changes, so that the preview ends and the status is stored under
    // the old type. It also clears active, without which startBrowse below would close the browser
    // instead.
    suspendBrowse();
    if (hasWriteMode(old)) setBrowserType(kWriteTwin[old]);
    // From a program on SEARCH this saves SEARCH and shows WRITE; the second press finds the write
    // type and goes back to SEARCH.
    if (old == kBrowserCombination || old == kBrowserProgram || old == kBrowserDrumKit) {
        savedTab = tab;
        tab = kTabWrite;
    } else if (isWriteType(old)) {
        tab = savedTab;
    }
    startBrowse();
}

// ---- Rename and write ----

void V9ProgramBrowserViewController::writeCurrentSoundTo(int card, int index) {
    startRename(card, index);
}

// Blocked during a rename, so that no other sound is picked while the editor is open. The views
// can still be null when the panel is not loaded.
void V9ProgramBrowserViewController::setPartsInteraction(bool enabled) {
    for (ui::View* v : {cardView, filterView, soundView})
        if (v) v->setUserInteractionEnabled(enabled);
}

void V9ProgramBrowserViewController::startRename(int card, int index) {
    // The target slot is kept here because the editor's answer in programRenamed carries only a
    // name.
    rename = RenameState{true, card, index};
    setPartsInteraction(false);
    view();
    // Built on the first rename and reused later, so mode, position and frame are set again each
    // time.
    if (!renameView) {
        renameView = createRenameView(filterFrame());
        renameView->setAlpha(0);
        baseView->addSubview(renameView);
    }
    V9BrowserPart* editor = part(renameView);
    if (editor) {
        editor->setIsLibraryMode(getCardBankType(card) == kCardBankLibrary);
        editor->setBrowserPosition(position);
    }
    renameView->setFrame(filterFrame());
    renameView->setHidden(false);
    ui::View* fading = renameView;
    ui::animate(kFadeDuration, [fading] { fading->setAlpha(1.0); });

    // The current name is offered for editing, converted from the instrument's character set; it
    // stays empty without an engine or outside the write types.
    std::string offered;
    if (engine) {
        if (type == kBrowserWriteCombination)
            offered = engine->getCombinationName();
        else if (type == kBrowserWriteProgram)
            offered = engine->getTrackProgramName(browsedTrack);
        else if (type == kBrowserWriteDrumKit)
            offered = engine->getTrackDrumKitName(browsedTrack);
    }
    if (editor) editor->startEdit(QString::fromStdString(toDisplayCharset(offered)));
}

void V9ProgramBrowserViewController::programRenamed(ui::View*, const QString& name, bool set) {
    endRename(rename.Card, rename.Index, toInstrumentCharset(name.toStdString()), set);
}

void V9ProgramBrowserViewController::endRename(int card, int index, const std::string& name, bool set) {
    // Nothing is written without a confirmed, non-empty name, or once the rename has been
    // cancelled: cancelRename clears IsActive, so a late answer is ignored.
    if (!set || name.empty() || !rename.IsActive || !engine) {
        cancelRename();
        return;
    }
    const int kind = getCardBankType(card);
    // Combinations and programs go to session user and library banks; drum kits to cards 22 and 23
    // or a library bank. Any other target writes nothing and the editor just closes.
    const bool userOrLibrary = kind == kCardBankSessionUser || kind == kCardBankLibrary;
    bool written = false;
    if (type == kBrowserWriteCombination && userOrLibrary) {
        // The name is set on the current sound first, so that the bank write carries it along. The
        // categories follow the write because they address the slot itself, which until then holds
        // its former content.
        engine->setCombinationName(name.c_str());
        engine->writeCombinationToBank(card, index);
        engine->setCombinationInstrument(card, index, int32_t(instrument()));
        engine->setCombinationCharacter(card, index, int32_t(character()));
        written = true;
    } else if (type == kBrowserWriteProgram && userOrLibrary) {
        engine->setTrackProgramName(browsedTrack, name.c_str());
        engine->writeTrackProgramToBank(browsedTrack, card, index);
        engine->setProgramInstrument(card, index, int32_t(instrument()));
        engine->setProgramCharacter(card, index, int32_t(character()));
        written = true;
    } else if (type == kBrowserWriteDrumKit && (card == 22 || card == 23 || kind == kCardBankLibrary)) {
        engine->setTrackDrumKitName(browsedTrack, name.c_str());
        engine->writeDrumKitToBank(browsedTrack, card, index);
        engine->setDrumKitInstrument(card, index, int32_t(instrument()));
        written = true;
    }
    if (written && kind == kCardBankLibrary) {
        // A failed save keeps the old files; the entry stays in the engine's bank for
        // the next library save.
        V9EditBuffer* buffer = V9EditBuffer::sharedInstance();
        if (buffer && !buffer->saveLibrary()) showLibrarySaveFailure();
    }
    cancelRename();
}

void V9ProgramBrowserViewController::showLibrarySaveFailure() {
    ui::ViewHost* window = isViewLoaded() ? view()->host() : nullptr;
    if (!window) return;
    auto* alert =
        new ui::Alert(window, QStringLiteral("OVRA Zem"), V9LocalizedMessage::textForKey(kFileSaveFailedKey));
    alert->addAction(QStringLiteral("OK"), ui::AlertActionStyle::Default);
    alert->open();
}

void V9ProgramBrowserViewController::cancelRename() {
    // Cleared before stopEdit, so that an answer sent while editing ends would write nothing.
    rename.IsActive = false;
    setPartsInteraction(true);
    if (auto* editor = part(renameView)) editor->stopEdit();
    updateUI();
    if (!renameView) return;
    QPointer<ui::View> fading(renameView);
    QPointer<V9ProgramBrowserViewController> self(this);
    ui::animate(
        kFadeDuration, [fading] { fading->setAlpha(0); },
        [fading, self](bool) {
            // A rename started during the fade has set IsActive again and keeps the view.
            if (fading && self && !self->rename.IsActive) fading->setHidden(true);
        });
}

// ---- Notifications ----

void V9ProgramBrowserViewController::currentSessionChanged() {
    if (active) stopBrowse();
}

void V9ProgramBrowserViewController::currentTrackChanged() {
    if (!active) return;
    // The browse belongs to the former track, so it does not simply go on: the delegate decides,
    // and without one it ends.
    if (V9ProgramBrowserDelegate* d = delegate())
        d->requestTrackChange(this);
    else
        stopBrowse();
}

// ---- Appearance ----

QRectF V9ProgramBrowserViewController::browserFrame() const {
    if (position == 1) return QRectF(0, 0, kHalfWidth, kHeight);
    if (position == 2) return QRectF(kHalfWidth, 0, kHalfWidth, kHeight);
    return QRectF(0, 0, kFullWidth, kHeight);
}

// Shared by the filter panel and the rename editor, which takes its place. In the write types the
// first 160 points belong to the card, leaving 778 in full width and 309 in half width: 160 + 309
// = 469, where the close button ends.
QRectF V9ProgramBrowserViewController::filterFrame() const {
    const double w = position != 0 ? kHalfWidth : kFullWidth;
    if (type == kBrowserWriteCombination || type == kBrowserWriteProgram)
        return QRectF(kWriteCardWidth, kPartTop, 778, kPartHeight);
    if (type == kBrowserWriteDrumKit) return QRectF(kWriteCardWidth, kPartTop, 309, kPartHeight);
    return QRectF(0, kPartTop, w, kPartHeight);
}

// The one place that turns type, position and tab into visibility and frames. Setters may call it
// before the view is loaded, when it does nothing; loadView calls it at its end.
void V9ProgramBrowserViewController::updateUI() {
    if (!isViewLoaded()) return;
    const bool full = position == 0;
    const int half = full ? 0 : 1;
    const double w = full ? kFullWidth : kHalfWidth;
    const bool writing = isWriteType(type);

    backView->setHidden(full);
    if (!full) backView->setContentFrame(browserFrame());
    titleLabel->setHidden(!full);
    baseView->setFrame(browserFrame());

    V9BrowserPart* carousel = part(cardView);
    // While writing, the tab is ignored: a flat carousel one card wide shows the target, and the
    // filter panel stays up beside it, where the categories for the new sound are set. Otherwise
    // the filter panel serves both SEARCH and popular.
    if (writing) {
        cardView->setHidden(false);
        if (carousel) carousel->setIsDisplay3D(false);
        filterView->setHidden(false);
    } else {
        cardView->setHidden(tab != kTabCard);
        if (carousel) carousel->setIsDisplay3D(full);
        filterView->setHidden(tab != kTabSearch && tab != kTabPopular);
    }
    soundView->setHidden(false);

    titleLabel->setText(type == kBrowserCombination || type == kBrowserWriteCombination
                            ? QStringLiteral("COMBI")
                            : QStringLiteral("PROG"));
    const bool writable = hasWriteMode(type);
    writeButton->setHidden(!writable);
    writeButton->setEnabled(writable);
    popularButton->setHidden(!full);

    // The WRITE mark follows the type, the others the tab, and CLOSE is never marked, so at most
    // one button is lit.
    const std::pair<ui::Button*, bool> marks[] = {
        {cardButton, !writing && tab == kTabCard},
        {searchButton, !writing && tab == kTabSearch},
        {popularButton, !writing && tab == kTabPopular},
        {writeButton, writing},
        {closeButton, false},
    };
    for (const auto& [button, marked] : marks) {
        button->setBackgroundColor(Qt::transparent);
        button->setBackgroundImage(clearPlate(), ui::StateNormal);
        button->titleLabel()->setFont(ui::font(kButtonFont, 12));
        button->setTitleColor(marked ? V9UIFactory::toggleButtonHighlightedTextColor() : dimWhite(),
                              ui::StateNormal);
    }

    titleView->setFrame(QRectF(0, 0, w, kTitleHeight));
    cardView->setFrame(writing ? QRectF(0, kPartTop, kWriteCardWidth, kPartHeight)
                               : QRectF(0, kPartTop, w, kPartHeight));
    filterView->setFrame(filterFrame());
    soundView->setFrame(QRectF(0, kGridTop, w, kGridHeight));
    cardButton->setFrame(QRectF(kCardX[half], kButtonY, kButtonWidth, kButtonHeight));
    searchButton->setFrame(QRectF(kSearchX[half], kButtonY, kButtonWidth, kButtonHeight));
    popularButton->setFrame(QRectF(kPopularX, kButtonY, kButtonWidth, kButtonHeight));
    writeButton->setFrame(QRectF(kWriteX[half], kButtonY, kButtonWidth, kButtonHeight));
    closeButton->setFrame(QRectF(kCloseX[half], kButtonY, kButtonWidth, kButtonHeight));

    // Last, so that the parts update themselves in the new frames and with the 3D mode just set.
    for (ui::View* v : {cardView, filterView, soundView})
        if (auto* p = part(v)) p->updateUI();
}

} // namespace zem
