/*
 * Polls the ad network in each Update and makes the card follow it, so no event has to report an
 * advert's start or end. Skip only asks the network to close; the card goes off in the Update that
 * finds nothing showing.
 */
#include "ui/AdScreen.h"

#include <cmath>

#include "scene/SceneObject.h"
#include "scene/World.h"
#include "sdk/AdMediation.h"
#include "ui/Text.h"

namespace vb {

void AdScreen::Update() {
    // The network exists once the ads started; the card never shows in development mode.
    const AdMediation* network = GetWorld().FindService<AdMediation>();
    const bool showing = network && network->IsShowing();
    SceneObject* card = m_card.get();
    // This component has to live outside the card: on it, switching the card off would also stop
    // the Updates that switch it on.
    if (card && card->ActiveSelf() != showing) card->SetActive(showing);
    if (!showing) return;
    const bool rewarded = network->ShowingFormat() == AdFormat::Rewarded;
    if (Text* title = m_txtTitle.get()) title->SetText(rewarded ? "Rewarded video" : "Advert");
    // Rounded up: 4.2 seconds left reads 5. An unknown time reads 0.
    if (Text* timer = m_txtTimer.get())
        timer->SetText(std::to_string(static_cast<int>(std::ceil(network->SecondsToPlay().value_or(0)))));
}

void AdScreen::Skip() {
    if (AdMediation* network = GetWorld().FindService<AdMediation>(); network && network->IsShowing())
        network->CloseEarly();
}

}  // namespace vb
