#pragma once
// The headless player: after every frame it does what a person would do with what the game shows. For
// now that is opening the next street when the road button is up; it learns the HUD and the windows as
// they come.
namespace vb {

class HeadlessBot {
public:
    // A person takes a moment to react to a button that appears (seconds of game time).
    static constexpr float kReactionSeconds = 0.5f;

    void Step();
    int RoadsOpened() const { return m_roadsOpened; }

private:
    double m_roadButtonSeen = -1;  // game time the road button was first seen up; -1 while it is down
    int m_roadsOpened = 0;
};

}  // namespace vb
