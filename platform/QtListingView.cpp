// SPDX-License-Identifier: MIT
#include "platform/QtListingView.h"

#include <QListWidget>
#include <QString>

#include <algorithm>
#include <limits>

namespace tarnwick {

QtListingView::QtListingView(QListWidget& list) : m_list(list) {}

void QtListingView::Clear()
{
    m_list.clear();
}

void QtListingView::Append(const std::string& line)
{
    m_list.addItem(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
}

std::int16_t QtListingView::Count() const
{
    const int count = m_list.count();
    return static_cast<std::int16_t>(std::min(count, int{std::numeric_limits<std::int16_t>::max()}));
}

std::string QtListingView::Line(std::int16_t index) const
{
    if (index < 0 || index >= m_list.count())
        return {};
    return m_list.item(index)->text().toStdString();
}

void QtListingView::Refresh()
{
    // The command runs inside one handler, so no event loop would paint the
    // lines before it returns; lay the items out and paint now.
    m_list.doItemsLayout();
    m_list.viewport()->repaint();
}

} // namespace tarnwick
