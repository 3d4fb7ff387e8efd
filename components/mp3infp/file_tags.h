// Reads the tags of one file into a TagSet: tells the kind of file by its content (not
// its name) and takes the values from the tags that kind carries.
#pragma once

#include "components/mp3infp/tag_set.h"
#include "formats/byte_source.h"

namespace mp3infp {

// False when the file is of no kind the library knows; the set is then left empty.
bool readFileTags(formats::ByteSource& file, TagSet& out);

}  // namespace mp3infp
