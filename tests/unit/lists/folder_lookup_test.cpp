// Finding a playlist's entries through folder listings gives what the system's own search
// for each path gives, however the path spells the name.
#include "lists/folder_lookup.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_folder.h"

namespace {

void expectSameAsSearch(FolderLookup& lookup, const std::string& path) {
    SCOPED_TRACE(path);
    FoundItem listed = {}, searched = {};
    const bool inListing = lookup.find(path.c_str(), listed);
    ASSERT_EQ(inListing, findItem(path.c_str(), searched));
    if (!inListing) return;
    EXPECT_EQ(listed.attributes, searched.attributes);
    EXPECT_STREQ(listed.longName, searched.longName);
    EXPECT_STREQ(listed.shortName, searched.shortName);
    EXPECT_STREQ(listed.shown, searched.shown);
}

TEST(FolderLookup, AnswersAsTheSystemsSearchForEachPath) {
    TempFolder temp;
    temp.write("Song.wav", "x");
    temp.write("表示.wav", "x");
    temp.write("a rather long file name.wav", "x");
    CreateDirectoryA(temp.file("sub").c_str(), nullptr);
    FoundItem longOne = {};
    ASSERT_TRUE(findItem(temp.file("a rather long file name.wav").c_str(), longOne));

    FolderLookup lookup;
    const char* names[] = {"Song.wav", "SONG.WAV", "表示.wav", "sub", "gone.wav", "Song.wav.", "Song.wa?",
                           "a rather long file name.wav",
                           longOne.shortName, ".", ".."};
    for (const char* name : names) expectSameAsSearch(lookup, temp.file(name));
    // Made after its folder was listed.
    temp.write("late.wav", "x");
    expectSameAsSearch(lookup, temp.file("late.wav"));
    expectSameAsSearch(lookup, temp.file("gone\\Song.wav"));
}

}  // namespace
