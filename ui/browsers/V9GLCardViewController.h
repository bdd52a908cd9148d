// The 3D card beside the card carousel: the card's picture on a thin box that turns
// once every 16 s about its vertical axis, seen in perspective from a camera level with
// its centre. A horizontal drag turns it further by hand. The scene (picture, edge
// colour, size, angle) exists only between startUpdate and stopUpdate. Main thread.
#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "ui/browsers/V9BrowserPart.h"

#include <QColor>
#include <QString>
#include <memory>

namespace zem {

struct BrowserCardSize {
    double Width = 0, Height = 0, Depth = 0, Ratio = 0; // Ratio is carried, not drawn
};

// Our card model: what the scene view draws.
struct CardScene {
    ui::Image picture;
    QColor edgeColor;
    BrowserCardSize size;
    double startTime = 0; // of the running turn, layer clock seconds
    double angle = 0;     // radians, counter-clockwise seen from above
    double handAngle = 0; // radians added by drags since the last reset
    bool running = true;
};

class V9GLCardViewController;

// Projects the card's box and draws its visible faces back to front.
class CardSceneView : public ui::View {
    Q_OBJECT
public:
    explicit CardSceneView(V9GLCardViewController* owner, const QRectF& frame);
    void draw(QPainter& painter, const QRectF& dirty) override;
    void frameTick(double now) override;
    void touchesBegan(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void didMoveToHost() override;
    void updateTicks();

private:
    V9GLCardViewController* controller;
    double lastX = 0;
};

class V9GLCardViewController : public ui::ViewController, public V9BrowserPart {
    Q_OBJECT
public:
    V9GLCardViewController();

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void setCardName(const QString& name);
    void setCardSize(const BrowserCardSize& size);
    void createScene();
    void reloadTexture();
    void resetAction();
    void startUpdate() override;
    void stopUpdate() override;
    void setEnabled(bool on);
    // The edge colour of a card picture (also without a name).
    static QColor retrieveSideColor(const QString& name);
    // The card's angle at a time of the layer clock.
    double angleAt(double now) const;

    bool enabled = true;
    QString cardName;
    BrowserCardSize cardSize;
    CardSceneView* sceneView = nullptr;
    std::unique_ptr<CardScene> scene;
};

} // namespace zem
