#include "lists/folder_lookup.h"

#include <algorithm>
#include <cwchar>

namespace {

// Names a search would not take as they stand: patterns, and trailing dots and spaces,
// which the system drops.
bool plainName(const std::wstring& name) {
    return !name.empty() && name.find_first_of(L"*?<>\"/") == std::wstring::npos && name.back() != L'.' &&
           name.back() != L' ';
}

}  // namespace

const FolderLookup::Listing& FolderLookup::listingOf(const std::wstring& folder) {
    auto known = folders_.find(folder);
    if (known != folders_.end()) return known->second;
    Listing& listing = folders_[folder];
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return listing;
    do {
        Listed item = {listing.names.size(), std::wcslen(found.cFileName), found.dwFileAttributes,
                       found.nFileSizeLow, found.nFileSizeHigh, found.ftLastWriteTime, {}};
        std::wmemcpy(item.shortName, found.cAlternateFileName, 14);
        listing.names += found.cFileName;
        listing.items.push_back(item);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(listing.items.begin(), listing.items.end(),
              [&](const Listed& a, const Listed& b) { return listing.nameOf(a) < listing.nameOf(b); });
    return listing;
}

const FolderLookup::Listed* FolderLookup::Listing::find(std::wstring_view name) const {
    auto item = std::lower_bound(items.begin(), items.end(), name,
                                 [this](const Listed& a, std::wstring_view b) { return nameOf(a) < b; });
    return item != items.end() && nameOf(*item) == name ? &*item : nullptr;
}

bool FolderLookup::find(const char* path, FoundItem& out) {
    wchar_t widePath[MAX_PATH];
    if (!path || !toWide(path, widePath, MAX_PATH)) return false;
    const wchar_t* last = std::wcsrchr(widePath, L'\\');
    if (last && last > widePath && last[-1] != L'\\') {
        const std::wstring name(last + 1);
        if (plainName(name)) {
            if (const Listed* item = listingOf(std::wstring(widePath, size_t(last - widePath))).find(name)) {
                WIN32_FIND_DATAW found = {};
                found.dwFileAttributes = item->attributes;
                found.nFileSizeLow = item->sizeLow;
                found.nFileSizeHigh = item->sizeHigh;
                found.ftLastWriteTime = item->writeTime;
                std::wmemcpy(found.cFileName, name.c_str(), name.size());
                std::wmemcpy(found.cAlternateFileName, item->shortName, 14);
                foundItemOf(found, out);
                return true;
            }
        }
    }
    return findItem(path, out);
}
