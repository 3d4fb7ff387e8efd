// Lengths that headers state but the file cannot hold, or do not state at all: the
// file-information library measures or bounds them, as the audio library does.
#include <gtest/gtest.h>

#include "sinku_library.h"
#include "tests/support/length_references.h"

TEST(SinkuLengths, HeadersThatLieOrSayNothingAreMeasured) {
    SinkuLibrary library;
    std::vector<LengthReference> rows = lengthReferences();
    ASSERT_FALSE(rows.empty()) << "no lengths_reference.tsv in QP_FIXTURES";
    for (const LengthReference& row : rows) {
        SCOPED_TRACE(row.name);
        FileInfoBlock block = library.describe(fixture(row.name));
        EXPECT_NE(block.fileFormat, 0);
        EXPECT_LE(block.length, row.seconds() + 0.03);
        EXPECT_GE(block.length, row.seconds() - double(row.slack) / row.rate - 0.03);
    }
}
