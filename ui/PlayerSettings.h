#pragma once
// What the settings switches and the rate button do, wherever they sit (the HUD's panel, the main menu).
namespace vb {

class Toggle;

// Stores the switch (on = muted) and applies the stored value, so the switch, the store and the sound
// player or vibrator always agree. A missing switch just applies what is stored.
void StoreSoundSwitch(const Toggle* mute);
void StoreVibroSwitch(const Toggle* mute);
// The rating window when it may open, the game's store page otherwise.
void RateUsOrStorePage();

}  // namespace vb
