// The system's names (UTF-16, from the wide calls) as the program's code page 932
// texts. A name the code page has no characters for (é, Hangul, emoji) is shown as the
// system's closest text, which names no file, and opened through its short (8.3) name,
// which the file system keeps beside the long one. Short names belong to the volume
// that made them: a path made of them opens on this machine, not necessarily on another.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The closest code page text of wide, cut on a character boundary to capacity bytes.
// True when the text reads back as the same wide text and was not cut: it then names
// the same file.
bool toCodePage(const wchar_t* wide, char* out, size_t capacity);
// UTF-8 text (from files other systems write) as wide text; false when it is not UTF-8.
bool utf8ToWide(const char* text, size_t length, std::wstring& out);
// Wide text as UTF-8.
std::string wideToUtf8(const wchar_t* wide);
// UTF-8 text as the closest code page text, cut on a character boundary.
void closestTextOfUtf8(const char* text, size_t length, char* out, size_t capacity);
// Whether two code page texts name the same file: the file system compares names by
// their UTF-16 letters without regard to case (a and A, ａ and Ａ, α and Α).
bool sameFileName(const char* a, size_t aLength, const char* b, size_t bLength);
// A code page text as the wide calls take it; false (out empty) when it does not fit.
bool toWide(const char* text, wchar_t* out, size_t capacity);

// Where a found item's short name comes from: the find data's own, empty where the
// volume made none. Tests stand in for such a volume.
extern const wchar_t* (*shortNameOf)(const WIN32_FIND_DATAW& found);

// A found item's names: name opens it (its long name when the code page holds it,
// else its short name), shown is what a user reads. Without either, name is the
// closest text and openable is false: the item can be shown, never opened.
struct ItemNames {
    char name[260];
    char shown[260];
    bool openable;
};
void namesOf(const WIN32_FIND_DATAW& found, ItemNames& out);

// A file or folder found by a code page path, with the names it has on disk: its long
// name (empty when the code page cannot hold it) and its short name (empty when it has
// none), either of which the path may spell; its size and last-write time as the
// search found them.
struct FoundItem {
    DWORD attributes;
    uint64_t size;
    uint64_t writeTime;
    char longName[260];
    char shortName[14];
    char shown[260];
    bool isFolder() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
};
bool findItem(const char* path, FoundItem& out);
// The item a search found, as findItem gives it.
void foundItemOf(const WIN32_FIND_DATAW& found, FoundItem& out);

// A whole path as a code page path that opens the same item: the path itself when the
// code page holds it, otherwise with the components it cannot hold by their short
// names. False, with out empty, when there is no such path.
bool openablePath(const wchar_t* path, char (&out)[260]);
// A code page path made full and long (GetFullPathName, GetLongPathName), then
// openable: the long form itself may hold letters the code page lacks. False, with out
// empty, when the item is not found.
bool fullOpenablePath(const char* path, char (&out)[260]);
// A path as a user reads it: its long form in the closest text (the path itself when
// the system cannot find it).
void shownPath(const char* path, char (&out)[260]);
