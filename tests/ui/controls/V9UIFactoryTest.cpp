/*
 * Pins down what the factory hands out: its colours, fonts, shared images, and the labels, buttons
 * and frames it generates. Tables of expected values are run through one loop, and SCOPED_TRACE
 * names the row that failed. The generators return raw pointers, so a test wraps each result in a
 * unique_ptr or, in the foot marker test, adds it to the root view. Images are read back at
 * several pixel scales, because some borders are measured in device pixels and others in points.
 */
#include "ui/controls/V9UIFactory.h"
#include "harness/UiTest.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

#include <QPainter>
#include <cmath>
#include <memory>

namespace zem {
namespace {

using F = V9UIFactory;
using test::UiTest;

// The colour as QColor keeps it: every component within half a 16-bit step of the
// single-precision value.
void expectColour(const QColor& c, int r, int g, int b, float alpha, const char* name) {
    SCOPED_TRACE(name);
    // QColor keeps a component as a 16-bit integer, so storing a float can shift it by up to half
    // of 1/65535, about 0.0000076.
    const float step = 0.5f / 65535.0f;
    EXPECT_NEAR(c.redF(), float(r) / 255.0f, step);
    EXPECT_NEAR(c.greenF(), float(g) / 255.0f, step);
    EXPECT_NEAR(c.blueF(), float(b) / 255.0f, step);
    EXPECT_NEAR(c.alphaF(), alpha, step);
    // The 8-bit readings must return the exact table numbers in spite of that rounding.
    EXPECT_EQ(c.red(), r);
    EXPECT_EQ(c.green(), g);
    EXPECT_EQ(c.blue(), b);
}

TEST(V9UIFactory, TheColourTable) {
    // Each row gives the components in 0 to 255 and alpha as a fraction. The first row has alpha 0
    // but still fixes its red, green and blue, which QColor keeps for a fully transparent colour.
    const struct {
        QColor colour;
        int r, g, b;
        float alpha;
        const char* name;
    } table[] = {
        {F::backgroundColor(), 32, 36, 41, 0.0f, "background"},
        {F::transparentBackgroundColor(), 255, 255, 255, 0.15f, "transparent background"},
        {F::knobBackgroundColor(), 66, 80, 52, 0.6f, "knob background"},
        {F::knobTipColor(), 132, 177, 39, 1.0f, "knob tip"},
        {F::knobColor(), 216, 255, 134, 1.0f, "knob"},
        {F::envelopeBackgroundColor(), 6, 7, 8, 0.4f, "envelope background"},
        {F::titleLabelColor(), 255, 255, 255, 0.9f, "title label"},
        {F::subgroupHeaderColor(), 66, 80, 52, 0.6f, "subgroup header"},
        {F::subgroupBackgroundColor(), 20, 20, 20, 1.0f, "subgroup background"},
        {F::subgroupDisableBackgroundColor(), 7, 7, 7, 1.0f, "subgroup disabled background"},
        {F::toggleButtonBackgroundColor(), 66, 80, 52, 0.6f, "toggle background"},
        {F::toggleButtonHighlightedTextColor(), 216, 255, 134, 1.0f, "toggle highlighted text"},
        {F::toggleButtonTextColor(), 66, 80, 52, 1.0f, "toggle text"},
    };
    for (const auto& row : table) expectColour(row.colour, row.r, row.g, row.b, row.alpha, row.name);
    // Compares addresses, so both calls must return the same object and not just equal ones.
    EXPECT_EQ(&F::ensureSingleton(), &F::ensureSingleton());
}

TEST(V9UIFactory, FunctionLabelFontIsLeagueSpartan12) {
    // This font is size 12, whereas the function labels in the Labels test below are expected at
    // 10.
    const QFont font = F::functionLabelFont();
    EXPECT_EQ(font.family(), "League Spartan");
    EXPECT_DOUBLE_EQ(ui::fontDesignSize(font), 12.0);
}

QColor pixel(const QImage& image, int x, int y) {
    return image.pixelColor(x, y); // unpremultiplied
}

void expectNear(const QColor& got, const QColor& want, const char* where) {
    // Two levels of slack allow for rounding when a translucent colour such as the plate, with
    // alpha 0.6, goes through an 8-bit image and back.
    EXPECT_LE(std::abs(got.red() - want.red()), 2) << where;
    EXPECT_LE(std::abs(got.green() - want.green()), 2) << where;
    EXPECT_LE(std::abs(got.blue() - want.blue()), 2) << where;
    EXPECT_LE(std::abs(got.alpha() - want.alpha()), 2) << where;
}

// Equality of the images shows that repeated calls share one pair. The pixels are then read at
// three scales to show that the picture stays sharp and is not one bitmap stretched.
TEST(V9UIFactory, DefaultToggleImagesAreOneSharpPair) {
    const ui::Image off = F::toggleButtonDefaultOffImage();
    const ui::Image on = F::toggleButtonDefaultOnImage();
    EXPECT_EQ(off, F::toggleButtonDefaultOffImage()) << "shared, not made again";
    EXPECT_EQ(on, F::toggleButtonDefaultOnImage());
    EXPECT_EQ(off.size(), QSizeF(20, 20));
    EXPECT_EQ(on.size(), QSizeF(20, 20));
    const QColor plate = F::toggleButtonBackgroundColor();
    for (double scale : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(scale);
        const QImage o = off.pixelsAt(scale);
        // The last pixel index is 19, 39 or 59. The border stays one device pixel wide at each
        // scale, so (1, 1) already has the plate colour even at scale 3, where a point is three
        // pixels.
        const int last = o.width() - 1;
        ASSERT_EQ(o.width(), int(20 * scale));
        for (auto [x, y] : {std::pair{0, 0}, {last, last}, {last / 2, 0}, {0, last / 2}, {last, last / 2}})
            expectNear(pixel(o, x, y), Qt::black, "border, one device pixel");
        for (auto [x, y] : {std::pair{1, 1}, {last - 1, last - 1}, {last / 2, last / 2}})
            expectNear(pixel(o, x, y), plate, "plate");
        const QImage n = on.pixelsAt(scale);
        // The on picture is opaque and of one colour from corner to centre, so it is compared
        // exactly, without the slack used for the plate.
        for (auto [x, y] : {std::pair{0, 0}, {last, last}, {last / 2, last / 2}})
            EXPECT_EQ(pixel(n, x, y), QColor(216, 255, 134)) << x << "," << y;
    }
}

TEST(V9UIFactory, EnvelopePlateHasAOnePointBorder) {
    const ui::Image plate = F::createEnvelopeButtonImage(QSizeF(20, 10), Qt::red, Qt::blue);
    EXPECT_EQ(plate.size(), QSizeF(20, 10));
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const QImage image = plate.pixelsAt(scale);
        // Here the border is one point and so grows with the scale: at scale 2 pixels 0 and 1 are
        // red, and pixel 2, checked after the loop, is the first blue one.
        for (int i = 0; i < scale; ++i) {
            expectNear(pixel(image, i, 5 * scale), Qt::red, "left border");
            expectNear(pixel(image, 10 * scale, image.height() - 1 - i), Qt::red, "bottom border");
        }
        expectNear(pixel(image, scale, 5 * scale), Qt::blue, "inside the border");
        expectNear(pixel(image, 10 * scale, 5 * scale), Qt::blue, "middle");
    }
}

TEST(V9UIFactory, TitledButtons) {
    for (auto* button : {F::generateTitledButtonAt(QRectF(10, 20, 120, 34), QStringLiteral("BROWSE"), 16),
                         F::generateFxButtonAt(QRectF(10, 20, 120, 34), QStringLiteral("BROWSE"))}) {
        // Takes ownership before the checks, so the button is freed at the end of each round.
        std::unique_ptr<ui::Button> owner(button);
        EXPECT_EQ(button->buttonType(), ui::ButtonType::System);
        EXPECT_EQ(button->frame(), QRectF(10, 20, 120, 34));
        EXPECT_EQ(button->backgroundColor(), F::toggleButtonBackgroundColor());
        EXPECT_EQ(button->titleForState(ui::StateNormal), "BROWSE");
        EXPECT_EQ(button->titleColorForState(ui::StateNormal), F::knobColor());
        EXPECT_EQ(button->titleLabel()->font().family(), "League Spartan");
        EXPECT_EQ(button->accessibilityLabel(), "BROWSE");
        EXPECT_TRUE(button->isUserInteractionEnabled());
    }
    std::unique_ptr<ui::Button> titled(
        F::generateTitledButtonAt(QRectF(0, 0, 80, 30), QStringLiteral("X"), 16));
    std::unique_ptr<ui::Button> fx(F::generateFxButtonAt(QRectF(0, 0, 80, 30), QStringLiteral("X")));
    // The titled button uses the size passed in, 16, while the Fx button takes no size and comes
    // out at 14.
    EXPECT_DOUBLE_EQ(ui::fontDesignSize(titled->titleLabel()->font()), 16.0);
    EXPECT_DOUBLE_EQ(ui::fontDesignSize(fx->titleLabel()->font()), 14.0);
}

TEST(V9UIFactory, Labels) {
    const QRectF frame(5, 6, 100, 30);
    // White at 60 percent, built from the float 0.6f. It is later compared with ==, so it has to
    // round to the same 16-bit alpha as the factory's colour.
    const QColor grey = QColor::fromRgbF(1, 1, 1, 0.6f);
    const struct {
        // The labels are raw pointers created while the table is built. The loop below takes them
        // over one by one and uses EXPECT checks, which do not leave the test early, so a failing
        // row does not leak the rows after it.
        ui::Label* label;
        double size, kerning;
        int lines;
        Qt::Alignment alignment;
        QColor colour;
        QString accessibility;
        const char* name;
    } table[] = {
        {F::generateFunctionLabelAt(frame, "Cutoff"), 10, 0.5, 0, Qt::AlignLeft, F::titleLabelColor(),
         "Cutoff", "function"},
        {F::generateFunctionLabelAt(frame, "Cutoff", Qt::AlignRight), 10, 0.5, 0, Qt::AlignRight,
         F::titleLabelColor(), "Cutoff", "function, aligned"},
        {F::generateGrayFunctionLabelAt(frame, "Cutoff"), 10, 0.5, 0, Qt::AlignLeft, grey, "Cutoff", "grey"},
        {F::generateGrayFunctionLabelAt(frame, "Cutoff", Qt::AlignHCenter), 10, 0.5, 0, Qt::AlignHCenter,
         grey, "Cutoff", "grey, aligned"},
        {F::generateGlobalLabelAt(frame, "Cutoff", Qt::AlignRight), 12, 0.5, 0, Qt::AlignRight,
         F::titleLabelColor(), "Cutoff", "global"},
        {F::generateSubgroupTitleAt(frame, "Cutoff"), 12, 0.6, 1, Qt::AlignHCenter, F::titleLabelColor(),
         "Cutoff section", "subgroup title"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<ui::Label> owner(row.label);
        EXPECT_EQ(row.label->frame(), frame);
        EXPECT_EQ(row.label->text(), "Cutoff");
        EXPECT_EQ(row.label->font().family(), "League Spartan");
        EXPECT_DOUBLE_EQ(ui::fontDesignSize(row.label->font()), row.size);
        EXPECT_DOUBLE_EQ(row.label->kerning(), row.kerning);
        EXPECT_EQ(row.label->numberOfLines(), row.lines);
        EXPECT_EQ(row.label->textAlignment(), row.alignment);
        EXPECT_EQ(row.label->textColor(), row.colour);
        // The spoken text can differ from the visible one: the subgroup title shows "Cutoff" but
        // is announced as "Cutoff section".
        EXPECT_EQ(row.label->accessibilityLabel(), row.accessibility);
    }
    std::unique_ptr<ui::Label> sub(F::generateSubgroupTitleAt(frame, "X"));
    expectColour(sub->backgroundColor(), 0, 0, 0, 0.2f, "subgroup title strip");
}

TEST(V9UIFactory, FramesAndGroupTitle) {
    // The two frames share a background and differ in their corners: 6 points for a group, square
    // for a subgroup.
    std::unique_ptr<ui::View> group(F::generateGroupFrameAt(QRectF(0, 0, 200, 100)));
    EXPECT_EQ(group->backgroundColor(), F::transparentBackgroundColor());
    EXPECT_EQ(group->cornerRadius(), 6);
    std::unique_ptr<ui::View> sub(F::generateSubgroupFrameAt(QRectF(0, 0, 200, 100)));
    EXPECT_EQ(sub->backgroundColor(), F::transparentBackgroundColor());
    EXPECT_EQ(sub->cornerRadius(), 0);

    std::unique_ptr<ui::View> title(F::generateGroupTitleAt(QRectF(30, 40, 300, 26), QStringLiteral("VDF")));
    EXPECT_EQ(title->frame(), QRectF(30, 40, 300, 26));
    expectColour(title->backgroundColor(), 0, 0, 0, 0.2f, "group title strip");
    ASSERT_EQ(title->subviews().size(), 1u);
    auto* label = dynamic_cast<ui::Label*>(title->subviews().front());
    // The cast gives null if the child is not a label, and ASSERT then stops the test before the
    // pointer is used.
    ASSERT_NE(label, nullptr);
    // The label's frame is relative to the strip, so x is 12 and not 42. Its right edge meets the
    // strip's: 300 - 12 = 288.
    EXPECT_EQ(label->frame(), QRectF(12, 0, 288, 26));
    EXPECT_EQ(label->text(), "VDF");
    EXPECT_EQ(label->font().family(), "League Spartan");
    EXPECT_DOUBLE_EQ(ui::fontDesignSize(label->font()), 14.0);
    EXPECT_DOUBLE_EQ(label->kerning(), 0.6);
    EXPECT_EQ(label->textColor(), F::titleLabelColor());
    // The label has a clear background, so the strip's own 20 percent black is not covered or
    // darkened behind the text.
    EXPECT_EQ(label->backgroundColor().alpha(), 0);
    EXPECT_EQ(label->accessibilityLabel(), "VDF section");
}

TEST(V9UIFactory, ADSRLabels) {
    std::unique_ptr<ui::View> adsr(F::generateADSRLabelAt(QRectF(100, 50, 85, 12)));
    EXPECT_EQ(adsr->frame(), QRectF(100, 50, 85, 12));
    ASSERT_EQ(adsr->subviews().size(), 4u);
    const char* letters[] = {"A", "D", "S", "R"};
    const char* names[] = {"attack", "decay", "sustain", "release"};
    for (int i = 0; i < 4; ++i) {
        auto* label = dynamic_cast<ui::Label*>(adsr->subviews()[size_t(i)]);
        ASSERT_NE(label, nullptr);
        // The letters use the same grid as the columns of ADSRPolaritySwitch, 22 wide at steps of
        // 21, so four of them span 3 * 21 + 22 = 85. The frames are relative to the container and
        // do not include its (100, 50) origin.
        EXPECT_EQ(label->frame(), QRectF(21 * i, 0, 22, 12));
        EXPECT_EQ(label->text(), letters[i]);
        EXPECT_EQ(label->accessibilityLabel(), names[i]);
        EXPECT_EQ(label->textAlignment(), Qt::AlignHCenter);
        EXPECT_DOUBLE_EQ(ui::fontDesignSize(label->font()), 10.0);
    }
}

// The fixture is needed for the root view and for render(); the other factory tests work without
// either.
class FootMarker : public UiTest {};

TEST_F(FootMarker, LinesAndShiftedLabel) {
    // Height 31: the label moves left by trunc((31 - 10) / 2) = 10.
    ui::View* marker = add(F::generateFootMarkerAt(QRectF(100, 100, 200, 31), QStringLiteral("Foot")));
    std::vector<QRectF> lines;
    ui::Label* label = nullptr;
    // Sorts the children by type, so the label may stand anywhere among them, while the lines are
    // collected in subview order.
    for (ui::View* v : marker->subviews()) {
        if (auto* l = dynamic_cast<ui::Label*>(v)) {
            label = l;
        } else {
            lines.push_back(v->frame());
            EXPECT_EQ(v->backgroundColor(), F::toggleButtonBackgroundColor());
        }
    }
    // The bottom line comes first, then the right one. Both are 2 points thick and lie inside the
    // marker: 31 - 2 = 29 and 200 - 2 = 198.
    EXPECT_EQ(lines, (std::vector<QRectF>{QRectF(0, 29, 200, 2), QRectF(198, 0, 2, 31)}));
    ASSERT_NE(label, nullptr);
    // The label is 80 wide and would end at the right edge, 200; the shift of 10 puts its left
    // edge at 110.
    EXPECT_EQ(label->frame(), QRectF(200 - 80 - 10, 0, 80, 31));
    EXPECT_EQ(label->textAlignment(), Qt::AlignRight);
    EXPECT_EQ(label->text(), "Foot");
    const QImage image = render();
    // In the root the bottom line covers y 129 to 131, so 130.5 is on it and 128.5 just above. The
    // right line covers x 298 to 300, which is why 299.5 is sampled at the end.
    const QColor line = colourAt(image, QPointF(150, 130.5));
    const QColor above = colourAt(image, QPointF(150, 128.5));
    EXPECT_NE(line, above) << "the bottom line is drawn";
    // The line is translucent, so its pixel is a mix with what lies below. Comparing green with
    // blue checks the tint without fixing the exact mixed colour.
    EXPECT_GT(line.green(), line.blue()) << "in the plate colour";
    EXPECT_EQ(colourAt(image, QPointF(299.5, 110)), line) << "the right line";
}

} // namespace
} // namespace zem
