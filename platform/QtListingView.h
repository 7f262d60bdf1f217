// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ListingView.h"

class QListWidget;

namespace tarnwick {

// The Listing view over the window's list box: one item per line, UTF-8 in
// and out, in the order appended.
class QtListingView final : public ListingView {
public:
    explicit QtListingView(QListWidget& list);

    void Clear() override;
    void Append(const std::string& line) override;
    std::int16_t Count() const override;
    std::string Line(std::int16_t index) const override;
    void Refresh() override;

private:
    QListWidget& m_list;
};

} // namespace tarnwick
