/*
 * Builds the name form and turns its first OK or Return into one acceptName call on the subclass.
 * The subclass receives a done callback, which it may call at once or later, and which runs the
 * close handler if the dialog still exists. Inside the scroll view the form has fixed coordinates;
 * only the scroll view follows the safe area.
 */
#include "app/documents/V9NameDialogViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TextField.h"

#include <QPainter>
#include <QPointer>

namespace zem {

using namespace zem::ui;

V9NameDialogViewController::V9NameDialogViewController(const QString& title, QObject* parent)
    : ViewController(parent), titleText(title) {
    setPreferredContentSize(retrieveContentSize());
}

V9NameDialogViewController::~V9NameDialogViewController() {
    // The QPointer in onButtonOKTouchUp turns null only in QObject's destructor, so the handler is
    // cleared here for a callback that comes earlier in the teardown.
    closeHandler = nullptr;
}

void V9NameDialogViewController::viewDidLoad() {
    setTitle(titleText);
    View* root = view();
    root->setBackgroundColor(systemColor(SystemColor::Background));

    scrollView = new ScrollView(root->bounds());
    scrollView->setContentSize(retrieveContentSize());
    root->addSubview(scrollView);

    textFieldTitle = new TextField(QRectF(14, 14, kWidth - 28, 40));
    textFieldTitle->setFieldBackgroundColor(Qt::transparent);
    textFieldTitle->setTextColor(systemColor(SystemColor::Label));
    textFieldTitle->setBorder(TextBorder::Rounded);
    textFieldTitle->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The virtual initialText can be asked here, but not in the constructor, where the subclass
    // part does not exist yet.
    textFieldTitle->setText(initialText());
    textFieldTitle->onReturn = [this] { onButtonOKTouchUp(); };
    scrollView->addSubview(textFieldTitle);

    auto* separator = new View(QRectF(0, 68, kWidth, 1));
    separator->setBackgroundColor(systemColor(SystemColor::Separator));
    scrollView->addSubview(separator);

    // Starts right below the one-point separator at 68 and ends at 69 + 40 = 109, which is
    // kHeight; a change to one of these rows must change kHeight as well.
    buttonOK = new Button(QRectF(0, 69, kWidth, 40), ButtonType::System);
    buttonOK->setTitle(QStringLiteral("OK"));
    buttonOK->titleLabel()->setFont(font(QString(), 16));
    // Under the separator as in a list, without a plate: the pressed title dims.
    buttonOK->setBackgroundImage(Image::draw(buttonOK->bounds().size(), [](QPainter&) {}));
    buttonOK->addTarget(this, TouchUpInside, [this](Control*, ControlEvent) { onButtonOKTouchUp(); });
    scrollView->addSubview(buttonOK);
}

void V9NameDialogViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (NavigationController* nav = navigationController()) nav->preferredContentSizeDidChangeForChild(this);
}

void V9NameDialogViewController::viewWillLayoutSubviews() {
    // The scroll view is null until viewDidLoad has run.
    if (scrollView) scrollView->setFrame(insetRect(view()->bounds(), view()->safeAreaInsets()));
}

void V9NameDialogViewController::onButtonOKTouchUp() {
    // The first OK (or Return) acts; the menu closes after it.
    if (accepted || !textFieldTitle) return;
    // Set before acceptName, which may close the dialog within the call, and never reset: a second
    // Return while an alert is open does nothing.
    accepted = true;
    // The dialog may be gone by the time an alert's OK calls back.
    QPointer<V9NameDialogViewController> self(this);
    acceptName(textFieldTitle->text(), [self] {
        if (self && self->closeHandler) self->closeHandler();
    });
}

} // namespace zem
