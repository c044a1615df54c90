/*
 * Copies the crew's IncSpeed into the bar's fill at each Update, leaving the bar untouched while
 * there is no crew.
 */
#include "ui/BoosterPanel.h"

#include "crew/WorkersHeap.h"
#include "ui/Image.h"

namespace vb {

void BoosterPanel::Update() {
    Image* bar = m_fillImage.get();
    const WorkersHeap* crew = WorkersHeap::Instance();
    if (bar && crew) bar->SetFillAmount(crew->IncSpeed());
}

}  // namespace vb
