// Layout arithmetic and needle computation of the gauge, checked pixel by pixel.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "instruments/analog_meter_geometry.h"

namespace {

MeterLayoutInput Input(int width, int height, int h, int ticks, int labels) {
    MeterLayoutInput in;
    in.width = width;
    in.height = height;
    in.charHeight = h;
    in.charWidth = 6;
    in.tickCount = ticks;
    in.labels = labels;
    in.pixelsV = 1;
    in.pixelsH = 1;
    return in;
}

struct Layout {
    MeterLayout l;
    std::vector<MeterTick> ticks;
};

Layout Make(const MeterLayoutInput& in) {
    Layout r;
    r.ticks.resize(in.tickCount > 0 ? in.tickCount : 1);
    ComputeMeterLayout(in, r.l, r.ticks.data());
    return r;
}

void ExpectTick(const MeterTick& t, int x1, int y1, int x2, int y2) {
    EXPECT_EQ(t.x1, x1);
    EXPECT_EQ(t.y1, y1);
    EXPECT_EQ(t.x2, x2);
    EXPECT_EQ(t.y2, y2);
}

// The 100-pixel gauge on square pixels with a 13-pixel font, 11 ticks and 6 labels.
TEST(MeterGeometry, HundredPixelGauge) {
    const Layout g = Make(Input(100, 90, 13, 11, 6));
    EXPECT_EQ(g.l.cx, 50);
    EXPECT_EQ(g.l.top, 19);
    EXPECT_DOUBLE_EQ(g.l.radius, 55.0);
    EXPECT_DOUBLE_EQ(g.l.radiusSquared, 3025.0);
    EXPECT_EQ(g.l.dividerY, 57);
    EXPECT_EQ(g.l.pivotX, 50);
    EXPECT_EQ(g.l.pivotY, 74);
    EXPECT_EQ(g.l.captionX, 50);
    EXPECT_EQ(g.l.captionY, 41);
    EXPECT_EQ(g.l.labelStep, 2);

    ExpectTick(g.ticks[0], 19, 42, 12, 35);   // major, left end
    ExpectTick(g.ticks[5], 50, 29, 50, 24);   // minor, middle
    ExpectTick(g.ticks[10], 81, 42, 88, 35);  // major, right end

    // Major ticks reach the outer radius, minor ones stop at cx; the scale is symmetric.
    for (int j = 0; j < 11; ++j) {
        const MeterTick& t = g.ticks[j];
        const MeterTick& m = g.ticks[10 - j];
        const double outer = std::hypot(t.x2 - 50.0, 74.0 - t.y2);
        if (j % 2 == 0) {
            EXPECT_NEAR(outer, 55.0, 1.5) << "tick " << j;
        } else {
            EXPECT_NEAR(outer, 50.0, 1.5) << "tick " << j;
        }
        EXPECT_EQ(t.x1 - 50, 50 - m.x1) << "tick " << j;
        EXPECT_EQ(t.y1, m.y1) << "tick " << j;
        EXPECT_EQ(t.y2, m.y2) << "tick " << j;
    }

    EXPECT_EQ(g.l.displayX, (100 - 36) / 2);
    EXPECT_EQ(g.l.displayY, (90 - 57 - 13) / 2 + 57);
    EXPECT_EQ(g.l.displayCx, 36);
    EXPECT_EQ(g.l.displayCy, 15);

    // 0 and 255 in 0..255 put the tip on the outer ends of the end ticks.
    const MeterPoint lo = MeterNeedleTip(g.l, 0, 0, 255);
    const MeterPoint hi = MeterNeedleTip(g.l, 255, 0, 255);
    EXPECT_EQ(lo.x, 12);
    EXPECT_EQ(lo.y, 35);
    EXPECT_EQ(hi.x, 88);
    EXPECT_EQ(hi.y, 35);
}

// An even tick count puts the two middle ticks at ±dA/2, mirrored.
TEST(MeterGeometry, EvenTickCountIsSymmetric) {
    const Layout g = Make(Input(100, 90, 13, 4, 0));
    ExpectTick(g.ticks[0], 19, 42, 12, 35);  // every tick is major without labels
    EXPECT_EQ(g.ticks[1].x1 - 50, 50 - g.ticks[2].x1);
    EXPECT_EQ(g.ticks[1].y1, g.ticks[2].y1);
    EXPECT_LT(g.ticks[1].x1, 50);
    EXPECT_GT(g.ticks[2].x1, 50);
    EXPECT_EQ(g.l.labelStep, 1);
    EXPECT_EQ(g.ticks[1].y2, MeterNeedleTip(g.l, 255 / 3, 0, 255).y);
}

// Non-square pixels stretch the vertical distances by V / H.
TEST(MeterGeometry, VerticalScaling) {
    MeterLayoutInput in = Input(100, 90, 13, 11, 6);
    in.pixelsV = 3;
    in.pixelsH = 2;
    const Layout g = Make(in);
    EXPECT_EQ(g.l.pivotY, MeterMulDiv(55, 3, 2) + 19);  // 83 + 19
    EXPECT_EQ(g.ticks[0].y2, MeterMulDiv(16, 3, 2) + 19);
    EXPECT_EQ(g.ticks[0].x2, 12);  // horizontal positions are unchanged
}

TEST(MeterGeometry, LabelCountAndStep) {
    struct Case {
        const char* text;
        int ticks;
        int labels;
        int step;
    };
    const Case cases[] = {
        {"A-Eingang;0;1;2;3;4;5", 11, 6, 2},
        {"X;0;1;2;3;4;5;6;7;8;9;10", 11, 11, 1},
        {"X;0;5;10", 11, 3, 5},
        {"A-Eingang;0;0.5;1;1.5;2;2.5", 11, 6, 2},
        {"Nur Titel", 11, 0, 1},
        {"", 11, -1, 1},
        {"X;a;b", 0, 2, 1},    // no ticks
        {"X;a;b;c", 3, 3, 1},  // not more ticks than labels
        {"X;;;a", 7, 3, 3},    // empty fields count
        {"X;;;", 7, 2, 6},     // a final ";" opens no field
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountMeterLabels(c.text), c.labels) << c.text;
        EXPECT_EQ(MeterLabelStep(c.ticks, CountMeterLabels(c.text)), c.step) << c.text;
    }
}

TEST(MeterGeometry, CaptionAndLabelsWalk) {
    EXPECT_EQ(MeterCaption("A-Eingang;0;1"), "A-Eingang");
    EXPECT_EQ(MeterCaption("B-Ausgang"), "B-Ausgang");

    std::vector<MeterLabel> six = MeterLabels("A-Eingang;0;1;2;3;4;5", 11, 2);
    ASSERT_EQ(six.size(), 6u);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(six[k].tick, 2 * k);
    EXPECT_EQ(six[5].text, "5");

    std::vector<MeterLabel> three = MeterLabels("X;0;5;10", 11, 5);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[1].tick, 5);
    EXPECT_EQ(three[2].tick, 10);
    EXPECT_EQ(three[2].text, "10");

    // Empty fields leave their tick unlabelled; labels past the last tick are dropped.
    std::vector<MeterLabel> gaps = MeterLabels("X;0;;2;;4;5;6;7", 5, 1);
    ASSERT_EQ(gaps.size(), 3u);
    EXPECT_EQ(gaps[0].tick, 0);
    EXPECT_EQ(gaps[1].tick, 2);
    EXPECT_EQ(gaps[2].tick, 4);

    EXPECT_TRUE(MeterLabels("X;0;1", 0, 1).empty());
    EXPECT_TRUE(MeterLabels("Nur Titel", 11, 1).empty());
}

// Only the first 128 characters of the text count.
TEST(MeterGeometry, TextLimit) {
    std::string text(126, 'x');
    text += ";a;b";  // the second ";" is character 129
    EXPECT_EQ(CountMeterLabels(text), 1);
    EXPECT_EQ(MeterLabels(text, 11, 1).size(), 1u);
    EXPECT_EQ(MeterLabels(text, 11, 1)[0].text, "a");
}

TEST(MeterGeometry, NeedleAngleAndClamp) {
    const double eighth = kMeterSpan / 2;  // 45°
    struct Case {
        int v;
        double angle;
    };
    const Case cases[] = {
        {0, -eighth},
        {255, eighth},
        {-25, -(25.0 / 255.0 + 0.5) * kMeterSpan},  // about -54°, inside the stop
        {-100, -kMeterNeedleStop},
        {300, kMeterNeedleStop},
        {1000, kMeterNeedleStop},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(MeterNeedleAngle(c.v, 0, 255), c.angle, 1e-12) << c.v;
    }
    EXPECT_NEAR(MeterNeedleAngle(-25, 0, 255) * 180 / M_PI, -53.8, 0.1);
    // The half-way value points straight up (127 and 128 lie on either side).
    EXPECT_LT(MeterNeedleAngle(127, 0, 255), 0);
    EXPECT_GT(MeterNeedleAngle(128, 0, 255), 0);

    const Layout g = Make(Input(100, 90, 13, 11, 6));
    const MeterPoint up = MeterNeedleTip(g.l, 50, 0, 100);
    EXPECT_EQ(up.x, 50);
    EXPECT_EQ(up.y, 19);
    // Beyond the stop the tip does not move any further.
    const MeterPoint a = MeterNeedleTip(g.l, 300, 0, 255);
    const MeterPoint b = MeterNeedleTip(g.l, 30000, 0, 255);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_GT(a.x, 88);
    EXPECT_GT(a.y, 35);
    // The 10-bit range spans the same arc.
    EXPECT_EQ(MeterNeedleTip(g.l, 1023, 0, 1023).x, 88);
}

// A range without width must not divide by zero: the minimum rests at the scale start.
TEST(MeterGeometry, EmptyRange) {
    EXPECT_NEAR(MeterNeedleAngle(7, 7, 7), -kMeterSpan / 2, 1e-12);
    EXPECT_NEAR(MeterNeedleAngle(6, 7, 7), -kMeterNeedleStop, 1e-12);
    EXPECT_NEAR(MeterNeedleAngle(8, 7, 7), kMeterNeedleStop, 1e-12);
    // A reversed range turns the scale around rather than failing.
    EXPECT_NEAR(MeterNeedleAngle(255, 255, 0), -kMeterSpan / 2, 1e-12);
}

// No ticks: no tick geometry is stored, the rest of the layout stands.
TEST(MeterGeometry, NoTicks) {
    MeterTick sentinel{111, 111, 111, 111};
    MeterLayout l;
    ComputeMeterLayout(Input(100, 90, 13, 0, 6), l, &sentinel);
    EXPECT_EQ(sentinel.x1, 111);
    EXPECT_EQ(l.labelStep, 1);
    EXPECT_EQ(l.pivotY, 74);
    EXPECT_EQ(l.dividerY, 57);
    // One tick stands upright in the middle.
    const Layout one = Make(Input(100, 90, 13, 1, 0));
    ExpectTick(one.ticks[0], 50, 29, 50, 19);
}

TEST(MeterGeometry, MulDivRounds) {
    struct Case {
        int a, b, c, r;
    };
    const Case cases[] = {
        {16, 3, 2, 24}, {5, 1, 2, 3}, {-5, 1, 2, -3}, {7, 2, 4, 4}, {1, 1, 3, 0},
        {55, 100, 100, 55}, {3, 4, 0, -1}, {100000, 100000, 100000, 100000},
    };
    for (const Case& c : cases) EXPECT_EQ(MeterMulDiv(c.a, c.b, c.c), c.r) << c.a << "*" << c.b << "/" << c.c;
}

}  // namespace
