#pragma once
// The headless player: after every frame it does what a person would do with what the game shows. For
// now that is opening the next street when the road button is up and collecting the reward of the win
// window; it learns the HUD and the windows as they come.
namespace vb {

class HeadlessBot {
public:
    // A person takes a moment to react to a button that appears (seconds of game time).
    static constexpr float kReactionSeconds = 0.5f;

    void Step();
    int RoadsOpened() const { return m_roadsOpened; }
    int RewardsCollected() const { return m_rewardsCollected; }

private:
    // Whether a button that is `up` has been seen long enough to press; `seen` keeps the moment it came
    // up (-1 while it is down).
    static bool ReadyToPress(bool up, double now, double& seen);
    void StepRoad(double now);
    void StepWinWindow(double now);

    double m_roadButtonSeen = -1;
    double m_winWindowSeen = -1;
    int m_roadsOpened = 0;
    int m_rewardsCollected = 0;
};

}  // namespace vb
