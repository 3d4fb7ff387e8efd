/*
 * Splits a path at its last backslash and answers it from that folder's listing, which is read
 * whole on first use. FolderLookup::find drives this: listingOf fetches or makes the listing,
 * readListing fills and sorts it, and Listing::find searches it by halves, which needs that sort.
 * Whatever the listing does not answer goes on to findItem.
 */
#include "lists/folder_lookup.h"

#include <algorithm>
#include <cwchar>

namespace {

// Names a search would not take as they stand: patterns, and trailing dots and spaces,
// which the system drops.
bool plainName(std::wstring_view name) {
    return !name.empty() && name.find_first_of(L"*?<>\"/") == std::wstring_view::npos && name.back() != L'.' &&
           name.back() != L' ';
}

}  // namespace

void FolderLookup::readListing(const std::wstring& folder, Listing& listing) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    // A folder that cannot be searched leaves its listing empty, and the empty listing is kept:
    // its names then go to findItem.
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        // The name is kept as an offset, since the buffer may move as it grows. It is taken before
        // the append: "a.mp3" and then "b.mp3" get 0 and 5.
        Listed item = {listing.names.size(), std::wcslen(found.cFileName), found.dwFileAttributes,
                       found.nFileSizeLow, found.nFileSizeHigh, found.ftLastWriteTime, {}};
        std::wmemcpy(item.shortName, found.cAlternateFileName, 14);
        listing.names += found.cFileName;
        listing.items.push_back(item);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // Must be the same order, by code unit and case, that Listing::find searches in.
    std::sort(listing.items.begin(), listing.items.end(),
              [&](const Listed& a, const Listed& b) { return listing.nameOf(a) < listing.nameOf(b); });
}

const FolderLookup::Listing& FolderLookup::listingOf(std::wstring_view folder) {
    if (last_ != folders_.end() && last_->first == folder) return last_->second;
    last_ = folders_.find(folder);
    if (last_ == folders_.end()) {
        // Adding to a map leaves its other iterators and references valid, so listings handed out
        // earlier stay good.
        last_ = folders_.emplace(std::wstring(folder), Listing()).first;
        readListing(last_->first, last_->second);
    }
    return last_->second;
}

const FolderLookup::Listed* FolderLookup::Listing::find(std::wstring_view name) const {
    auto item = std::lower_bound(items.begin(), items.end(), name,
                                 [this](const Listed& a, std::wstring_view b) { return nameOf(a) < b; });
    // lower_bound gives the first name not less than the one sought, which may be another name or
    // the end.
    return item != items.end() && nameOf(*item) == name ? &*item : nullptr;
}

bool FolderLookup::find(const char* path, FoundItem& out) {
    wchar_t widePath[MAX_PATH];
    if (!path || !toWide(path, widePath, MAX_PATH)) return false;
    const wchar_t* last = std::wcsrchr(widePath, L'\\');
    // "C:\a.mp3" gives the folder "C:", searched as "C:\*". A path with no folder before its last
    // backslash, or a doubled one there, goes to findItem.
    if (last && last > widePath && last[-1] != L'\\') {
        const std::wstring_view name(last + 1);
        if (plainName(name)) {
            if (const Listed* item = listingOf(std::wstring_view(widePath, size_t(last - widePath))).find(name)) {
                // Zeroed, so the name copied below without its NUL is still terminated.
                WIN32_FIND_DATAW found = {};
                found.dwFileAttributes = item->attributes;
                found.nFileSizeLow = item->sizeLow;
                found.nFileSizeHigh = item->sizeHigh;
                found.ftLastWriteTime = item->writeTime;
                std::wmemcpy(found.cFileName, name.data(), name.size());
                std::wmemcpy(found.cAlternateFileName, item->shortName, 14);
                foundItemOf(found, out);
                return true;
            }
        }
    }
    return findItem(path, out);
}
