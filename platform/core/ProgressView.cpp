// The guard that holds the window locked behind the progress box.
#include "platform/core/ProgressView.h"

namespace platform {

ProgressShown::ProgressShown(ProgressView *view) : m_view(view)
{
    if (m_view)
        m_view->lockWindow(true);
}

ProgressShown::~ProgressShown()
{
    if (m_view)
        m_view->hide();
}

} // namespace platform
