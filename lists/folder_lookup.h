// Finding many files of the same few folders, as reading a playlist does. Each folder
// is listed once; a path whose last component is spelled exactly as a listed name is
// answered from that listing, and any other (spelled in another case, by a short name,
// with characters the system would trim or match as a pattern, or not listed) is looked
// up as findItem does, so the answers are findItem's. A search of its own for every
// file costs two round trips to the Wine server, about half of reading an entry there.
// The listings live as long as the object: one playlist's reading.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system_names.h"

class FolderLookup {
public:
    FolderLookup() = default;
    FolderLookup(const FolderLookup&) = delete;
    FolderLookup& operator=(const FolderLookup&) = delete;

    bool find(const char* path, FoundItem& out);

private:
    // A folder's names in one buffer and its items sorted by name: a few large blocks,
    // which go back to the system when the reading ends, rather than one per file.
    struct Listed {
        size_t name;
        size_t length;
        DWORD attributes;
        DWORD sizeLow, sizeHigh;
        FILETIME writeTime;
        wchar_t shortName[14];
    };
    struct Listing {
        std::wstring names;
        std::vector<Listed> items;
        std::wstring_view nameOf(const Listed& item) const { return {names.data() + item.name, item.length}; }
        const Listed* find(std::wstring_view name) const;
    };
    static void readListing(const std::wstring& folder, Listing& listing);
    const Listing& listingOf(std::wstring_view folder);

    std::map<std::wstring, Listing, std::less<>> folders_;
    // A playlist names a folder's files one after another: the folder last asked for.
    std::map<std::wstring, Listing, std::less<>>::iterator last_ = folders_.end();
};
