// SPDX-License-Identifier: MIT
// The report's header from an arbitrary path.
#include "core/ListingReport.h"
#include "fuzz/FuzzChecks.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace tarnwick;
using tarnwick::fuzz::IsCleanText;
using tarnwick::fuzz::Require;

// Builds a heading from arbitrary bytes turned into display text and checks it with
// BuildHeaderLine's limits written out again as numbers. The prefix and clean text are required
// for every path; the path's length in characters then decides between the shortened and the whole
// form.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string pathText = DisplayTextFromBytes(std::string(reinterpret_cast<const char*>(data), size));
    const std::string header = BuildHeaderLine(pathText);
    const std::string prefix = "Directory of ";
    Require(header.compare(0, prefix.size(), prefix) == 0, "the header begins with \"Directory of \"");
    Require(IsCleanText(header), "the header is valid UTF-8 without control characters");
    const std::size_t length = CharacterCount(header);
    if (CharacterCount(pathText) > 60) {
        // The prefix has 13 characters, the kept path 57 and the dots 3.
        Require(length == 73, "a shortened header has exactly 73 characters");
        Require(header.compare(header.size() - 3, 3, "...") == 0, "a shortened header ends in ...");
        // Byte arithmetic works here because the prefix and the dots are ASCII; what lies between
        // them is the kept path.
        const std::string kept = header.substr(prefix.size(), header.size() - prefix.size() - 3);
        Require(pathText.compare(0, kept.size(), kept) == 0, "the header keeps the path's beginning");
    } else {
        Require(header == prefix + pathText, "a path of at most 60 characters is shown whole");
    }
    return 0;
}
