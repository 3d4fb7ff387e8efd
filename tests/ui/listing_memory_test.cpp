// Listing a folder when memory runs out: the rows stop at the one that could not be
// made. The program's allocations without exceptions are replaced here, so a test can
// make the next ones of a size fail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "platform/locked_ptr_list.h"
#include "tests/ui/ui_app.h"

namespace {

size_t failingSize = 0;
int failuresLeft = 0;

}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (failuresLeft > 0 && size == failingSize) {
        --failuresLeft;
        return nullptr;
    }
    return std::malloc(size ? size : 1);
}

namespace {

void failNext(size_t size, int count) {
    failingSize = size;
    failuresLeft = count;
}

struct Album {
    Album() {
        dir = makeFolder(temp.path(), "album");
        makeFolder(dir, "inner");
        makeWave(dir + "\\song.wav", 1);
    }
    TempFolder temp;
    std::string dir;
};

TEST(ListingMemory, ARowZeroThatCannotBeMadeEndsTheListing) {
    Album album;
    UiApp app(album.temp.path());
    ASSERT_EQ(app.result(), 0);
    failNext(sizeof(ListEntry), 1);
    doubleClickRow(listPanel->explorerView, rowNamed("album"));
    EXPECT_TRUE(explorerRows().empty());
    failNext(0, 0);
}

TEST(ListingMemory, WithoutTheGroupListsOnlyRowZeroIsShown) {
    Album album;
    UiApp app(album.temp.path());
    ASSERT_EQ(app.result(), 0);
    failNext(sizeof(LockedPtrList), 1);
    doubleClickRow(listPanel->explorerView, rowNamed("album"));
    const std::vector<Row> rows = explorerRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].type, ListEntry::ParentFolder);
    failNext(0, 0);
}

}  // namespace
