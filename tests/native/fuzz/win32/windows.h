// The few Windows types and text conversions the tag library's parsing uses, so that it
// builds natively for fuzzing. The conversions go through iconv: close enough to the
// system's tables to walk the same paths, which is all a fuzz run needs.
#pragma once

#include <cstdint>

#define __stdcall
#define FALSE 0
#define TRUE 1

typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef int BOOL;
typedef struct HWND__* HWND;

#define CP_UTF8 65001u
#define MB_ERR_INVALID_CHARS 0x8u
#define WC_NO_BEST_FIT_CHARS 0x400u

enum NORM_FORM { NormalizationC = 1, NormalizationD = 2 };

int MultiByteToWideChar(UINT codePage, DWORD flags, const char* text, int length, wchar_t* out,
                        int capacity);
int WideCharToMultiByte(UINT codePage, DWORD flags, const wchar_t* text, int length, char* out,
                        int capacity, const char* defaultChar, BOOL* usedDefault);
// Leaves every character as it is: no decomposition.
int NormalizeString(NORM_FORM form, const wchar_t* text, int length, wchar_t* out, int capacity);
