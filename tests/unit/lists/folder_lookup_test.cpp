// Finding a playlist's entries through folder listings gives what the system's own search
// for each path gives, however the path spells the name.
#include "lists/folder_lookup.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_folder.h"

namespace {

// What the lookup found, and that the system's search finds the same.
FoundItem expectSameAsSearch(FolderLookup& lookup, const std::string& path, bool* found = nullptr) {
    SCOPED_TRACE(path);
    FoundItem listed = {}, searched = {};
    const bool inListing = lookup.find(path.c_str(), listed);
    if (found) *found = inListing;
    EXPECT_EQ(inListing, findItem(path.c_str(), searched));
    if (!inListing) return listed;
    EXPECT_EQ(listed.attributes, searched.attributes);
    EXPECT_STREQ(listed.longName, searched.longName);
    EXPECT_STREQ(listed.shortName, searched.shortName);
    EXPECT_STREQ(listed.shown, searched.shown);
    return listed;
}

TEST(FolderLookup, AnswersAsTheSystemsSearchForEachPath) {
    TempFolder temp;
    temp.write("Song.wav", "x");
    temp.write("表示.wav", "x");
    temp.write("a rather long file name.wav", "x");
    CreateDirectoryA(temp.file("sub").c_str(), nullptr);
    FoundItem longOne = {};
    ASSERT_TRUE(findItem(temp.file("a rather long file name.wav").c_str(), longOne));

    ASSERT_STRNE(longOne.shortName, "");

    FolderLookup lookup;
    struct Case {
        std::string name;
        const char* longName;  // null: not found
        bool folder;
    };
    const Case cases[] = {
        {"Song.wav", "Song.wav", false},
        {"SONG.WAV", "Song.wav", false},  // the name as the disk spells it
        {"表示.wav", "表示.wav", false},
        {"sub", "sub", true},
        {"gone.wav", nullptr, false},
        {"Song.wav.", "Song.wav", false},  // the system trims the dot
        {"Song.wa?", "Song.wav", false},   // and matches the pattern
        {"a rather long file name.wav", "a rather long file name.wav", false},
        {longOne.shortName, "a rather long file name.wav", false},
        {"gone\\Song.wav", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool found = false;
        const FoundItem item = expectSameAsSearch(lookup, temp.file(c.name.c_str()), &found);
        ASSERT_EQ(found, c.longName != nullptr);
        if (!found) continue;
        EXPECT_STREQ(item.longName, c.longName);
        EXPECT_EQ(item.isFolder(), c.folder);
    }
    for (const char* dots : {".", ".."}) expectSameAsSearch(lookup, temp.file(dots));
    // Made after its folder was listed.
    temp.write("late.wav", "x");
    bool found = false;
    EXPECT_STREQ(expectSameAsSearch(lookup, temp.file("late.wav"), &found).longName, "late.wav");
    EXPECT_TRUE(found);
}

}  // namespace
