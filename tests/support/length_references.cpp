/*
 * Reads the reference table line by line; the name runs to the first tab, so it may hold spaces,
 * and a line without three numbers after it is dropped.
 */
#include "tests/support/length_references.h"

#include <fstream>
#include <sstream>

#include "tests/support/test_paths.h"

std::vector<LengthReference> lengthReferences() {
    std::vector<LengthReference> rows;
    std::ifstream table(fixture("lengths_reference.tsv"));
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        LengthReference row;
        if (std::getline(fields, row.name, '\t') && fields >> row.frames >> row.rate >> row.slack) rows.push_back(row);
    }
    return rows;
}
