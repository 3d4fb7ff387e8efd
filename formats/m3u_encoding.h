// Which text a playlist file is in. Lists named ".m3u8" are UTF-8. Lists named ".m3u"
// were code page 932 here and are UTF-8 on most other systems: such a list is read as
// UTF-8 when its whole text is UTF-8 and holds characters beyond ASCII, else as code
// page 932. That is a safe test, unlike asking whether the text also reads as code page
// 932: UTF-8 Japanese often does (as nonsense), while code page 932 text is almost
// never valid UTF-8 past its first double-byte character. Any other name (the saved
// list) is code page 932, as it always was.
#pragma once

#include "formats/byte_source.h"

namespace formats {

enum class M3uEncoding { Cp932, Utf8 };

// The text a list of this name is written in.
M3uEncoding m3uEncodingOfName(const char* name);
// The text a list of this name, holding text, is read in.
M3uEncoding m3uEncodingForReading(const char* name, ByteSource& text);

}  // namespace formats
