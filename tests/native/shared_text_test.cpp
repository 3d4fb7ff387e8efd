#include "formats/shared_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace formats;

TEST(SharedText, EqualFolderTextsShareOneBlockUntilTheirLastHolderGoes) {
    TextPool pool;
    // A folder whose name ends in 表 (its second byte a backslash) is a text like any other.
    const std::string folder = "C:\\Music\\\x95\x5C";
    std::vector<SharedText> rows;
    for (int i = 0; i < 100; ++i) rows.push_back(pool.intern(folder));
    SharedText other = pool.intern("C:\\Music\\other");
    EXPECT_EQ(pool.size(), 2u);
    EXPECT_TRUE(rows.front().sharesWith(rows.back()));
    EXPECT_EQ(rows[0].holders(), 100u);
    EXPECT_EQ(rows[0].view(), folder);

    // Rows removed from the middle and the end: the rest keep the text.
    rows.erase(rows.begin() + 10, rows.begin() + 60);
    rows.pop_back();
    EXPECT_EQ(rows[0].holders(), 49u);
    EXPECT_STREQ(rows[48].c_str(), folder.c_str());

    // The list emptied: the folder is forgotten, and a new one with the same text is made.
    rows.clear();
    EXPECT_EQ(pool.size(), 1u);
    SharedText again = pool.intern(folder);
    EXPECT_EQ(again.holders(), 1u);
    EXPECT_EQ(pool.size(), 2u);
}

TEST(SharedText, CopiesAndMovesKeepTheCount) {
    TextPool pool;
    SharedText a = pool.intern("C:\\a");
    SharedText b = a;
    SharedText c = std::move(b);
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(a.holders(), 2u);
    const SharedText& same = c;
    c = same;  // itself: nothing changes
    EXPECT_EQ(a.holders(), 2u);
    c = pool.intern("C:\\b");
    EXPECT_EQ(a.holders(), 1u);
    a = std::move(c);
    EXPECT_STREQ(a.c_str(), "C:\\b");
    EXPECT_EQ(pool.size(), 1u);
}

TEST(SharedText, EmptyTextsHoldNothing) {
    TextPool pool;
    const SharedText none, interned = pool.intern(""), own{std::string_view()};
    for (const SharedText* text : {&none, &interned, &own}) {
        EXPECT_TRUE(text->empty());
        EXPECT_STREQ(text->c_str(), "");
        EXPECT_EQ(text->size(), 0u);
    }
    EXPECT_EQ(pool.size(), 0u);
}

TEST(SharedText, TextsOfAPoolOutliveIt) {
    std::optional<TextPool> pool(std::in_place);
    SharedText kept = pool->intern("C:\\kept");
    SharedText copy = kept;
    pool.reset();
    EXPECT_STREQ(copy.c_str(), "C:\\kept");
    kept = SharedText();
    EXPECT_EQ(copy.holders(), 1u);
}

TEST(SharedText, TextsOfTheirOwnAreNotShared) {
    TextPool pool;
    const SharedText a("song.wav"), b("song.wav");
    EXPECT_FALSE(a.sharesWith(b));
    EXPECT_EQ(a.view(), b.view());
    EXPECT_EQ(pool.size(), 0u);
}
