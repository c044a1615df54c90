#pragma once
// The flight of a reward into the HUD: eight pieces spring out of the pressed button in a ring, pause, then
// fly into the coin or diamond counter. Each piece credits its share of the prize to the purse shortly
// before it lands, with a sound and a light vibration; the eight shares add up to the prize exactly.
//
// The prize is owed in the ledger from the moment of the press: the pieces pay it on their timers whatever
// becomes of them (a newer flight sweeps them away, the window closes, the object goes), and what is still
// owed when the app goes to the background or quits is paid at once, so a reward is never lost and never
// paid twice.
#include <cstdint>
#include <vector>

#include "math/Math.h"
#include "scene/Component.h"
#include "scene/Ref.h"

namespace vb {

class SceneObject;

enum class PrizeType { coin = 0, diamond = 1 };

class CoinsFlyUI : public Component {
public:
    static constexpr const char* kTypeName = "CoinsFlyUI";
    static constexpr int kPieces = 8;
    static constexpr float kCleanAfter = 9.0f;  // seconds: the longest a flight stays on screen
    // Ring radius of the burst, in interface units (screen pixels at the reference resolution).
    static constexpr float kBurstMin = 120.0f, kBurstMax = 180.0f;
    static constexpr float kAngleJitter = 0.125f;  // radians either side of the piece's 45° step
    // Seconds: the spring out, the pause, the flight in; the piece shrinks away in its last kShrink.
    static constexpr float kSpringMin = 0.35f, kSpringMax = 0.5f;
    static constexpr float kPauseMin = 0.01f, kPauseMax = 0.2f;
    static constexpr float kFlyMin = 0.45f, kFlyMax = 0.65f;
    static constexpr float kShrink = 0.2f;

    std::vector<Ref<SceneObject>> m_spawnedObj;  // the pieces of the current flight
    Ref<SceneObject> m_coinObj;                  // templates of one piece
    Ref<SceneObject> m_diamondObj;
    Ref<SceneObject> m_coinsTarget;  // the HUD's counter icons
    Ref<SceneObject> m_diamondTarget;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_coinObj", m_coinObj);
        v.Field("m_diamondObj", m_diamondObj);
        v.Field("m_coinsTarget", m_coinsTarget);
        v.Field("m_diamondTarget", m_diamondTarget);
    }

    // Flies `prize` from `startPos` (interface space) to the counter of `prizeType`; `currentAmount` is
    // the balance of that currency before the payment. The prize is the ledger's credit `owedId` when
    // one is given (it must be open), otherwise it is recorded as owed here.
    void FlyFx(PrizeType prizeType, const Vec3& startPos, int currentAmount, int prize, uint64_t owedId = 0);
    SceneObject* GetCoinsObj() const { return m_coinsTarget.get(); }
    SceneObject* GetDiamondObj() const { return m_diamondTarget.get(); }
    // Removes the pieces of the current flight; the shares they carry are still paid.
    void CleanCoins();
    // A piece lands: its sound and a light vibration (its share is paid by the ledger).
    static void FlyComplete(PrizeType prizeType);

    // The shares of a prize, piece by piece: seven of prize / 8 and the rest on the last, each held to
    // 0 .. prize + currentAmount.
    static std::vector<int> Shares(int currentAmount, int prize);
    // What is owed and not yet paid, in that currency.
    static int Owed(PrizeType prizeType);

private:
    void WarnOnce(const char* what);

    bool m_warned = false;
};

}  // namespace vb
