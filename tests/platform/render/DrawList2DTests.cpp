/*
 * Drives a list of 2D draw items whose slots are reused. Items are taken with next() or copied in
 * with add(), the list is cleared, and the slots handed out again must read like newly built items
 * while their strings keep their storage. One helper writes to the fields and the other compares a
 * slot with a fresh item, so state left over from an earlier use shows up as a failed field.
 */
#include "platform/render/DrawList2D.hpp"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Compares with a newly built item, not with written-out values, so it follows the defaults if
// they change. A field added to DrawItem2D needs a line here and in fillEveryField.
void expectDefault(const DrawItem2D& got) {
    const DrawItem2D fresh;
    EXPECT_EQ(got.kind, fresh.kind);
    EXPECT_EQ(got.min, fresh.min);
    EXPECT_EQ(got.max, fresh.max);
    EXPECT_EQ(got.color, fresh.color);
    EXPECT_EQ(got.cornerRadius, fresh.cornerRadius);
    EXPECT_EQ(got.image, fresh.image);
    EXPECT_EQ(got.uvMin, fresh.uvMin);
    EXPECT_EQ(got.uvMax, fresh.uvMax);
    EXPECT_EQ(got.text, fresh.text);
    EXPECT_EQ(got.font, fresh.font);
    EXPECT_EQ(got.fontSize, fresh.fontSize);
    EXPECT_EQ(got.align, fresh.align);
    EXPECT_EQ(got.valign, fresh.valign);
}

DrawItem2D& fillEveryField(DrawItem2D& i) {
    i.kind = DrawItem2D::Kind::Text;
    i.min = Vec2(1, 2);
    i.max = Vec2(3, 4);
    i.color = Color(0.1f, 0.2f, 0.3f, 0.4f);
    i.cornerRadius = 7;
    i.image = "ui/a picture with a long enough name.png";
    i.uvMin = Vec2(0.5f, 0);
    i.uvMax = Vec2(1, 0.5f);
    i.text = "a label longer than any inline string buffer";
    i.font = "fonts/DejaVuSans-Bold.ttf";
    i.fontSize = 12;
    i.align = DrawItem2D::Align::Right;
    i.valign = DrawItem2D::VAlign::Bottom;
    return i;
}

} // namespace

TEST(DrawList2D, SlotsComeBackAsDefaultItemsThatKeepTheirStringsStorage) {
    DrawList2D list;
    fillEveryField(list.next());
    DrawItem2D copy;
    list.add(fillEveryField(copy));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.items()[1].text, copy.text);

    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(list.items().empty());
    // This reference is read again after the second next(), so refilling slots the list already
    // has must not move them.
    const DrawItem2D& first = list.next();
    expectDefault(first);
    expectDefault(list.next());
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(&first, list.items().data()) << "the same slot, not a new one";
    EXPECT_GE(first.text.capacity(), copy.text.size())
        << "so writing a label of that length again allocates nothing";

    // A list that grows past its old slots still hands out default items, and keeps order.
    fillEveryField(list.next()).text = "third";
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.items()[2].text, "third");
    // Read through items() again, because growing to a third item may have moved the storage that
    // `first` refers to.
    expectDefault(list.items()[0]);
}
