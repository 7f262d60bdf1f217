// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ListingView.h"

#include <vector>

namespace tarnwick {

// A Listing view held in memory: the report tool's view, and the tests'.
class MemoryListingView final : public ListingView {
public:
    void Clear() override { m_lines.clear(); }
    void Append(const std::string& line) override { m_lines.push_back(line); }
    // The cast narrows to the sixteen bits the interface uses, so the number matches
    // Lines().size() up to 32767 lines.
    std::int16_t Count() const override { return static_cast<std::int16_t>(m_lines.size()); }
    std::string Line(std::int16_t index) const override
    {
        // An index outside the list gives an empty string, the same as an empty line; with three
        // lines, -1 and 3 both end here.
        if (index < 0 || static_cast<std::size_t>(index) >= m_lines.size())
            return {};
        return m_lines[static_cast<std::size_t>(index)];
    }
    // There is nothing to paint, so a refresh is only counted, and Clear leaves the count as it
    // is.
    void Refresh() override { ++m_refreshCount; }

    const std::vector<std::string>& Lines() const { return m_lines; }
    int RefreshCount() const { return m_refreshCount; }

private:
    std::vector<std::string> m_lines;
    int m_refreshCount = 0;
};

} // namespace tarnwick
